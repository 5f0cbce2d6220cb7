/*
 * Turns the pages of a job into the XML of a Numbers document and packs it. WritePage gathers
 * drawables, styles and stacking references as strings, moves the drawables and styles to spool
 * files and closes the page as a workspace fragment; WritePagesFile then writes index.xml with the
 * styles first and the fragments after them. InitNumbersConvert has to come before both, since it
 * makes the helpers and opens the spools. The identifier counters run on from page to page,
 * because the fragments end up in one document where identifiers must not repeat.
 */
#include "NumbersLib/NumbersGenerate/NumbersWriter.h"

#include <sys/stat.h>

#include <algorithm>

#include "Common/CommonFunction.h"
#include "Common/JobStop.h"
#include "IWorkLib/IWorkGenerate/IWorkNames.h"

using namespace nsPDFData;

namespace nsNumbersWriter {

namespace {

// A stat that fails for whatever reason counts as no file, and so does a directory, because only a
// regular file can be copied in as a picture.
bool FileExists(const std::wstring& path) {
    struct stat st;
    return ::stat(WideToUtf8(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::wstring Int(int value) { return ConvertIntToWstring(value, 10); }

}  // namespace

CNumbersWriter::~CNumbersWriter() { Close(); }

// A null m_pTextHelper is how WritePage and WritePagesFile tell that no job is open.
void CNumbersWriter::FreeHelpers() {
    m_pTextHelper.reset();
    m_pInfoHelper.reset();
    m_pStyleSheetHelper.reset();
}

// Runs at the start of a job and from the destructor, so it has to work on a writer that was never
// started or is already closed.
void CNumbersWriter::Close() {
    FreeHelpers();
    m_package.Discard();
    m_vecWorkspaceFiles.clear();
}

// The bottom is in sheet coordinates, so callers add m_fPageOffsetY first. It is tracked only when
// pages are stacked, where WritePage places the next page below it.
void CNumbersWriter::KeepBottom(float bottom) {
    if (!m_option.bSheetPerPage && bottom > m_fMaxBottom) m_fMaxBottom = bottom;
}

void CNumbersWriter::InitNumbersConvert(int pageCount, EFileType, const std::wstring& outPath, const std::wstring&,
                                        const std::wstring& tempPath, GetStringWidthFunc measure,
                                        NumbersConvertOption option) {
    Close();  // a job stopped early left its helpers and folder
    m_nPageCount = pageCount;
    m_pInfoHelper = std::make_unique<CNumbersInfoHelper>();
    m_pTextHelper = std::make_unique<CNumbersTextHelper>(measure);
    m_option = option;
    m_strZOrder.clear();
    m_strDrawables.clear();
    m_fMaxBottom = m_fPageOffsetY = 0;
    m_nPictureIndex = m_nShapeIndex = m_nTableIndex = 0;
    // Pictures, shapes and sheets draw their geometry numbers from this one counter, so it goes
    // back to its start only with a new job.
    m_nGeometryId = 21;
    m_nTabsIndex = 1;
    m_bTablesOnly = option.bTables && !option.bText && !option.bGraphics;
    m_fTableStackY = 0;
    m_pStyleSheetHelper = std::make_unique<CNumbersStyleSheetHelepr>();
    m_strImageStyle.clear();
    m_strCharaStyles.clear();
    m_strAnonStyles.clear();
    // Made before any page exists; it waits in the string until the first call of SpoolStyles.
    m_strEmptyLineStyles = m_pStyleSheetHelper->GetEmptyLineStyleStr(10, L"paragraph-style-emptyspace");
    m_bTableStyleWritten = m_bImageStyleWritten = false;
    m_nSpaceStyleIndex = 0;
    m_nCurPage = 0;
    m_strOutPath = outPath;
    // The spools stay at -1 when the package cannot be started.
    m_nCharaSpool = m_nAnonSpool = m_nEmptyLineSpool = m_nDrawableSpool = -1;
    if (m_package.Start(tempPath)) {
        m_nDrawableSpool = m_package.OpenSpool(L"sheet-drawables.xml");
        m_nCharaSpool = m_package.OpenPackedSpool(L"chara-styles.xml");
        m_nAnonSpool = m_package.OpenPackedSpool(L"anon-styles.xml");
        m_nEmptyLineSpool = m_package.OpenPackedSpool(L"empty-line-styles.xml");
    }
}

// Each string holds only what came since the last call; clearing it after the append keeps a style
// from being written twice.
void CNumbersWriter::SpoolStyles() {
    m_package.AppendSpool(m_nAnonSpool, m_strAnonStyles);
    m_strAnonStyles.clear();
    m_package.AppendSpool(m_nEmptyLineSpool, m_strEmptyLineStyles);
    m_strEmptyLineStyles.clear();
}

void CNumbersWriter::SpoolCharacterStyles() {
    m_package.AppendSpool(m_nCharaSpool, m_strCharaStyles);
    m_strCharaStyles.clear();
}

void CNumbersWriter::SliceSheetPieces(bool all) {
    // With all set the limit is one character, so any text is moved and an empty string is still
    // skipped. Otherwise a string waits until it holds 65536 characters.
    const size_t slice = all ? 1 : kSpoolSlice;
    if (m_strDrawables.size() >= slice) {
        m_package.AppendSpool(m_nDrawableSpool, m_strDrawables);
        m_strDrawables.clear();
    }
    // The two style strings go together as soon as either is long enough.
    if (m_strAnonStyles.size() >= slice || m_strEmptyLineStyles.size() >= slice) SpoolStyles();
}

void CNumbersWriter::WritePage(CTextPage& page, int pageNo, bool reserveTextAttr) {
    if (!m_pTextHelper) return;
    m_bReserveTextAttr = reserveTextAttr;
    m_nCurPage = pageNo;
    // Stacked pages start 10 below the lowest edge so far: if that edge is at 780, this page's
    // items are shifted down by 790. Page 1 and a one-page job keep offset 0.
    if (!m_option.bSheetPerPage && m_nPageCount >= 2 && pageNo != 1) m_fPageOffsetY = m_fMaxBottom + 10;
    std::vector<ZorderInfo> order;

    if (m_option.bGraphics && !page.m_lstImages.empty()) {
        CNumbersImageHelper images;
        std::wstring text;
        for (const CImage* image : page.m_lstImages) {
            if (!image) continue;
            std::wstring source;
            utf8string_to_wstring(image->m_filePath, source);
            // A picture without its JPEG file is left out, unnumbered: a
            // drawable naming a missing entry breaks the package.
            if (source.empty() || !FileExists(source)) continue;
            // The pictures share image-style-1, so its definition is written once per job, and
            // only when a picture is really placed.
            if (!m_bImageStyleWritten) {
                m_strImageStyle += m_pStyleSheetHelper->GetImageStyle();
                m_bImageStyleWritten = true;
            }
            const std::wstring name = L"picture-" + Int(m_nPictureIndex) + L".jpeg";
            m_package.CopyPicture(source, name);
            const CLayout& box = image->m_layout;
            text += images.GetImageElement(box.pos.x, box.pos.y + m_fPageOffsetY, image->m_width, image->m_height,
                                           box.siz.sx, box.siz.sy, L"image-style-1", name, m_nPictureIndex,
                                           m_nGeometryId);
            ++m_nGeometryId;
            // The reference is kept with the picture's paint number rather than added to
            // m_strZOrder at once, because the shapes below have still to be merged in.
            order.push_back({image->m_seqNum, m_pInfoHelper->GetZOrderIDRefStr(0, L"sf:media-" + Int(m_nPictureIndex))});
            ++m_nPictureIndex;
            KeepBottom(box.pos.y + box.siz.sy + m_fPageOffsetY);
        }
        m_strDrawables += text;
    }

    if (m_option.bGraphics && !page.m_vecGraphics.empty()) {
        CNumbersGraphicsHelper shapes;
        std::wstring text;
        for (const CGraphicsLine* shape : page.m_vecGraphics) {
            if (!shape || !shapes.IsShouldCreateGraphicObj(*shape)) continue;
            const std::wstring path = shapes.GetGraphicsPath(*shape);
            // The last line of the shape gives the width, colour, dash and stroke flag for the
            // whole shape.
            const CLineObject& s = *shape->m_vecLines.back();
            std::wstring styleId;
            // styleId goes in empty and is read by the element below, so the style has to be made
            // first.
            m_strAnonStyles += m_pStyleSheetHelper->GetGraphicsStyle(
                s.m_width, static_cast<float>(s.m_color.r), static_cast<float>(s.m_color.g),
                static_cast<float>(s.m_color.b), static_cast<float>(shape->m_fillColor.r),
                static_cast<float>(shape->m_fillColor.g), static_cast<float>(shape->m_fillColor.b), s.m_dashType, styleId,
                m_nShapeIndex, shape->m_bFilled, s.m_bStroked);
            const CLayout& box = shape->m_layout;
            text += m_pTextHelper->GetTextBoxElements(box.pos.x, box.pos.y + m_fPageOffsetY, box.siz.sx, box.siz.sy,
                                                      box.siz.sx, box.siz.sy, L"", true, path, styleId, m_nShapeIndex,
                                                      -1, m_nGeometryId);
            ++m_nGeometryId;
            order.push_back({shape->m_seqNum, m_pInfoHelper->GetZOrderIDRefStr(1, L"sf:shape-" + Int(m_nShapeIndex))});
            ++m_nShapeIndex;
            KeepBottom(box.pos.y + box.siz.sy + m_fPageOffsetY);
        }
        m_strDrawables += text;
    }

    // Stable, so that equal paint numbers keep their order from run to run.
    std::stable_sort(order.begin(), order.end(),
                     [](const ZorderInfo& a, const ZorderInfo& b) { return a.m_nSeqNum < b.m_nSeqNum; });
    // Pictures and shapes are now in one paint order: a shape numbered 3 comes before a picture
    // numbered 5, although the pictures were built first.
    for (const ZorderInfo& entry : order) m_strZOrder += entry.m_strRef;

    for (CTextBase* node : page.m_lstTexts) {
        if (CTextLine* flow = dynamic_cast<CTextLine*>(node)) GetPdfBlocks(flow);
        // Checked after each text node, so that a page with many text boxes does not hold its
        // whole XML in memory.
        SliceSheetPieces(false);
    }
    if (!page.m_vecTextBoxes.empty()) m_strDrawables += GetPdfTextBox(page);
    if (StopRequested()) return;  // the job was cancelled: its output goes

    SpoolCharacterStyles();
    SpoolStyles();
    // Every page gets its sheet, an empty page an empty one: readers reject a
    // document without sheets, and the sheet names keep the page numbers.
    const bool hasDrawables = !m_strDrawables.empty() || m_package.SpoolHasData(m_nDrawableSpool);
    // When pages are stacked, a page that drew nothing writes no fragment.
    if (m_option.bSheetPerPage || hasDrawables) {
        // The sheet's frame is built apart and written around the drawables,
        // which are not copied into it.
        std::wstring head, tail;
        if (m_option.bSheetPerPage) {
            if (!hasDrawables) m_strDrawables = EmptySheetElement();
            // Reads m_nGeometryId by reference, so the counter may move on only after the last use
            // of this lambda; otherwise a second call would number the sheet differently.
            const auto sheet = [&](const std::wstring& drawables) {
                return m_pInfoHelper->GetWorkSpaceElementStr(pageNo, drawables, m_strZOrder, m_nGeometryId);
            };
            // If the frame cannot be split, the sheet is built whole in memory. The spooled
            // drawables were made earlier, so they go before those still in the string.
            if (!nsIWork::SplitWrapped(sheet, head, tail)) {
                std::wstring drawables;
                m_package.TakeSpool(m_nDrawableSpool, drawables);
                drawables += m_strDrawables;
                m_strDrawables = sheet(drawables);
            }
            ++m_nGeometryId;
            // With a sheet per page the references belong to that sheet alone. Stacked pages keep
            // adding to the string, and WritePagesFile writes it once.
            m_strZOrder.clear();
        }
        // The fragment takes its body from the spool, so the rest of the drawables must be there
        // before WriteFragment runs.
        SliceSheetPieces(true);
        const std::string path =
            m_package.WriteFragment(L"workspace" + Int(pageNo) + L".xml", head, m_nDrawableSpool, tail);
        m_strDrawables.clear();
        // The order of this list is the order of the pages in index.xml; an empty path means there
        // is no fragment to add.
        if (!path.empty()) m_vecWorkspaceFiles.push_back(path);
    }
    m_fTableStackY = 0;
}

bool CNumbersWriter::WritePagesFile(const std::wstring&) {
    if (!m_pTextHelper || !m_package.Ok()) {
        m_package.Discard();
        return false;
    }
    m_package.OpenMain(L"index.xml", m_strOutPath);
    m_package.WriteMain(std::wstring(L"<?xml version=\"1.0\" ?><ls:document ls:version=\"") + nsIWork::kDocumentVersion +
                        L"\" xmlns:ls=\"http://developer.apple.com/namespaces/ls\" xmlns:sf=\"" + nsIWork::kNamespaceSf +
                        L"\" xmlns:sfa=\"" + nsIWork::kNamespaceSfa + L"\" xmlns:xsi=\"" + nsIWork::kNamespaceXsi + L"\">");
    m_package.WriteMain(m_pStyleSheetHelper->GetStylesheetStart());
    m_package.WriteMain(m_strImageStyle);
    // WritePage has normally emptied these strings already. In a job without pages this still
    // brings out the empty-line style made at the start.
    SpoolCharacterStyles();
    SpoolStyles();
    m_package.AppendSpoolToMain(m_nCharaSpool);
    m_package.AppendSpoolToMain(m_nAnonSpool);
    m_package.AppendSpoolToMain(m_nEmptyLineSpool);
    m_package.WriteMain(m_pStyleSheetHelper->GetTextBoxStyleStr());
    // Ends the stylesheet, so whatever the spools hold has to be in the main file by now.
    m_package.WriteMain("</sf:anon-styles></ls:stylesheet>");
    m_package.WriteMain("<ls:workspace-array sfa:ID=\"ls:workspace-array-0\">");
    if (m_option.bSheetPerPage) {
        // These fragments are complete ls:workspace elements. In the other branch they hold bare
        // drawables, and the frame around them is written here.
        for (const std::string& path : m_vecWorkspaceFiles) m_package.AppendFragment(path);
    } else {
        // The one sheet, empty when no page had anything to put on it.
        const std::wstring big = L"3.4028234663852886e+38";
        // The numbers match what GetWorkSpaceElementStr gives sheet 1: layer 0 at the back, layer
        // 1 in front and 0 for the sheet itself. A change of the frame there has to be made here
        // too.
        m_package.WriteMain("<ls:workspace ls:workspace-name=\"Sheet 1\" sfa:ID=\"ls:workspace-0\">"
                            "<ls:page-info sfa:ID=\"ls:page-info-0\">");
        m_package.WriteMain(m_pInfoHelper->GetGeomtryStr(L"sf:geometry-" + Int(m_nGeometryId), big, big, big, big, L"0", L"0"));
        ++m_nGeometryId;  // taken by the sheet
        m_package.WriteMain(L"<sf:layers sfa:ID=\"sf:layers-0\">" +
                            m_pInfoHelper->GetBackGroundLayer(L"sf:layer-0", L"sf:type-0", L"sf:drawables-0", L"sf:guides-0"));
        m_package.WriteMain("<sf:layer sfa:ID=\"sf:layer-1\"> <sf:type sfa:ID=\"sf:type-1\"> "
                            "<sf:string sfa:string=\"LSWorkspaceForegroundLayer\"/></sf:type>"
                            "<sf:drawables sfa:ID=\"sf:drawables-1\">");
        for (const std::string& path : m_vecWorkspaceFiles) m_package.AppendFragment(path);
        if (m_vecWorkspaceFiles.empty()) m_package.WriteMain(EmptySheetElement());
        m_package.WriteMain("</sf:drawables><sf:guides sfa:ID=\"sf:guides-1\"/></sf:layer></sf:layers></ls:page-info>"
                            "<ls:workspace-style-ref sfa:IDREF=\"ls:workspace-style-1\"/>");
        m_package.WriteMain(L"<ls:z-order sfa:ID=\"ls:z-order-0\">" + m_strZOrder + L"</ls:z-order>");
        m_package.WriteMain(m_pInfoHelper->GetWorkSpaceIDWStr() + L"</ls:workspace>");
    }
    m_package.WriteMain(m_pStyleSheetHelper->GetDocumentEnd());
    m_package.CloseMain();
    const bool ok = m_package.Pack();
    // The list belongs to the package just packed and must not reach another one.
    m_vecWorkspaceFiles.clear();
    return ok;
}

}  // namespace nsNumbersWriter
