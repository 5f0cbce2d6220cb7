/*
 * Runs a job from its reset to the packed document. Each page is turned into XML fragments for its
 * drawables, text and character styles, while paragraph, blank-line and image styles gather in
 * strings for the whole job. The main part is written only at the end, because the style sheet
 * stands before the content whose pages bring up those styles. InitPagesConvert has to come first,
 * as it creates the helpers; without them a page is ignored and the final step fails. Counters for
 * pictures, shapes and tables run across pages, so their names stay distinct within the document.
 */
#include "PagesLibOld/PagesGenerate/PagesWriterOld.h"

#include <sys/stat.h>

#include "Common/CommonFunction.h"

using namespace nsPDFData;

namespace nsPagesWriterOld {

namespace {

// True only for a regular file; a folder or a path that cannot be read gives false.
bool FileExists(const std::wstring& path) {
    struct stat st;
    return ::stat(WideToUtf8(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::wstring Int(int value) { return ConvertIntToWstring(value, 10); }

}  // namespace

CPagesWriter::~CPagesWriter() { Close(); }

// The table helper is only borrowed from GetLogicTable, which owns it, so it is cleared and not
// deleted.
void CPagesWriter::FreeHelpers() {
    m_pTextHelper.reset();
    m_pStyleSheetHelper.reset();
    m_pInfoHelper.reset();
    m_pTableHelper = nullptr;
}

// Can be called more than once, and runs at the start of a job and on destruction. The gathered
// style strings stay until the next InitPagesConvert clears them.
void CPagesWriter::Close() {
    FreeHelpers();
    m_package.Discard();
    m_vecCharacterFiles.clear();
    m_vecPageGroupFiles.clear();
    m_vecTextFiles.clear();
}

void CPagesWriter::InitPagesConvert(int pageCount, EFileType, EWordOption, const std::wstring& outPath,
                                    const std::wstring&, const std::wstring& tempDir, GetStringWidthFunc measure,
                                    bool useTextbox) {
    Close();  // a job stopped early left its helpers and folder
    m_pStyleSheetHelper = std::make_unique<CPageStyleSheetHeleprOld>();
    m_pInfoHelper = std::make_unique<CPageInfoHelperOld>();
    m_pTextHelper = std::make_unique<CPaegsTextHelperOld>(measure);
    m_strParagraphStyles.clear();
    m_strImageStyle.clear();
    m_strCharacterStyles.clear();
    m_strPageDrawables.clear();
    // Registers the shared style that GetEmptyParagraphElements uses by name for each full 10 of a
    // gap. The style sheet helper has to exist by now.
    m_strEmptyLineStyles = m_pStyleSheetHelper->GetEmptyLineStyleStr(10, L"paragraph-style-emptyspace");
    m_fLastBottom = 0;
    m_curPageNo = 0;
    m_pageCount = pageCount;
    m_graphicCount = 1;
    m_bTableStyleWritten = m_bImageStyleWritten = m_bHasPageGroups = false;
    m_spaceStyleCount = m_pictureCount = m_tableCount = 0;
    m_bNotUseTextbox = !useTextbox;
    // Images and shapes raise this when their own order is higher; text boxes are written with the
    // value reached.
    m_maxOrder = 65535;
    m_tableModelIds.clear();
    m_outputPath = outPath;
    m_package.Start(tempDir);
}

void CPagesWriter::WriteImages(const CTextPage& page) {
    CPagesImageHelperOld images;
    std::wstring text;
    for (const CImage* image : page.m_lstImages) {
        if (!image) continue;
        std::wstring source;
        utf8string_to_wstring(image->m_filePath, source);
        // A picture comes as a file or as JPEG bytes; without either it is
        // not written and takes no number.
        const bool fromFile = !source.empty() && FileExists(source);
        if (!fromFile && !HasJpeg(*image)) continue;
        // One style serves all pictures of the job, so it is made with the first picture that is
        // really written.
        if (!m_bImageStyleWritten) {
            m_strImageStyle = m_pStyleSheetHelper->GetImageStyle();
            m_bImageStyleWritten = true;
        }
        const std::wstring name = L"picture-" + Int(m_pictureCount++) + L".jpeg";
        // The file wins when a picture has both a file and bytes.
        if (fromFile)
            m_package.CopyPicture(source, name);
        else
            m_package.WritePicture(name, image->m_pData, static_cast<size_t>(image->m_dataSize));
        // With text boxes off the order stays -1 and m_maxOrder is left alone. Otherwise the
        // picture keeps its place in the page's sequence.
        int order = -1;
        if (!m_bNotUseTextbox) {
            order = image->m_seqNum;
            if (order > m_maxOrder) m_maxOrder = order;
        }
        text += images.GetImageElement(image->m_layout.pos.x, image->m_layout.pos.y, image->m_width, image->m_height,
                                       image->m_layout.siz.sx, image->m_layout.siz.sy, L"image-style-1", name, order);
    }
    m_strPageDrawables += text;
}

void CPagesWriter::WriteShapes(const CTextPage& page) {
    CPagesGraphicsHelperOld shapes;
    std::wstring text;
    for (const CGraphicsLine* shape : page.m_vecGraphics) {
        // A shape without segments has no stroke to style: it is not written.
        if (!shape || shape->m_vecLines.empty() || !shape->m_vecLines.back() || !shapes.IsShouldCreateGraphicObj(*shape))
            continue;
        const std::wstring path = shapes.GetGraphicsPath(*shape);
        // The whole shape gets one stroke, taken from its last segment: width, colour, dash and
        // whether it is drawn at all.
        const CLineObject& last = *shape->m_vecLines.back();
        std::wstring styleId;
        // This call also fills styleId, which the shape's element below refers to, so it must come
        // first. The style goes in with the paragraph styles.
        m_strParagraphStyles += m_pStyleSheetHelper->GetGraphicsStyle(
            last.m_width, static_cast<float>(last.m_color.r), static_cast<float>(last.m_color.g),
            static_cast<float>(last.m_color.b), static_cast<float>(shape->m_fillColor.r),
            static_cast<float>(shape->m_fillColor.g), static_cast<float>(shape->m_fillColor.b), last.m_dashType, styleId,
            m_graphicCount, shape->m_bFilled, last.m_bStroked);
        int order = -1;
        if (!m_bNotUseTextbox) {
            order = shape->m_seqNum;
            if (order > m_maxOrder) m_maxOrder = order;
        }
        const CLayout& box = shape->m_layout;
        text += m_pTextHelper->GetTextBoxElements(box.pos.x, box.pos.y, box.siz.sx, box.siz.sy, box.siz.sx, box.siz.sy,
                                                  L"", true, path, styleId, order, -1);
        // Counted only for shapes that were written, as the number goes into the style made above.
        ++m_graphicCount;
    }
    m_strPageDrawables += text;
}

// Pictures and shapes are written before the text boxes because they may raise m_maxOrder, which
// the text boxes take as their order.
void CPagesWriter::WritePage(const CTextPage& page, int pageNo) {
    if (!m_pTextHelper) return;
    m_curPageNo = pageNo;
    if (!page.m_lstImages.empty()) WriteImages(page);
    if (!page.m_vecGraphics.empty()) WriteShapes(page);
    m_pInfoHelper->SetMaxPageInfo(page.m_layout.siz.sx, page.m_layout.siz.sy);
    if (!page.m_vecTextBoxes.empty()) {
        // Reached only when a picture or shape has gone past the starting 65535. With a highest
        // order of 65540 the text boxes get 65541 and so do not share a number with it.
        if (m_maxOrder >= 65536) ++m_maxOrder;
        m_strPageDrawables += GetPdfTextBox(page);
    }

    std::wstring body;
    // Positions start again at the top of each page, so the first line's gap must not be measured
    // from the page before.
    m_fLastBottom = 0;
    m_fPageWidth = page.m_layout.siz.sx;
    m_fPageHeight = page.m_layout.siz.sy;
    m_vecPageRects.clear();
    for (const CTextBox* box : page.m_vecTextBoxes)
        if (box) m_vecPageRects.push_back(box->m_layout);
    // All rectangles are collected before the first flow is written, since a block's box may also
    // grow towards a block that comes later.
    for (const CTextBase* flow : page.m_lstTexts) {
        const CTextLine* f = dynamic_cast<const CTextLine*>(flow);
        if (!f) continue;
        for (const CTextBase* block : f->m_lstChildren) {
            m_vecPageRects.push_back(block->m_layout);
            if (const CTextLine* b = dynamic_cast<const CTextLine*>(block))
                for (const CTextBase* child : b->m_lstChildren)
                    if (child->m_type == CTextBase::emTable) m_vecPageRects.push_back(child->m_layout);
        }
    }
    if (!page.m_lstTexts.empty()) {
        const CTextBase* lastFlow = page.m_lstTexts.back();
        for (CTextBase* node : page.m_lstTexts) {
            CTextLine* flow = dynamic_cast<CTextLine*>(node);
            if (flow) body += GetPdfBlocks(flow, node == lastFlow);
        }
    }
    // A page without body text still needs a paragraph, or the section break that starts the next
    // page would be lost.
    if (body.empty()) {
        std::wstring xml;
        const std::wstring style = m_pStyleSheetHelper->GetEmptyLineStyleNameStr(20, xml);
        m_strEmptyLineStyles += xml;
        body = m_pTextHelper->GetParagraphElement(
            style, m_pTextHelper->GetBrElements() + (m_curPageNo != m_pageCount ? L"<sf:sectbr />" : L""));
    }

    if (!m_strPageDrawables.empty()) {
        const std::string path = m_package.WriteFragment(
            L"drawables" + Int(pageNo) + L".xml", m_pTextHelper->GetPageGroupElements(pageNo, m_strPageDrawables));
        if (!path.empty()) m_vecPageGroupFiles.push_back(path);
        m_bHasPageGroups = true;
        // Cleared so that the next page does not repeat these drawables.
        m_strPageDrawables.clear();
    }
    // Pages are counted from 1 here, but the page start element takes the number from 0.
    const std::string text =
        m_package.WriteFragment(L"text" + Int(pageNo) + L".xml", m_pTextHelper->GetTextStoragePageStartElements(body, pageNo - 1));
    if (!text.empty()) m_vecTextFiles.push_back(text);
    if (!m_strCharacterStyles.empty()) {
        const std::string path = m_package.WriteFragment(L"chara" + Int(pageNo) + L".xml", m_strCharacterStyles);
        if (!path.empty()) m_vecCharacterFiles.push_back(path);
        m_strCharacterStyles.clear();
    }
}

// The parameter is not used; the output path is the one given to InitPagesConvert.
bool CPagesWriter::WritePagesFile(const std::wstring&) {
    if (!m_pTextHelper || !m_package.Ok()) {
        m_package.Discard();
        return false;
    }
    // The root's start tag; its end tag closes the part.
    std::wstring root = m_pInfoHelper->GetDocumentStr(L"");
    // Cuts the end tag off so that everything below lands inside the root. The tag is written
    // again just before the main part is closed.
    root.erase(root.rfind(L"</sl:document>"));
    m_package.OpenMain(L"index.xml", m_outputPath);
    m_package.WriteMain(root + m_pInfoHelper->GetPublicationInfoStr() + m_pInfoHelper->GetMaxPageInfoXmlStr() +
                        m_pStyleSheetHelper->GetXmlDefaultSectionPrototypesStr());

    // The style sheet: the default styles, then the anonymous styles.
    std::wstring sheet = m_pStyleSheetHelper->GetStyleRefStr(
        m_pStyleSheetHelper->GetXmlDefaultSheetStyleDefaultStyleStr() + m_pStyleSheetHelper->GetAnnonStyle(L"\x1"));
    // The control character marks where the gathered styles go. XML 1.0 does not allow it in text,
    // so it cannot be mistaken for content. The sheet is written up to the mark, then the styles,
    // then the rest from one past it.
    const size_t mark = sheet.find(L'\x1');
    m_package.WriteMain(sheet.substr(0, mark));
    m_package.WriteMain(L"<sf:layoutstyle-ref sfa:IDREF=\"SFWPLayoutStyle-13\"/>"
                        L"<sf:paragraphstyle-ref sfa:IDREF=\"SFWPParagraphStyle-12\"/>"
                        L"<sf:layoutstyle-ref sfa:IDREF=\"SFWPLayoutStyle-16\"/>"
                        L"<sf:layoutstyle-ref sfa:IDREF=\"SFWPLayoutStyle-14\"/>" +
                        m_strImageStyle);
    for (const std::string& path : m_vecCharacterFiles) m_package.AppendFragment(path);
    // The text box style is added only when some page has drawables.
    m_package.WriteMain(m_strParagraphStyles + m_strEmptyLineStyles +
                        (m_bHasPageGroups ? m_pStyleSheetHelper->GetTextBoxStyleStr() : std::wstring()));
    m_package.WriteMain(sheet.substr(mark + 1));

    // The page groups go before the body: readers of the format drop the
    // drawables that come after it.
    if (m_bHasPageGroups) {
        m_package.WriteMain("<sl:drawables>");
        for (const std::string& path : m_vecPageGroupFiles) m_package.AppendFragment(path);
        m_package.WriteMain("</sl:drawables>");
    }
    // The same marker splits the body storage, and the pages' text fragments go in between in the
    // order they were written.
    std::wstring storage = m_pTextHelper->GetTextStorageElement(L"\x1", false);
    const size_t body = storage.find(L'\x1');
    m_package.WriteMain(storage.substr(0, body));
    for (const std::string& path : m_vecTextFiles) m_package.AppendFragment(path);
    m_package.WriteMain(storage.substr(body + 1));
    m_package.WriteMain("</sl:document>");
    m_package.CloseMain();
    const bool ok = m_package.Pack();
    // The fragments now belong to a finished job and must not be appended again.
    m_vecCharacterFiles.clear();
    m_vecPageGroupFiles.clear();
    m_vecTextFiles.clear();
    return ok;
}

// Inserting both tests and records the id: when the set already holds it, another is drawn. The
// set is emptied with each new job.
std::wstring CPagesWriter::NewTableModelId() {
    std::wstring id = CXmlHelper::GetRandNumWString();
    while (!m_tableModelIds.insert(id).second) id = CXmlHelper::GetRandNumWString();
    return id;
}

}  // namespace nsPagesWriterOld
