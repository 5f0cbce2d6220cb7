/*
 * Turns one picture into a p:pic element and a JPEG file. Both the slide's relationship and the
 * file take their name from MediaName, so they meet at the same part. The element is returned even
 * when the file could not be stored, and the caller learns of that only through ok.
 */
#include "PptxLib/ImageWriter.h"

#include "Common/CommonFunction.h"
#include "PptxLib/GraphWriter.h"

using namespace nsPDFData;

namespace PptxWriter {

std::wstring CImageWriter::MediaName(long index) { return ConvertLongToWstring(index, 10) + L"image"; }

std::wstring CImageWriter::writeImage(const CImage& image, ImageInputObj numbers, SlideRelations& relations,
                                      const std::wstring& packageDir, bool& ok) {
    const std::wstring click = ClickElement(image.m_hyperLink, relations, 6);
    const std::wstring media = MediaName(numbers.m_imageIndex);
    relations.entries.emplace_back(0UL, media);
    // Read straight after the picture's entry is appended. ClickElement may add a link entry of
    // its own, so it has to run before that; otherwise r:embed could name the link.
    const std::wstring blip = ConvertLongToWstring(LastRelationNumber(relations), 10);
    const std::wstring id = ConvertLongToWstring(numbers.m_shapeId, 10);
    const CLayout& r = image.m_layout;
    const std::wstring text =
        L"\n\t\t\t<p:pic>" L"\n\t\t\t\t<p:nvPicPr>" L"\n\t\t\t\t\t<p:cNvPr id=\"" + id + L"\" name=\"Picture " + id +
        L"\">" + click + L"\n\t\t\t\t\t</p:cNvPr>" + L"\n\t\t\t\t\t<p:cNvPicPr>" +
        L"\n\t\t\t\t\t\t<a:picLocks noChangeAspect=\"1\" />" + L"\n\t\t\t\t\t</p:cNvPicPr>" + L"\n\t\t\t\t\t<p:nvPr />" +
        L"\n\t\t\t\t</p:nvPicPr>" + L"\n\t\t\t\t<p:blipFill>" + L"\n\t\t\t\t\t<a:blip r:embed=\"rId" + blip + L"\" />" +
        L"\n\t\t\t\t\t<a:stretch>" + L"\n\t\t\t\t\t\t<a:fillRect />" + L"\n\t\t\t\t\t</a:stretch>" +
        L"\n\t\t\t\t</p:blipFill>" + L"\n\t\t\t\t<p:spPr>" + L"\n\t\t\t\t\t<a:xfrm>" + L"\n\t\t\t\t\t\t<a:off x=\"" +
        POUNDS_TO_UNIT(r.pos.x) + L"\" y=\"" + POUNDS_TO_UNIT(r.pos.y) + L"\" />" + L"\n\t\t\t\t\t\t<a:ext cx=\"" +
        POUNDS_TO_UNIT(r.siz.sx) + L"\" cy=\"" + POUNDS_TO_UNIT(r.siz.sy) + L"\" />" + L"\n\t\t\t\t\t</a:xfrm>" +
        L"\n\t\t\t\t\t<a:prstGeom prst=\"rect\">" + L"\n\t\t\t\t\t\t<a:avLst />" + L"\n\t\t\t\t\t</a:prstGeom>" +
        L"\n\t\t\t\t</p:spPr>" + L"\n\t\t\t</p:pic>";
    // A negative size becomes 0 before the cast, which would otherwise turn it into a huge length.
    const unsigned long size = image.m_dataSize > 0 ? static_cast<unsigned long>(image.m_dataSize) : 0;
    if (!fileFromString(packageDir + L"/ppt/media/" + media + L".jpeg",
                        reinterpret_cast<const char*>(image.m_pData), image.m_pData ? size : 0)) {
        // ok is only ever cleared here, so the caller sets it to true beforehand.
        ok = false;
    }
    return text;
}

}  // namespace PptxWriter
