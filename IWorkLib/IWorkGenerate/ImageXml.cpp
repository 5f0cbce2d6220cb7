/*
 * Builds the XML of one placed picture as a string, from the innermost element outwards. Both
 * GetImageElement forms put the geometry first, then the style reference, then sf:data inside its
 * nest of wrappers, and share GeometryContent, SizeElement and StyleElement for the parts that are
 * alike. They differ in what the elements carry: a drawing order on sf:media alone, or an
 * identifier on nearly each element. Nothing is kept between calls.
 */
#include "IWorkLib/IWorkGenerate/ImageXml.h"

namespace nsIWork {

namespace {

std::wstring PictureNum(float v) { return CXmlHelper::ConvertValueToWStrByWStream(v); }
std::wstring PictureInt(int v) { return CXmlHelper::ConvertValueToWStrByWStream(v); }

}  // namespace

std::wstring CImageXml::GeometryContent(float x, float y, float naturalWidth, float naturalHeight, float width,
                                        float height) const {
    // The enclosing sf:geometry is left to the callers, because one form gives it an identifier
    // and the other does not.
    return SizeElement(L"sf:naturalSize", naturalWidth, naturalHeight) + SizeElement(L"sf:size", width, height) +
           m_xml.GetNodeWithAttriWStr(true, L"sf:position", L"sfa:x", PictureNum(x), L"sfa:y", PictureNum(y));
}

std::wstring CImageXml::SizeElement(const wchar_t* name, float width, float height) const {
    return m_xml.GetNodeWithAttriWStr(true, name, L"sfa:w", PictureNum(width), L"sfa:h", PictureNum(height));
}

std::wstring CImageXml::StyleElement(const std::wstring& styleId) const {
    return m_xml.GetNodeWithContentWStr(L"sf:style",
                                        m_xml.GetNodeWithAttriWStr(true, L"sf:graphic-style-ref", L"sfa:IDREF", styleId));
}

std::wstring CImageXml::GetImageElement(float x, float y, float naturalWidth, float naturalHeight, float width,
                                        float height, const std::wstring& styleId, const std::wstring& dataPath,
                                        int order) const {
    const std::wstring geometry =
        m_xml.GetNodeWithContentWStr(L"sf:geometry", GeometryContent(x, y, naturalWidth, naturalHeight, width, height));
    std::wstring content = m_xml.GetNodeWithAttriWStr(true, L"sf:data", L"sf:path", dataPath, L"sf:displayname", L"");
    // The list runs from the inside out: sf:unfiltered lands directly around sf:data, and
    // sf:content is outermost.
    for (const wchar_t* wrapper : {L"sf:unfiltered", L"sf:filtered-image", L"sf:image-media", L"sf:content"})
        content = m_xml.GetNodeWithContentWStr(wrapper, content);
    std::wstring media = m_xml.GetNodeWithAttriWStr(false, L"sf:media", L"sl:order",
                                                    CXmlHelper::ConvertValueToWStrByWStream(order));
    m_xml.CombineWStr(media, geometry + StyleElement(styleId) + content, L"</sf:media>");
    return media;
}

std::wstring CImageXml::GetImageElement(float x, float y, float naturalWidth, float naturalHeight, float width,
                                        float height, const std::wstring& styleId, const std::wstring& dataPath,
                                        const CIds& ids) const {
    // One number serves four elements; the element name in front keeps the identifiers apart.
    // Picture 7 gives sf:media-7, sf:image-media-7, sf:filtered-image-7 and sf:unfiltered-7.
    const std::wstring n = PictureInt(ids.picture);
    std::wstring geometry =
        m_xml.GetNodeWithAttriWStr(false, L"sf:geometry", L"sfa:ID", L"sf:geometry-" + PictureInt(ids.geometry));
    m_xml.CombineWStr(geometry, GeometryContent(x, y, naturalWidth, naturalHeight, width, height), L"</");
    const std::wstring data = m_xml.GetNodeWithAttriWStr(true, L"sf:data", L"sfa:ID", L"sf:data-" + PictureInt(ids.data),
                                                         L"sf:path", dataPath, L"sf:displayname", dataPath);
    auto wrap = [&](const wchar_t* name, const std::wstring& content) {
        std::wstring node = m_xml.GetNodeWithAttriWStr(false, name, L"sfa:ID", std::wstring(name) + L"-" + n);
        m_xml.CombineWStr(node, content, L"</");
        return node;
    };
    // Here sf:size holds the natural size, while the sf:size in the geometry is the size the
    // picture is drawn at.
    const std::wstring unfiltered = wrap(L"sf:unfiltered", SizeElement(L"sf:size", naturalWidth, naturalHeight) + data);
    // sf:content is built without wrap because it is the one wrapper that gets no identifier.
    const std::wstring content =
        m_xml.GetNodeWithContentWStr(L"sf:content", wrap(L"sf:image-media", wrap(L"sf:filtered-image", unfiltered)));
    std::wstring media = m_xml.GetNodeWithAttriWStr(false, L"sf:media", L"sfa:ID", L"sf:media-" + n);
    m_xml.CombineWStr(media, geometry + StyleElement(styleId) + content, L"</sf:media>");
    return media;
}

}  // namespace nsIWork
