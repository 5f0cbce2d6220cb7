#include "PagesLib/PagesGenerate/PagesWriter.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>

#include "Common/CommonFunction.h"

using namespace nsPDFData;

namespace nsPagesWriter {

namespace {

bool FileExists(const std::wstring& path) {
    struct stat st;
    return ::stat(WideToUtf8(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

CPagesWriter::~CPagesWriter() { Close(); }

void CPagesWriter::FreeHelpers() {
    m_pTextHelper.reset();
    m_pStyleSheetHelper.reset();
    m_pInfoHelper.reset();
    m_pTableHelper = nullptr;
}

void CPagesWriter::Close() {
    FreeHelpers();
    m_package.Discard();
    m_nCharaSpool = m_nDrawablesSpool = m_nBodySpool = m_nAnonSpool = m_nTextBoxSpool = -1;
    m_heldFoot = SHeldFoot();
    m_pFootSection = m_pCarriedHead = nullptr;
}

void CPagesWriter::InitPagesConvert(int pageCount, EFileType, EWordOption, const std::wstring& outPath,
                                    const std::wstring&, const std::wstring& tempPath, GetStringWidthFunc measure,
                                    bool useTextBoxes, GetStringWidthFunc styledMeasure) {
    Close();  // a job stopped early left its helpers and folder
    m_pStyleSheetHelper = std::make_unique<CPageStyleSheetHelepr>();
    m_pInfoHelper = std::make_unique<CPageInfoHelper>();
    m_pTextHelper = std::make_unique<CPaegsTextHelper>(measure);
    m_pGetStringWidth = measure;
    m_pGetStyledWidth = styledMeasure;
    m_strDrawables.clear();
    m_strTextBoxes.clear();
    m_strLayoutStyles.clear();
    m_strCharaStyles.clear();
    m_strAnonStyles.clear();
    m_strTextBody.clear();
    m_strPageGroup.clear();
    m_strEmptyLineStyles = m_pStyleSheetHelper->GetEmptyLineStyleStr(10, L"paragraph-style-emptyspace");
    m_nShapeIndex = 1;
    m_bTableStyleWritten = m_bImageStyleWritten = m_bAfterTable = false;
    m_nSpaceStyleIndex = m_nPictureIndex = m_nTableIndex = 0;
    m_nLayoutStyleIndex = 23;
    m_vecBodyLayouts.clear();
    m_mapMarginLayouts.clear();
    m_bInBody = false;
    m_bInBodyColumns = false;
    m_fColumnGap = 0;
    m_nMaxOrder = 65535;
    m_fPageWidth = m_fSpacingCarry = 0;
    m_nPageCount = pageCount;
    m_nCurPage = 0;
    m_bFlowText = !useTextBoxes;
    m_strOutPath = outPath;
    if (m_package.Start(tempPath)) {
        m_nCharaSpool = m_package.OpenPackedSpool(L"chara.xml");
        m_nDrawablesSpool = m_package.OpenPackedSpool(L"drawables.xml");
        m_nBodySpool = m_package.OpenPackedSpool(L"body.xml");
        m_nAnonSpool = m_package.OpenPackedSpool(L"anon.xml");
        m_nTextBoxSpool = m_package.OpenSpool(L"page-text-boxes.xml");
    }
}

void CPagesWriter::WritePage(const CTextPage& page, int p) {
    if (!m_pTextHelper) return;
    // The paragraph held open at the foot of the page before goes on here,
    // or that page closes as it would have, before this page writes a part.
    const CTextLine* carried = m_heldFoot.held ? CarriedOn(page) : nullptr;
    if (m_heldFoot.held) ReleaseHeldFoot(carried != nullptr, carried ? RoomLinesAbove(*carried) : 0);
    m_nCurPage = p;
    m_pInfoHelper->SetMaxPageInfo(page.m_layout.siz.sx, page.m_layout.siz.sy);
    m_fPageWidth = m_bFlowText ? page.m_layout.siz.sx : 0;
    m_fPageRight = page.m_layout.siz.sx;
    m_fPageBottom = page.m_layout.siz.sy;
    int z = m_bFlowText ? -1 : 0;

    if (!page.m_lstImages.empty()) {
        CPagesImageHelper images;
        std::wstring text;
        for (const CImage* image : page.m_lstImages) {
            std::wstring source;
            utf8string_to_wstring(image->m_filePath, source);
            // A picture without its file is not written: a drawable naming a
            // missing file breaks the package.
            if (source.empty() || !FileExists(source)) continue;
            if (!m_bImageStyleWritten) {
                m_strLayoutStyles += m_pStyleSheetHelper->GetImageStyle();
                m_bImageStyleWritten = true;
            }
            const std::wstring name = L"picture-" + ConvertIntToWstring(m_nPictureIndex++, 10) + L".jpeg";
            m_package.CopyPicture(source, name);
            if (!m_bFlowText) {
                z = image->m_seqNum;
                if (z > m_nMaxOrder) m_nMaxOrder = z;
            }
            text += images.GetImageElement(image->m_layout.pos.x, image->m_layout.pos.y, image->m_width,
                                           image->m_height, image->m_layout.siz.sx, image->m_layout.siz.sy,
                                           L"image-style-1", name, z);
        }
        m_strDrawables += text;
    }

    if (!page.m_vecGraphics.empty()) {
        CPagesGraphicsHelper shapes;
        std::wstring text;
        for (const CGraphicsLine* shape : page.m_vecGraphics) {
            if (!shape || !shapes.IsShouldCreateGraphicObj(*shape)) continue;
            const std::wstring path = shapes.GetGraphicsPath(*shape);
            const CLineObject& s = *shape->m_vecLines.back();
            std::wstring styleId;
            m_strAnonStyles += m_pStyleSheetHelper->GetGraphicsStyle(
                s.m_width, static_cast<float>(s.m_color.r), static_cast<float>(s.m_color.g),
                static_cast<float>(s.m_color.b), static_cast<float>(shape->m_fillColor.r),
                static_cast<float>(shape->m_fillColor.g), static_cast<float>(shape->m_fillColor.b), s.m_dashType, styleId,
                m_nShapeIndex, shape->m_bFilled, s.m_bStroked);
            if (!m_bFlowText) {
                z = shape->m_seqNum;
                if (z > m_nMaxOrder) m_nMaxOrder = z;
            }
            const CLayout& box = shape->m_layout;
            text += m_pTextHelper->GetTextBoxElements(box.pos.x, box.pos.y, box.siz.sx, box.siz.sy, box.siz.sx,
                                                      box.siz.sy, L"", true, path, styleId, z, -1);
            ++m_nShapeIndex;
        }
        m_strDrawables += text;
    }

    std::wstring pageText;
    // Aslant text goes above the images and shapes, under the text boxes;
    // see GetPdfTextBox.
    if (!page.m_vecTextBoxes.empty()) GetPdfTextBox(page, true);
    // The images and shapes; the page's tables and later boxes gather in
    // m_strDrawables after them.
    std::wstring pictures;
    pictures.swap(m_strDrawables);
    // The body of a page that carries on the paragraph held open starts in it:
    // the room above is the room its lines are set below.
    bool beforeCarried = carried != nullptr;
    size_t footCut = std::wstring::npos;
    std::vector<SFootFurniture> footFurniture;
    if (!page.m_lstTexts.empty()) {
        const CTextBase* lastFlow = page.m_lstTexts.back();
        for (CTextBase* node : page.m_lstTexts) {
            CTextLine* flow = dynamic_cast<CTextLine*>(node);
            if (!flow) continue;
            const bool last = node == lastFlow;
            if (beforeCarried) {
                if (flow->m_bBlank) continue;
                m_pCarriedHead = carried;
                beforeCarried = false;
            }
            if (flow->m_bBlank) {
                if (m_bFlowText)
                    pageText += GetBlankSpaceStr(last, last, m_nPageCount, m_nCurPage, flow->m_lineSpacing, true, true);
            } else {
                // Only the page's last flow, a body of one block, ends in a
                // paragraph that may run on; never on the job's last page.
                m_pFootSection = nullptr;
                if (m_bFlowText && last && p != m_nPageCount && flow->m_lstChildren.size() == 1)
                    if (const CTextLine* block = dynamic_cast<const CTextLine*>(flow->m_lstChildren.front()))
                        for (CTextBase* child : block->m_lstChildren)
                            if (const CTextLine* s = dynamic_cast<const CTextLine*>(child); s && s->m_bRunsOnPage)
                                m_pFootSection = s;
                m_nFootCut = std::wstring::npos;
                m_vecFootFurniture.clear();
                const size_t base = pageText.size();
                pageText += GetPdfBlocks(flow, last, false);
                if (m_pFootSection && m_nFootCut != std::wstring::npos) {
                    footCut = base + m_nFootCut;
                    footFurniture = m_vecFootFurniture;
                    for (SFootFurniture& f : footFurniture) {
                        f.start += base;
                        f.end += base;
                    }
                }
                m_pFootSection = m_pCarriedHead = nullptr;
                m_nFootCut = std::wstring::npos;
            }
            if (m_strTextBoxes.size() >= kSpoolSlice) {
                m_package.AppendSpool(m_nTextBoxSpool, m_strTextBoxes);
                m_strTextBoxes.clear();
            }
        }
    }
    // Text boxes before the tables written among them, so the tables lie on top.
    m_package.AppendSpool(m_nTextBoxSpool, m_strTextBoxes);
    m_strTextBoxes.clear();
    if (pageText.empty()) pageText = GetBlankSpaceStr(true, true, m_nPageCount, m_nCurPage, 20, true, true);

    if (!page.m_vecTextBoxes.empty()) {
        if (m_nMaxOrder >= 65536) ++m_nMaxOrder;
        GetPdfTextBox(page, false);
    }

    // The page's body goes to its spool inside its section, not copied into it.
    std::wstring head, tail;
    const bool split = nsIWork::SplitWrapped(
        [&](const std::wstring& body) {
            std::wstring section;
            m_pTextHelper->AppendTextStoragePageStartElements(section, body, p - 1);
            return section;
        },
        head, tail);
    if (!split) footCut = std::wstring::npos;

    if (!pictures.empty() || m_package.SpoolHasData(m_nTextBoxSpool) || !m_strDrawables.empty()) {
        // The page group goes to the spool around the drawables, which are
        // not copied into it.
        std::wstring groupHead, groupTail;
        if (nsIWork::SplitWrapped(
                [&](const std::wstring& body) { return m_pTextHelper->GetPageGroupElements(p, body); }, groupHead,
                groupTail)) {
            m_package.AppendSpool(m_nDrawablesSpool, groupHead);
            m_package.AppendSpool(m_nDrawablesSpool, pictures);
            m_package.MoveSpool(m_nTextBoxSpool, m_nDrawablesSpool);
            m_package.AppendSpool(m_nDrawablesSpool, m_strDrawables);
            // The furniture below a paragraph that may run on joins the
            // page's group if it does.
            if (footCut != std::wstring::npos)
                m_heldFoot.groupTail = groupTail;
            else
                m_package.AppendSpool(m_nDrawablesSpool, groupTail);
        } else {
            footCut = std::wstring::npos;
            m_package.TakeSpool(m_nTextBoxSpool, pictures);
            pictures += m_strDrawables;
            m_pTextHelper->AppendPageGroupElements(m_strPageGroup, p, pictures);
            m_package.AppendSpool(m_nDrawablesSpool, m_strPageGroup);
            m_strPageGroup.clear();
        }
        m_strDrawables.clear();
    }
    if (split) {
        // A page that carries a paragraph on goes on in the section of the
        // page before; one whose paragraph may run on keeps its end back.
        if (!carried) m_package.AppendSpool(m_nBodySpool, head);
        if (footCut != std::wstring::npos) {
            m_package.AppendSpool(m_nBodySpool, pageText.substr(0, footCut));
            m_heldFoot.held = true;
            m_heldFoot.page = p;
            m_heldFoot.margin = m_fFootMargin;
            m_heldFoot.close = pageText.substr(footCut) + tail;
            m_heldFoot.furniture.clear();
            for (const SFootFurniture& f : footFurniture)
                m_heldFoot.furniture += FurnitureBox(pageText.substr(f.start, f.end - f.start), *f.section, f.margin);
            m_heldFoot.linesBelow = m_nFootLinesBelow;
        } else {
            m_package.AppendSpool(m_nBodySpool, pageText);
            m_package.AppendSpool(m_nBodySpool, tail);
        }
    } else {
        m_pTextHelper->AppendTextStoragePageStartElements(m_strTextBody, pageText, p - 1);
        m_package.AppendSpool(m_nBodySpool, m_strTextBody);
        m_strTextBody.clear();
    }
    m_package.AppendSpool(m_nCharaSpool, m_strCharaStyles);
    m_strCharaStyles.clear();
    m_package.AppendSpool(m_nAnonSpool, m_strAnonStyles);
    m_strAnonStyles.clear();
}

void CPagesWriter::ReleaseHeldFoot(bool joined, int linesAbove) {
    SHeldFoot held;
    std::swap(held, m_heldFoot);
    if (joined) {
        // The lines carried on follow the foot's last line once the room
        // below it and the room above them are past: the readers set the
        // shared section's text in one flow, a page's room at a time. A page
        // break in the paragraph would not do: LibreOffice's import sets it
        // after the paragraph, before the rest of the next page.
        std::wstring breaks;
        for (int k = 0; k < 1 + held.linesBelow + linesAbove; ++k) breaks += L"<sf:lnbr/>";
        m_package.AppendSpool(m_nBodySpool, breaks);
        if (!held.furniture.empty() && held.groupTail.empty()) {
            std::wstring group;
            m_pTextHelper->AppendPageGroupElements(group, held.page, held.furniture);
            m_package.AppendSpool(m_nDrawablesSpool, group);
        } else {
            m_package.AppendSpool(m_nDrawablesSpool, held.furniture);
        }
    } else {
        m_package.AppendSpool(m_nBodySpool, held.close);
    }
    m_package.AppendSpool(m_nDrawablesSpool, held.groupTail);
}

std::wstring CPagesWriter::GetBlankSpaceStr(bool s, bool b, int n, int p, float h, bool c1, bool c2) {
    // The height is cut to tenths of a point; the cut-off part is carried.
    const float x = h * 10;
    const int k = TruncToInt(x);
    m_fSpacingCarry += (x - static_cast<float>(k)) / 10;
    std::wstring xml;
    const std::wstring name = m_pStyleSheetHelper->GetEmptyLineStyleNameStr(static_cast<float>(k) / 10, xml);
    m_strEmptyLineStyles += xml;
    if (m_pCellRoom) m_pCellRoom->height += static_cast<float>(k) / 10;  // a cell's blank line takes its room
    return m_pTextHelper->GetParagraphElement(name, GetBrOrSectBrStr(s, b, n, p, c1, c2));
}

std::wstring CPagesWriter::GetBrOrSectBrStr(bool s, bool b, int n, int p, bool c1, bool c2) const {
    if (s && b && n != p) return L"<sf:sectbr />";
    if (b && !c1 && !c2) return L"<sf:contbr/>";
    return m_pTextHelper->GetBrElements();
}

bool CPagesWriter::WritePagesFile(const std::wstring&) {
    if (!m_pTextHelper || !m_package.Ok()) {
        m_package.Discard();
        return false;
    }
    if (m_heldFoot.held) ReleaseHeldFoot(false, 0);
    m_package.OpenMain(L"index.xml", m_strOutPath);
    m_package.WriteMain(m_pInfoHelper->GetDocumentStrLeakEndFlag());
    m_package.WriteMain(m_pInfoHelper->GetPublicationInfoStr());
    m_package.WriteMain(m_pInfoHelper->GetMaxPageInfoXmlStr());
    m_package.WriteMain(m_pStyleSheetHelper->GetPrototypesToAnonStyles());
    // The document-wide texts run to megabytes: each goes to the part as it
    // is, never joined into a copy first.
    m_package.WriteMain(m_strLayoutStyles);
    WriteBodyLayouts();
    m_package.AppendSpoolToMain(m_nAnonSpool);
    // The paragraph styles recorded during the job, widened to the widest
    // page in flowing layout, follow the graphic and table styles.
    WriteSectionStyles();
    m_package.WriteMain(m_strEmptyLineStyles);
    m_package.WriteMain(m_pStyleSheetHelper->GetTextBoxStyleStr());
    m_package.AppendSpoolToMain(m_nCharaSpool);
    m_package.WriteMain("</sf:anon-styles> </sl:stylesheet>");
    // The page groups go before the body: readers of the format drop the
    // drawables that come after it.
    if (m_package.SpoolHasData(m_nDrawablesSpool)) {
        m_package.WriteMain("<sl:drawables>");
        m_package.AppendSpoolToMain(m_nDrawablesSpool);
        m_package.WriteMain("</sl:drawables>");
    }
    m_package.WriteMain(m_pTextHelper->GetTextStorageStart(false));
    m_package.AppendSpoolToMain(m_nBodySpool);
    m_package.WriteMain(m_pTextHelper->GetTextStorageEnd());
    m_package.WriteMain("</sl:document>");
    m_package.CloseMain();
    const bool ok = m_package.Pack();
    m_nCharaSpool = m_nDrawablesSpool = m_nBodySpool = m_nAnonSpool = m_nTextBoxSpool = -1;
    return ok;
}

void CPagesWriter::WriteSectionStyles() {
    const float widest = m_pInfoHelper->GetMaxPageWidth();
    const size_t count = m_pStyleSheetHelper->SectionStyleCount();
    std::wstring slice;
    for (size_t i = 0; i < count; ++i) {
        m_pStyleSheetHelper->AppendSectionStyleStr(slice, widest, i, m_bFlowText);
        if (slice.size() >= 65536 || i + 1 == count) {
            m_package.WriteMain(slice);
            slice.clear();
        }
    }
}

std::wstring CPagesWriter::MarginLayoutId(float margin) {
    const long key = std::lround(margin * 100);
    auto at = m_mapMarginLayouts.find(key);
    if (at == m_mapMarginLayouts.end()) {
        SBodyLayout layout;
        layout.left = static_cast<float>(key) / 100;
        at = m_mapMarginLayouts.emplace(key, m_vecBodyLayouts.size()).first;
        m_vecBodyLayouts.push_back(std::move(layout));
    }
    return BodyLayoutId(at->second);
}

void CPagesWriter::WriteBodyLayouts() {
    // A page narrower than the widest keeps its columns where they stand:
    // the body is as wide as the widest page. A layout of one column leaves
    // that to its paragraphs' right indents, which are widened so.
    const float widest = m_pInfoHelper->GetMaxPageWidth();
    std::wstring slice;
    for (size_t i = 0; i < m_vecBodyLayouts.size(); ++i) {
        const SBodyLayout& layout = m_vecBodyLayouts[i];
        std::wstring columns;
        for (size_t k = 0; k < layout.widths.size(); ++k)
            columns += m_pStyleSheetHelper->GetColumnStr(static_cast<int>(k), 0, layout.widths[k], true);
        slice += m_pStyleSheetHelper->GetBodyLayoutStyleStr(
            BodyLayoutId(i), columns, layout.left,
            layout.right + (layout.widths.empty() ? 0.0f : std::max(0.0f, widest - layout.pageWidth)));
        if (slice.size() >= 65536 || i + 1 == m_vecBodyLayouts.size()) {
            m_package.WriteMain(slice);
            slice.clear();
        }
    }
}

}  // namespace nsPagesWriter
