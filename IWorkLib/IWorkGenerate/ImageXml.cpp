#include "IWorkLib/IWorkGenerate/ImageXml.h"

namespace nsIWork {

std::wstring CImageXml::GetImageElement(float x, float y, float naturalWidth, float naturalHeight, float width,
                                        float height, const std::wstring& styleId, const std::wstring& dataPath,
                                        int order) const {
    auto num = [](float v) { return CXmlHelper::ConvertValueToWStrByWStream(v); };
    const std::wstring geometry = m_xml.GetNodeWithContentWStr(
        L"sf:geometry",
        m_xml.GetNodeWithAttriWStr(true, L"sf:naturalSize", L"sfa:w", num(naturalWidth), L"sfa:h", num(naturalHeight)) +
            m_xml.GetNodeWithAttriWStr(true, L"sf:size", L"sfa:w", num(width), L"sfa:h", num(height)) +
            m_xml.GetNodeWithAttriWStr(true, L"sf:position", L"sfa:x", num(x), L"sfa:y", num(y)));
    const std::wstring style = m_xml.GetNodeWithContentWStr(
        L"sf:style", m_xml.GetNodeWithAttriWStr(true, L"sf:graphic-style-ref", L"sfa:IDREF", styleId));
    std::wstring content = m_xml.GetNodeWithAttriWStr(true, L"sf:data", L"sf:path", dataPath, L"sf:displayname", L"");
    for (const wchar_t* wrapper : {L"sf:unfiltered", L"sf:filtered-image", L"sf:image-media", L"sf:content"})
        content = m_xml.GetNodeWithContentWStr(wrapper, content);
    std::wstring media = m_xml.GetNodeWithAttriWStr(false, L"sf:media", L"sl:order",
                                                    CXmlHelper::ConvertValueToWStrByWStream(order));
    m_xml.CombineWStr(media, geometry + style + content, L"</sf:media>");
    return media;
}

}  // namespace nsIWork
