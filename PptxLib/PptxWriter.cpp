/*
 * Builds a .pptx package in a temporary folder and zips it. initConvert clears the folder and
 * fills it from the skeleton, writePage adds the slides starting with position 1, and
 * createPptxFile writes the parts that depend on the page count and slide size before packing. The
 * first failure clears m_bPackageOk, after which the remaining steps are skipped and no output is
 * made. The folder is removed at the end, whether or not the packing worked.
 */
#include "PptxLib/PptxWriter.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "Common/CommonFunction.h"
#include "PdfLib/Images/XpdfImageOutputDev.h"
#include "PptxLib/SlideWriter.h"

using namespace nsPDFData;

namespace PptxWriter {

namespace {

const wchar_t kLayoutType[] = L"application/vnd.openxmlformats-officedocument.presentationml.slideLayout+xml";

// Gives one part its own content type, which takes precedence over the Default for its extension.
// Part names start with a slash, as they are counted from the package root.
std::wstring Override(const std::wstring& part, const std::wstring& type) {
    return L"\n\t<Override PartName=\"" + part + L"\" ContentType=\"" + type + L"\"/>";
}

std::wstring Default(const std::wstring& extension, const std::wstring& type) {
    return L"\n\t<Default Extension=\"" + extension + L"\" ContentType=\"" + type + L"\"/>";
}

std::wstring Layout(int n) { return Override(L"/ppt/slideLayouts/slideLayout" + std::to_wstring(n) + L".xml", kLayoutType); }

// The target is relative to the folder of the part that owns the relationships, so for the
// presentation it is relative to ppt and has no leading slash.
std::wstring Relationship(const std::wstring& id, const std::wstring& type, const std::wstring& target) {
    return L"\n\t<Relationship Id=\"" + id + L"\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
           L"relationships/" + type + L"\" Target=\"" + target + L"\"/>";
}

// PowerPoint takes slide sides from 1 inch to 56 inches.
std::wstring SlideSide(float points) {
    // Clamping happens in long long, before the cast, so the value fits even a 32-bit long. A side
    // of 612 points gives 7772400, while 36 points is raised from 457200 to 914400.
    const long long emu = std::min(51206400LL, std::max(914400LL, PointsToEmu(points)));
    return ConvertLongToWstring(static_cast<long>(emu), 10);
}

// Names the thumbnail in the package relationships copied from the skeleton.
bool AddThumbnailRelationship(const std::wstring& packageDir) {
    const std::wstring path = packageDir + L"/_rels/.rels";
    std::ifstream in(WideToUtf8(path), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    std::wstring text = Utf8ToWide(bytes.str());
    // The entry goes in front of the last closing tag. If the file could not be read, the text is
    // empty, no tag is found and the function fails. The id rId4 is fixed, so the skeleton's own
    // relationships must leave it free.
    const size_t end = text.rfind(L"</Relationships>");
    if (end == std::wstring::npos) return false;
    text.insert(end,
                L"\t<Relationship Id=\"rId4\" "
                L"Type=\"http://schemas.openxmlformats.org/package/2006/relationships/metadata/thumbnail\" "
                L"Target=\"docProps/thumbnail.jpeg\"/>\n");
    return fileFromString(path, text);
}

}  // namespace

std::wstring CPptxWriter::ContentTypesText(int slides) {
    std::wstring text =
        L"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
        L"<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">";
    text += Override(L"/docProps/core.xml", L"application/vnd.openxmlformats-package.core-properties+xml");
    text += Default(L"rels", L"application/vnd.openxmlformats-package.relationships+xml");
    // The layouts 1 to 11 are spread over several lines in no numeric order, which has no effect
    // on the reader; each must be listed exactly once.
    text += Layout(6) + Layout(8) + Layout(1) + Layout(11) + Layout(3);
    text += Default(L"xml", L"application/xml");
    text += Override(L"/docProps/app.xml", L"application/vnd.openxmlformats-officedocument.extended-properties+xml");
    text += Override(L"/ppt/slideMasters/slideMaster1.xml",
                     L"application/vnd.openxmlformats-officedocument.presentationml.slideMaster+xml");
    text += Layout(5);
    text += Override(L"/ppt/viewProps.xml", L"application/vnd.openxmlformats-officedocument.presentationml.viewProps+xml");
    text += Layout(7) + Layout(9) + Layout(10);
    text += Override(L"/ppt/presProps.xml", L"application/vnd.openxmlformats-officedocument.presentationml.presProps+xml");
    text += Override(L"/ppt/presentation.xml",
                     L"application/vnd.openxmlformats-officedocument.presentationml.presentation.main+xml");
    text += Layout(2);
    text += Default(L"bin", L"application/vnd.openxmlformats-officedocument.presentationml.printerSettings");
    // This one default covers all pictures and the thumbnail, so they need no entry of their own.
    text += Default(L"jpeg", L"image/jpeg");
    text += Layout(4);
    text += Override(L"/ppt/tableStyles.xml",
                     L"application/vnd.openxmlformats-officedocument.presentationml.tableStyles+xml");
    text += Override(L"/ppt/theme/theme1.xml", L"application/vnd.openxmlformats-officedocument.theme+xml");
    // Declares slides 1 to slides by name, so a file must have been written for every one of these
    // numbers.
    for (int n = 1; n <= slides; ++n) {
        text += Override(L"/ppt/slides/slide" + std::to_wstring(n) + L".xml",
                         L"application/vnd.openxmlformats-officedocument.presentationml.slide+xml");
    }
    return text + L"\n</Types>";
}

std::wstring CPptxWriter::PresentationRelsText(int slides) {
    std::wstring text =
        L"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
        L"\n<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    text += Relationship(L"rId3", L"printerSettings", L"printerSettings/printerSettings1.bin");
    text += Relationship(L"rId4", L"presProps", L"presProps.xml");
    text += Relationship(L"rId5", L"viewProps", L"viewProps.xml");
    text += Relationship(L"rId6", L"theme", L"theme/theme1.xml");
    text += Relationship(L"rId7", L"tableStyles", L"tableStyles.xml");
    text += Relationship(L"rId1", L"slideMaster", L"slideMasters/slideMaster1.xml");
    for (int n = 1; n <= slides; ++n) {
        // Slide ids follow the fixed ones, which end at rId7: slide 1 is rId8, slide 2 is rId9.
        // PresentationText uses the same offset of 7, and the two must change together.
        text += Relationship(L"rId" + std::to_wstring(n + 7), L"slide", L"slides/slide" + std::to_wstring(n) + L".xml");
    }
    return text + L"\n</Relationships>";
}

std::wstring CPptxWriter::PresentationText(int slides, CSize slideSize) {
    std::wstring text =
        L"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
        L"\n<p:presentation xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\""
        L" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\""
        L" xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\""
        L" xmlns:mv=\"urn:schemas-microsoft-com:mac:vml\" mc:Ignorable=\"mv\" mc:PreserveAttributes=\"mv:*\""
        L" xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\" saveSubsetFonts=\"1\""
        L" autoCompressPictures=\"0\">"
        L"\n\t<p:sldMasterIdLst>" L"\n\t\t<p:sldMasterId id=\"2147483648\" r:id=\"rId1\"/>" L"\n\t</p:sldMasterIdLst>"
        L"\n\t<p:sldIdLst>";
    for (int n = 1; n <= slides; ++n) {
        // The format requires slide ids of at least 256, so slide 1 gets id 256 and points to
        // rId8.
        text += L"\n\t\t<p:sldId id=\"" + std::to_wstring(255 + n) + L"\" r:id=\"rId" + std::to_wstring(n + 7) + L"\"/>";
    }
    text += L"\n\t</p:sldIdLst>";
    text += L"\n\t<p:sldSz cx=\"" + SlideSide(slideSize.sx) + L"\" cy=\"" + SlideSide(slideSize.sy) + L"\"/>";
    text += L"<p:notesSz cx=\"6858000\" cy=\"9144000\"/><p:defaultTextStyle><a:defPPr><a:defRPr lang=\"en-US\"/></a:defPPr>";
    // Writes the nine list levels, each indented 457200 EMU (half an inch) further than the one
    // before: level 1 at 0, level 3 at 914400.
    for (int k = 1; k <= 9; ++k) {
        const std::wstring level = std::to_wstring(k);
        text += L"<a:lvl" + level + L"pPr marL=\"" + std::to_wstring((k - 1) * 457200) +
                L"\" algn=\"l\" defTabSz=\"914400\" rtl=\"0\" eaLnBrk=\"1\" latinLnBrk=\"0\" hangingPunct=\"1\">"
                L"<a:defRPr sz=\"1800\" kern=\"1200\"><a:solidFill><a:schemeClr val=\"tx1\"/></a:solidFill>"
                L"<a:latin typeface=\"+mn-lt\"/><a:ea typeface=\"+mn-ea\"/><a:cs typeface=\"+mn-cs\"/></a:defRPr>"
                L"</a:lvl" + level + L"pPr>";
    }
    return text + L"</p:defaultTextStyle></p:presentation>";
}

void CPptxWriter::initConvert(int pageCount, const std::wstring& outputFile, const std::wstring& resourceDir,
                              const std::wstring& tempDir, GetStringWidthFunc measure) {
    // The measuring function goes into the shared ConvertData instance, not into this object, so
    // the latest call decides it for everyone who reads it there.
    ConvertData::GetInstance()->m_pGetStringWidth = measure;
    // Counters, slide size and the thumbnail flag are reset here, so one writer can serve several
    // conversions in turn.
    m_iPageCount = std::max(0, pageCount);
    m_slideSize = CSize();
    m_lShapeCount = 2;
    m_lImageCount = 0;
    m_bThumbnail = false;
    m_wstrOutputFile = outputFile;
    m_wstrResourceDir = resourceDir;
    m_bPackageOk = !tempDir.empty();
    // Without a temporary folder there is nowhere safe to build the package.
    m_wstrPackageDir = m_bPackageOk ? tempDir + L"/VexlornPDFTempDir" : std::wstring();
    if (!m_bPackageOk) return;
    // Anything left from an earlier run is removed first, or it would end up in the new package.
    // Every later step checks m_bPackageOk, so the first failure stops the rest.
    if (!deletePathDir(m_wstrPackageDir) || !CreatePathDir(m_wstrPackageDir)) m_bPackageOk = false;
    if (m_bPackageOk && !InitialPptxResW(m_wstrResourceDir + L"/Resource/PptxRes", m_wstrPackageDir))
        m_bPackageOk = false;
    // The skeleton holds only parts; the folders that slides are written
    // into are made here.
    for (const wchar_t* folder : {L"/ppt", L"/ppt/_rels", L"/ppt/slides", L"/ppt/slides/_rels", L"/ppt/media"}) {
        if (m_bPackageOk && !CreatePathDir(m_wstrPackageDir + folder)) m_bPackageOk = false;
    }
}

bool CPptxWriter::createThumbnail(const CTextPage& page) {
    // The cover rendering is a TIFF and the thumbnail part a JPEG.
    std::string jpeg;
    // A thumbnail is optional: a missing image or a failed conversion still returns true and
    // leaves the package valid. Only m_bThumbnail records success, and createPptxFile adds the
    // relationship on that flag alone, so it does not name a file that failed to be written.
    if (!m_bPackageOk || page.m_imagePath.empty() || !CXpdfImageOutputDev::ImageFileToJpeg(page.m_imagePath, jpeg))
        return true;
    m_bThumbnail = fileFromString(m_wstrPackageDir + L"/docProps/thumbnail.jpeg", jpeg.data(),
                                  static_cast<unsigned long>(jpeg.size()));
    return true;
}

void CPptxWriter::writePage(const CTextPage& page, int position) {
    // The slide takes the page's size at the scale the slide writer draws
    // it: a page over 56 inches a side keeps its shape at 56 inches.
    const float scale = SlideScale(page.m_layout.siz.sx, page.m_layout.siz.sy);
    const float width = page.m_layout.siz.sx * scale, height = page.m_layout.siz.sy * scale;
    // The presentation has a single size, so the largest width and the largest height are
    // collected separately: pages of 612 x 792 and 792 x 612 give 792 x 792. Position 1 sets the
    // starting values and must come first, or it would overwrite what other pages have
    // contributed.
    if (position == 1) {
        m_slideSize.sx = width;
        m_slideSize.sy = height;
        createThumbnail(page);
    } else {
        if (width > m_slideSize.sx) m_slideSize.sx = width;
        if (height > m_slideSize.sy) m_slideSize.sy = height;
    }
    if (!m_bPackageOk) return;
    // The slide's buffers are freed after each slide, so that the next
    // page's capture reuses their memory; from the second slide on they are
    // reserved at a quarter above the last slide's size instead of growing.
    std::wstring slide;
    std::string bytes;
    if (position == 1) {
        ReservePageRoom(slide, bytes);
    } else {
        slide.reserve(m_slideRoom);
        bytes.reserve(m_slideRoom);
    }
    // A failed slide spoils the whole package; later pages then still count towards the size but
    // are not written.
    if (!CSlideWriter::getPageString(page, m_wstrPackageDir, m_lImageCount, m_lShapeCount, position, m_iPageCount,
                                     slide, bytes))
        m_bPackageOk = false;
    // A slide of 8000 characters reserves room for 10000 next time. This is only a capacity hint,
    // and a longer slide still grows its buffers.
    m_slideRoom = slide.size() + slide.size() / 4;
}

bool CPptxWriter::writeThirdpartyFiles() {
    // Runs after the last page, since the slide size is final only then. The slide count comes
    // from initConvert and not from the pages written, so writePage must have been called for each
    // position up to m_iPageCount.
    bool ok = fileFromString(m_wstrPackageDir + L"/[Content_Types].xml", ContentTypesText(m_iPageCount));
    // The write stands to the left of &&, so it is attempted even when an earlier one failed, and
    // ok keeps the earlier failure.
    ok = fileFromString(m_wstrPackageDir + L"/ppt/_rels/presentation.xml.rels", PresentationRelsText(m_iPageCount)) &&
         ok;
    ok = fileFromString(m_wstrPackageDir + L"/ppt/presentation.xml", PresentationText(m_iPageCount, m_slideSize)) &&
         ok;
    return ok;
}

bool CPptxWriter::createPptxFile(const std::wstring& destination) {
    bool ok = m_bPackageOk;
    if (ok) ok = writeThirdpartyFiles();
    if (ok && m_bThumbnail) ok = AddThumbnailRelationship(m_wstrPackageDir);
    if (ok) {
        // Has to happen before zipping, so that these macOS folder files stay out of the package.
        deletePptDS_StoreFilesW(m_wstrPackageDir);
        // Built aside and renamed into place: a failure leaves nothing there.
        ok = writeZipFile(m_wstrPackageDir, m_wstrOutputFile, destination);
    }
    // Reached on success and on failure alike, so the temporary folder does not outlive the call.
    abandon();
    return ok;
}

// The empty path of a conversion without a temporary folder is not passed on to the delete. The
// state is left as it was, so initConvert must run again before more pages are written.
void CPptxWriter::abandon() {
    if (!m_wstrPackageDir.empty()) deletePathDir(m_wstrPackageDir);
}

}  // namespace PptxWriter
