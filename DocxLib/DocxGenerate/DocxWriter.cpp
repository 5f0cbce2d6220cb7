#include "DocxLib/DocxGenerate/DocxWriter.h"

#include <cassert>
#include <fstream>
#include <sstream>

#include "Common/CommonFunction.h"
#include "Common/PartSpill.h"
#include "DocxLib/DocxGenerate/PageWriter.h"
#include "PdfLib/Images/XpdfImageOutputDev.h"

using namespace nsPDFData;

namespace nsDocxWriter {

bool CDocxWriter::m_bWritePageNumber = false;
bool CDocxWriter::m_bUseLessWhitespace = false;

namespace {

const wchar_t kRelationshipTypes[] = L"http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

// The fixed parts, by package path; "_rels/.rels" is stored in the resources
// as "_rels/temp.rels". The thumbnail is no fixed part: it is made from the
// first page's cover rendering when there is one.
const wchar_t* const kFixedParts[] = {
    L"docProps/app.xml",   L"docProps/core.xml",   L"word/theme/theme1.xml", L"word/fontTable.xml",
    L"word/settings.xml",  L"word/styles.xml",     L"word/webSettings.xml",  L"[Content_Types].xml",
};

std::wstring WriteRelationship(const std::wstring& id, const std::wstring& type, const std::wstring& target,
                               bool external) {
    return L"\n\t<Relationship Id=\"" + id + L"\" Type=\"" + kRelationshipTypes + type + L"\" Target=\"" + target +
           L"\"" + (external ? L" TargetMode=\"External\"" : L"") + L" />";
}

// Names the thumbnail in the package relationships copied from the resources.
bool AddThumbnailRelationship(const std::wstring& packageDir) {
    const std::wstring path = packageDir + L"/_rels/.rels";
    std::ifstream in(WideToUtf8(path), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    std::wstring text = Utf8ToWide(bytes.str());
    const size_t end = text.rfind(L"</Relationships>");
    if (end == std::wstring::npos) return false;
    text.insert(end,
                L"\t<Relationship Id=\"rId4\" "
                L"Type=\"http://schemas.openxmlformats.org/package/2006/relationships/metadata/thumbnail\" "
                L"Target=\"docProps/thumbnail.jpeg\"/>\n");
    return fileFromString(path, text);
}

// Rewrites the fixed font table copied from the resources with the real
// families the document's stand-ins set.
bool AddRealFamilies(const std::wstring& packageDir, const CFontTableWriter& fonts) {
    if (fonts.Empty()) return true;
    const std::wstring path = packageDir + L"/word/fontTable.xml";
    std::ifstream in(WideToUtf8(path), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::wstring fixed = Utf8ToWide(bytes.str());
    if (fixed.find(L"</w:fonts>") == std::wstring::npos) return false;
    return fileFromString(path, fonts.AssembleFontTable(fixed));
}

std::wstring MailTarget(const std::wstring& target) {
    if (target.size() >= 8 && target.compare(0, 7, L"mailto:") == 0) return target;
    return L"mailto:" + target;
}

}  // namespace

// The ids rId4 and rId5 stay reserved but unused: the package holds no
// footnotes or endnotes part, and a relationship to a missing part makes word
// processors reject the file.
std::wstring CDocxWriter::writeRelationships(const RelationVector& relations) {
    std::wstring text =
        L"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?> "
        L"\n<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    text += WriteRelationship(L"rId1", L"styles", L"styles.xml", false) + L" ";
    text += WriteRelationship(L"rId2", L"settings", L"settings.xml", false);
    text += WriteRelationship(L"rId3", L"webSettings", L"webSettings.xml", false);
    text += WriteRelationship(L"rId6", L"theme", L"theme/theme1.xml", false) + L" ";
    for (size_t i = 0; i < relations.size(); ++i) {
        const std::wstring number = ConvertIntToWstring(static_cast<long>(i) + 7, 10);
        const std::wstring id = L"rId" + number;
        // Targets come from the PDF: escaped for a double-quoted attribute.
        const std::wstring target = ConvertSpecialCharForAttribute(relations[i].second);
        switch (relations[i].first) {
            case 0: text += WriteRelationship(id, L"image", L"media/image/" + number + L".jpeg", false); break;
            case 1: text += WriteRelationship(id, L"hyperlink", target, true); break;
            case 2: text += WriteRelationship(id, L"hyperlink", MailTarget(target), true); break;
            default: break;  // the entry keeps its number, later ones stay i + 7
        }
    }
    return text + L"\n</Relationships>";
}

CDocxWriter::~CDocxWriter() { CloseDocument(); }

void CDocxWriter::AppendDocument(const std::wstring& text) { AppendDocument(text.data(), text.size()); }

void CDocxWriter::AppendDocument(const wchar_t* text, size_t size) {
    if (!m_document) return;
    m_utf8.clear();
    AppendAsUtf8(text, size, m_utf8);
    if (!m_utf8.empty() && std::fwrite(m_utf8.data(), 1, m_utf8.size(), m_document) != m_utf8.size())
        m_bDocumentOk = false;
}

bool CDocxWriter::CloseDocument() {
    if (!m_document) return false;
    if (std::fclose(m_document) != 0) m_bDocumentOk = false;
    m_document = nullptr;
    return m_bDocumentOk;
}

const std::wstring& CDocxWriter::documentHead() {
    static const std::wstring head =
        L"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
        L"\n<w:document"
        L" xmlns:ve=\"http://schemas.openxmlformats.org/markup-compatibility/2006\""
        L" xmlns:o=\"urn:schemas-microsoft-com:office:office\""
        L" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\""
        L" xmlns:m=\"http://schemas.openxmlformats.org/officeDocument/2006/math\""
        L" xmlns:v=\"urn:schemas-microsoft-com:vml\""
        L" xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\""
        L" xmlns:w10=\"urn:schemas-microsoft-com:office:word\""
        L" xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\""
        L" xmlns:wne=\"http://schemas.microsoft.com/office/word/2006/wordml\""
        L" xmlns:w14=\"http://schemas.microsoft.com/office/word/2010/wordml\""
        L" ve:Ignorable=\"w14\""
        L" xml:space=\"preserve\">"
        L"\n<w:body>";
    return head;
}

const std::wstring& CDocxWriter::documentTail() {
    static const std::wstring tail = L"\n</w:body>\n</w:document>";
    return tail;
}

void CDocxWriter::initConvert(int pageCount, EFileType type, EWordOption option, const std::wstring& destination,
                              const std::wstring& resources, const std::wstring& temporary, bool writePageNumbers,
                              GetStringWidthFunc measure) {
    m_pageCount = pageCount;
    m_strBody.clear();
    m_strBody.shrink_to_fit();
    m_imageIndex = 0;
    m_fileType = type;
    m_wordOption = option;
    m_bWritePageNumber = writePageNumbers;
    m_vecRelations.clear();
    m_bThumbnail = false;
    m_bFootHeld = false;
    m_heldFoot = CPageRunOn();
    m_footClose.clear();
    m_fontTable.Clear();

    ConvertData* settings = ConvertData::GetInstance();
    settings->m_wordOption = option;
    settings->m_pGetStringWidth = measure;

    m_strOutputPath = destination;
    m_strResourceDir = resources;
    m_bPackageOk = !temporary.empty();
    // Without a temporary folder there is nowhere safe to build the package.
    m_strPackageDir = m_bPackageOk ? temporary + L"/VexlornPDFTempDir" : std::wstring();
    if (!m_bPackageOk) return;

    CloseDocument();  // of a job that stopped early
    if (!deletePathDir(m_strPackageDir)) m_bPackageOk = false;
    createSubDirs();
    copyDocxFiles();
    if (m_fileType == ftDocx && m_bPackageOk) {
        // The head goes first, then each page as it is written.
        m_document = std::fopen(WideToUtf8(m_strPackageDir + L"/word/document.xml").c_str(), "wb");
        m_bDocumentOk = m_document != nullptr;
        if (m_document) std::setvbuf(m_document, nullptr, _IOFBF, 1 << 20);
        AppendDocument(documentHead());
    }
}

void CDocxWriter::createSubDirs() {
    if (!CreatePathDir(m_strPackageDir)) m_bPackageOk = false;
    for (const wchar_t* name : {L"_rels", L"docProps", L"word", L"word/_rels", L"word/theme", L"word/media",
                                L"word/media/image"}) {
        createSubDir(name);
    }
}

void CDocxWriter::createSubDir(std::wstring name) {
    if (!CreatePathDir(m_strPackageDir + L"/" + name)) m_bPackageOk = false;
}

void CDocxWriter::copyDocxFiles() {
    const std::wstring source = m_strResourceDir + L"/Resource/DocxRes/";
    if (!copyFile(source + L"_rels/temp.rels", m_strPackageDir + L"/_rels/.rels")) m_bPackageOk = false;
    for (const wchar_t* part : kFixedParts) {
        if (!copyFile(source + part, m_strPackageDir + L"/" + part)) m_bPackageOk = false;
    }
}

bool CDocxWriter::createThumbnail(const CTextPage& page) {
    // The cover rendering is a TIFF and the thumbnail part a JPEG, so the
    // picture is re-encoded; without a readable rendering the package simply
    // has no thumbnail.
    std::string jpeg;
    if (!m_bPackageOk || page.m_imagePath.empty() || !CXpdfImageOutputDev::ImageFileToJpeg(page.m_imagePath, jpeg)) {
        return true;
    }
    m_bThumbnail = fileFromString(m_strPackageDir + L"/docProps/thumbnail.jpeg", jpeg.data(),
                                  static_cast<unsigned long>(jpeg.size()));
    return true;
}

void CDocxWriter::writePage(const CTextPage& page, int position) {
    switch (m_fileType) {
        case ftDocx: {
            if (position == 1) createThumbnail(page);
            CPageRunOn runOn;
            if (m_bFootHeld) {
                // The paragraph held open goes on in this page, or the page
                // before closes as it would have.
                if (CPageWriter::carriedOn(page, m_heldFoot) != nullptr) {
                    AppendDocument(m_heldFoot.join);
                    m_vecRelations.insert(m_vecRelations.end(), m_heldFoot.joinRelations.begin(),
                                          m_heldFoot.joinRelations.end());
                    runOn.carriesOn = true;
                    runOn.continuous = m_heldFoot.continuous;
                } else {
                    AppendDocument(m_footClose);
                }
                m_bFootHeld = false;
            }
            ReservePageRoom(m_page, m_utf8);
            m_page.clear();
            size_t handed = 0;
            {
                // A page of one endless line goes on to the part as it is written.
                const CPartSpill spill(m_page, [this](const std::wstring& text) { AppendDocument(text); });
                CPageWriter::getPageString(m_page, page, m_vecRelations, m_strPackageDir, m_imageIndex,
                                           position == m_pageCount, position, m_wordOption, runOn);
                handed = CPartSpill::Position(m_page) - m_page.size();
            }
            if (position != m_pageCount && runOn.footEnd != std::wstring::npos && runOn.footEnd >= handed) {
                const size_t cut = runOn.footEnd - handed;
                AppendDocument(m_page.data(), cut);
                m_footClose.assign(m_page, cut, std::wstring::npos);
                m_heldFoot = std::move(runOn);
                m_bFootHeld = true;
            } else {
                AppendDocument(m_page);
            }
            m_fontTable.NotePage(page);
            break;
        }
        case ftTxt: m_strBody += CPageWriter::getPageTextString(page, position); break;
        case ftImage: CPageWriter::getPageImages(page, m_strOutputPath, position); break;
        default: assert(false); break;
    }
}

void CDocxWriter::writeHeader() { m_strBody = documentHead() + m_strBody + documentTail(); }

bool CDocxWriter::writeDocxFile(const std::wstring& destinationFolder) {
    bool ok = true;
    if (m_fileType == ftDocx) {
        if (m_bFootHeld) AppendDocument(m_footClose);
        m_bFootHeld = false;
        AppendDocument(documentTail());
        ok = CloseDocument() && m_bPackageOk;
        if (ok && m_bThumbnail) ok = AddThumbnailRelationship(m_strPackageDir);
        if (ok) ok = AddRealFamilies(m_strPackageDir, m_fontTable);
        if (ok) ok = fileFromString(m_strPackageDir + L"/word/_rels/document.xml.rels",
                                    writeRelationships(m_vecRelations));
        if (ok) {
            deleteDS_StoreFiles(m_strPackageDir);
            // The archive is built aside and renamed into place, so a failure
            // leaves nothing at the destination.
            ok = writeZipFile(m_strPackageDir, m_strOutputPath, destinationFolder);
        }
    }
    // The page buffers are as big as the job's biggest page: given back here.
    std::wstring().swap(m_page);
    std::string().swap(m_utf8);
    std::wstring().swap(m_footClose);
    // No job leaves its working folder behind, whatever its type or result.
    if (!m_strPackageDir.empty()) deletePathDir(m_strPackageDir);
    return ok;
}

bool CDocxWriter::writeTxtFile(std::wstring&) {
    if (m_strBody.empty()) return false;
    return textfileFromString(m_strOutputPath, m_strBody);
}

void CDocxWriter::setUseLessWhitespace(bool on) { m_bUseLessWhitespace = on; }
bool CDocxWriter::useLessWhitespace() { return m_bUseLessWhitespace; }
void CDocxWriter::setWritePageNumber(bool on) { m_bWritePageNumber = on; }
bool CDocxWriter::writePageNumber() { return m_bWritePageNumber; }

void deleteDS_StoreFiles(std::wstring folder) {
    for (const wchar_t* place : {L"", L"/_rels", L"/docProps", L"/word", L"/word/_rels", L"/word/media",
                                 L"/word/theme"}) {
        deleteFile(folder + place + L"/.DS_Store");
    }
}

}  // namespace nsDocxWriter
