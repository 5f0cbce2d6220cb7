/*
 * Stores a picture's JPEG in the package and returns the VML fragment that shows it, either inline
 * in a paragraph of its own or floating at its place on the page. The media file name, the r:id in
 * the fragment and the new entry in relations share one number, so the list must grow in step with
 * the pictures and links written.
 */
#include "DocxLib/DocxGenerate/ImageWriter.h"

#include "Common/CommonFunction.h"
#include "DocxLib/DocxGenerate/SectionWriter.h"

using nsPDFData::CImage;

namespace nsDocxWriter {

namespace {

std::wstring F(float points) { return ConvertFloatToWstring(points); }
// Twips, the unit inside a group.
std::wstring T(float points) { return ConvertLongToWstring(POUNDS_TO_T(points), 10); }


std::wstring ImageData(const std::wstring& id) {
    return L"\n\t\t\t<v:imagedata r:id=\"rId" + id + L"\" o:title=\"\"/>";
}

// The picture frame is not stroked: the document defines no shape type, and
// without one a reader would draw a border around every picture.
std::wstring PictureShape(const std::wstring& style, const std::wstring& id) {
    return L"<v:shape style=\"" + style + L"\" type=\"#_x0000_t75\" stroked=\"f\">" + ImageData(id) +
           L"\n\t\t</v:shape>";
}

// The style text ends in "z-index:" with no value, so the caller must append the number straight
// after it.
std::wstring PagePlacement(const nsPDFData::CLayout& r) {
    return L"position:absolute;margin-left:" + F(r.pos.x) + L"pt;margin-top:" + F(r.pos.y) + L"pt;width:" +
           F(r.siz.sx) + L"pt;height:" + F(r.siz.sy) +
           L"pt;mso-position-horizontal-relative:page;mso-position-vertical-relative:page;z-index:";
}

// The result is a bare w:pict, which belongs inside a run; the inline form brings its own
// paragraph instead. A zIndex of 0 takes the plain shape, -10 the group.
std::wstring FloatingPicture(const CImage& image, const std::wstring& id, int zIndex) {
    const nsPDFData::CLayout& r = image.m_layout;
    if (zIndex >= 0)
        return L"\n\t<w:pict>\n\t\t" + PictureShape(PagePlacement(r) + ConvertIntToWstring(zIndex, 10), id) +
               L"\n\t</w:pict>";
    // Behind the text, a picture standing alone is kept below every shape
    // behind the text by LibreOffice, whatever the stacking values say; in a
    // group of its own it is stacked with the shapes as they are painted.
    const std::wstring size = L"width:" + T(r.siz.sx) + L";height:" + T(r.siz.sy);
    // The group's size is given in points outside and in twips by coordsize, so one unit inside is
    // one twip: a picture 72 points wide gets a coordinate width of 1440.
    return L"\n\t<w:pict>\n\t\t<v:group style=\"" + PagePlacement(r) + ConvertIntToWstring(zIndex, 10) +
           L"\" coordorigin=\"0,0\" coordsize=\"" + T(r.siz.sx) + L"," + T(r.siz.sy) + L"\">\n\t\t\t" +
           PictureShape(L"position:absolute;left:0;top:0;" + size, id) + L"\n\t\t</v:group>\n\t</w:pict>";
}

// The size comes from the image's own m_width and m_height, not from its page layout, and no
// stacking value applies.
std::wstring InlinePicture(const CImage& image, const std::wstring& id) {
    const std::wstring runProperties =
        L"<w:rPr><w:rFonts w:ascii=\"Times New Roman\" w:hAnsi=\"Times New Roman\" w:cs=\"Times New Roman\"/>"
        L"<w:sz w:val=\"20\"/></w:rPr>";
    return CSectionWriter::writeBlackSection(10, 0, false, false, 0) +
           L"\n<w:p><w:pPr><w:jc w:val=\"left\"/><w:spacing w:line=\"240\" w:lineRule=\"auto\"/>"
           L"<w:ind w:left=\"150\" w:right=\"-20\"/>" +
           runProperties + L"</w:pPr><w:r>" + runProperties + L"<w:pict>\n\t\t<v:shape style=\"width:" +
           F(image.m_width) + L"pt;height:" + F(image.m_height) +
           L"pt;mso-position-horizontal-relative:char;mso-position-vertical-relative:line\" type=\"#_x0000_t75\" "
           L"stroked=\"f\">" +
           ImageData(id) + L"\n\t\t</v:shape></w:pict></w:r><w:r>" + runProperties + L"</w:r></w:p>";
}

}  // namespace

std::wstring CImageWriter::writeImage(const CImage& image, int number, RelationVector& relations,
                                      const std::wstring& workingFolder, bool inlineForm, bool behindText) {
    return writeImage(image, number, relations, workingFolder, inlineForm, behindText ? -10 : 0);
}

std::wstring CImageWriter::writeImage(const CImage& image, int number, RelationVector& relations,
                                      const std::wstring& workingFolder, bool inlineForm, int zIndex) {
    (void)number;
    if (!HasJpeg(image)) return std::wstring();
    // The number must match the one writeRelationships gives this entry, i + 7. With two entries
    // in the list the id is 9, and the entry added below gets index 2, again 9.
    const std::wstring id = ConvertIntToWstring(static_cast<long>(relations.size()) + 7, 10);
    const std::wstring media = workingFolder + L"/word/media/image/" + id + L".jpeg";
    if (!fileFromString(media, image.m_pData, static_cast<unsigned long>(image.m_dataSize))) return std::wstring();
    const std::wstring fragment = inlineForm ? InlinePicture(image, id) : FloatingPicture(image, id, zIndex);
    // Added only once the file is written, so a failed write leaves no relationship to a missing
    // part and the number stays free for the next entry.
    relations.emplace_back(0, L"image");
    return fragment;
}

}  // namespace nsDocxWriter
