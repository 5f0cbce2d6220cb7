#include "RtfLib/RTFWriter.h"

#include <algorithm>
#include <cmath>

#include "Common/CommonFunction.h"
#include "Common/JobStop.h"
#include "Common/PageFoot.h"

using namespace nsPDFData;

namespace {

const CTextLine* AsNode(const CTextBase* base) { return dynamic_cast<const CTextLine*>(base); }

// Whether a block's first paragraph is a table.
bool StartsWithTable(const CTextLine& block) {
    const CTextLine* first = block.m_lstChildren.empty() ? nullptr : AsNode(block.m_lstChildren.front());
    return first && !first->m_lstChildren.empty() && first->m_lstChildren.front()->m_type == CTextBase::emTable;
}

// Follows the end of the paragraph that may run on into the next page and
// that of the piece that carries one on, while the page is written; RTF
// text is ASCII, so the mark is no character of it.
const wchar_t kPageRunOnMark[] = L"\x01";

// The section flagged so in the sole block of flow, else null.
const CTextLine* FlaggedSection(const CTextLine* flow, bool CTextLine::*flag) {
    if (flow == nullptr || flow->m_bBlank || flow->m_lstChildren.size() != 1) return nullptr;
    const CTextLine* block = AsNode(flow->m_lstChildren.front());
    if (block == nullptr) return nullptr;
    for (const CTextBase* node : block->m_lstChildren) {
        const CTextLine* section = AsNode(node);
        if (section != nullptr && section->*flag) return section;
    }
    return nullptr;
}

// The page's first and last flows that are not blank room; the last only
// when no other flow follows it.
const CTextLine* FirstTextFlow(const CTextPage& page) {
    for (const CTextBase* base : page.m_lstTexts) {
        const CTextLine* flow = AsNode(base);
        if (flow != nullptr && !flow->m_bBlank) return flow;
    }
    return nullptr;
}
const CTextLine* LastTextFlow(const CTextPage& page) {
    return page.m_lstTexts.empty() ? nullptr : AsNode(page.m_lstTexts.back());
}

// The left margin for a page whose drop capital's paragraph can be set
// whole: the indent of the lines below the initial. LibreOffice adds a
// paragraph's left indent again beside a frame its text wraps round, and
// reads a page's margin from its sections alike, not one section's; so the
// page's sections stand at that margin and its paragraphs' indents are
// measured from it. 0 for any other page, and for one with columns or
// tables, which stand from the paper's edge.
float DropCapMargin(const CTextPage& page) {
    float margin = 0, leftmost = 0;
    bool any = false;
    for (const CTextBase* f : page.m_lstTexts) {
        const CTextLine* flow = AsNode(f);
        if (!flow || flow->m_bBlank) continue;
        if (flow->m_lstChildren.size() > 1) return 0;
        for (const CTextBase* b : flow->m_lstChildren) {
            const CTextLine* block = AsNode(b);
            if (!block || b->m_type == CTextBase::emTable) return 0;
            for (auto it = block->m_lstChildren.begin(); it != block->m_lstChildren.end(); ++it) {
                if ((*it)->m_type == CTextBase::emTable) return 0;
                const CTextLine* section = AsNode(*it);
                if (!section || section->m_bBlank) continue;
                for (const CTextBase* child : section->m_lstChildren)
                    if (child->m_type == CTextBase::emTable) return 0;
                const float left = section->m_leftIndent + std::min(0.0f, section->m_firstIndent);
                leftmost = any ? std::min(leftmost, left) : left;
                any = true;
                const auto next = std::next(it);
                const CTextLine* below = next == block->m_lstChildren.end() ? nullptr : BelowInitial(section, *next);
                if (below && margin == 0) margin = below->m_leftIndent;
            }
        }
    }
    return margin > 0 && leftmost >= margin - 0.5f ? margin : 0;
}

}  // namespace

void CRTFWriter::ReleaseHelpers() {
    m_pRTFConvert.reset();
    m_pRTFCreate.reset();
    m_pRTFGraphics.reset();
    m_pRTFImage.reset();
    m_pRTFTextHelper.reset();
    m_pRTFTable.reset();
}

RTFCreate& CRTFWriter::Create() {
    if (!m_pRTFCreate) m_pRTFCreate.reset(new RTFCreate());
    return *m_pRTFCreate;
}

void CRTFWriter::initConvert(int, EWordOption, const std::wstring& outputPath, const std::wstring&,
                             const std::wstring&, GetStringWidthFunc callback) {
    ReleaseHelpers();
    m_strDocument.clear();
    m_pRTFConvert.reset(new RTFConvert());
    m_pRTFConvert->SetConvertFileName(outputPath);
    m_pGetStringWidth = callback;
    m_pageWidth = 0;
    m_pageIndex = 0;
    m_bMultiColumns = false;
    m_bFootHeld = false;
    m_heldOpen.clear();
    m_heldClose.clear();
    m_heldFrame.clear();
}

bool CRTFWriter::writeRTFFile(const std::wstring&) {
    bool ok = false;
    if (m_pRTFConvert && m_bFootHeld) m_pRTFConvert->SetContentStr(m_heldOpen + m_heldClose);
    m_bFootHeld = false;
    if (m_pRTFConvert) {
        ok = m_pRTFConvert->WriteInFile();
        m_strDocument = m_pRTFConvert->CombineRTFStr();
    }
    ReleaseHelpers();
    return ok;
}

std::wstring CRTFWriter::FurnitureFrame(const CTextLine& flow, const CTextLine& at, bool after, float pageWidth,
                                        int z) {
    std::vector<const CTextLine*> furniture;
    bool past = false;
    for (const CTextBase* node : AsNode(flow.m_lstChildren.front())->m_lstChildren) {
        const CTextLine* section = AsNode(node);
        if (section == &at) {
            if (!after) break;
            past = true;
        } else if (section != nullptr && !section->m_bBlank && !section->m_lstChildren.empty() && past == after) {
            furniture.push_back(section);
        }
    }
    if (furniture.empty()) return std::wstring();
    std::wstring content;
    for (const CTextLine* section : furniture) content += GetPdfTextLinesStr(*section, false, true, true);
    const float top = furniture.front()->m_layout.pos.y;
    const float bottom = furniture.back()->m_layout.pos.y + furniture.back()->m_layout.siz.sy;
    if (!m_pRTFGraphics) m_pRTFGraphics.reset(new RTFGraphics());
    // The room a frame gives its text, as the Word writer's boxes give it.
    return m_pRTFGraphics->GetImageFrameStr(0, top, pageWidth, top + (bottom - top) * 1.1f, content, false, 0, z);
}

bool CRTFWriter::HasSamePageInfo(const CTextPage& page, int pageNo) {
    bool found = false;
    m_pRTFConvert->GetPaperInfoInTblIndex(page.m_layout.siz.sx, page.m_layout.siz.sy, found);
    if (pageNo == 1) m_pRTFConvert->SetPagerInfoStr(Create().CreatePaperInfoStr(page.m_layout.siz.sx, page.m_layout.siz.sy));
    return found;
}

int CRTFWriter::GetFontTblIndex(const CTextWord& word) {
    bool found = false;
    const int index = m_pRTFConvert->GetFontNamesIndex(word.m_font.m_familyName, found);
    if (!found) m_pRTFConvert->SetFontTableStr(Create().CreateFontTableStr(index, word.m_font.m_familyName));
    return index;
}

int CRTFWriter::GetColorTblIndex(double r, double g, double b, bool scale) {
    bool found = false;
    const int index = m_pRTFConvert->GetColorInTblIndex(r, g, b, found, scale);
    if (!found) m_pRTFConvert->SetColorTableStr(Create().CreateColorTableStr(r, g, b, scale));
    return index;
}

std::wstring CRTFWriter::GetTextWordStr(const CTextWord& word, int wordCount) {
    const CFont& font = word.m_font;
    RTFRunInput run;
    run.fontNo = GetFontTblIndex(word);
    run.colorPos = GetColorTblIndex(word.m_color.r, word.m_color.g, word.m_color.b, true);
    std::string escaped;
    RTFTextHelper::TranslateRtfText(word.m_text, escaped);
    run.text.assign(escaped.begin(), escaped.end());
    const int highlight = GetColorTblIndex(word.m_highlightColor.r, word.m_highlightColor.g,
                                           word.m_highlightColor.b, false);
    const int underline = GetColorTblIndex(font.m_underlineColor.r, font.m_underlineColor.g,
                                           font.m_underlineColor.b, false);
    run.fontSize = font.m_size;
    run.bold = font.m_bBold;
    run.italic = font.m_bItalic;
    run.smallCaps = font.m_bSmallCaps;
    run.underline = font.m_bUnderline;
    run.strike = font.m_bStrike;
    // RTF's outline has no colour of its own: text only stroked is an
    // outline in its stroke colour (the word's), and text filled and outlined
    // in another colour keeps its fill.
    run.outline = font.Extras().m_outline == 1;
    run.rightToLeft = word.m_bRightToLeft;
    run.linkType = word.m_hyperLink.m_linkType;
    run.link = run.linkType == 1 || run.linkType == 2 || run.linkType == 3;
    run.linkTarget = word.m_hyperLink.m_target;
    run.wordCount = wordCount;
    run.underlineType = font.m_underlineType;
    run.underlineColorNo = underline + 1;
    run.strikeType = font.m_strikeType;
    run.highlight = word.m_bHighlight;
    run.highlightColorNo = highlight + 1;
    run.spaceCount = word.m_spaceCount;
    run.tabPos = word.m_tabPos > 0 ? std::max(0.01f, word.m_tabPos - m_margin) : word.m_tabPos;
    run.tabKind = word.m_tabKind;
    // The letters' and blanks' spacing as a scale where it can be:
    // LibreOffice spaces no run's last character, so no blank alone (see
    // m_letterScale and m_blankScale).
    run.scale = word.m_letterScale > 0 ? word.m_letterScale : word.m_scale;
    run.spaceScale = word.m_blankScale > 0 ? word.m_blankScale : word.m_spaceScale;
    run.charSpacing = word.m_letterScale > 0 ? 0 : word.m_charSpacing;
    run.spaceSpacing = word.m_blankScale > 0 ? 0 : word.m_spaceSpacing;
    run.script = word.m_script;
    run.scriptSize = word.m_scriptSize;
    run.shiftHalfPoints = static_cast<int>(std::lround(word.m_baselineShift * 2));
    return Create().CreateTextStr(run);
}

std::wstring CRTFWriter::GetPdfCurrentLineStr(const CTextLine& line) {
    // A leader's dots are drawn by the tab stop before them.
    auto written = [](const CTextBase* b) {
        const auto* word = dynamic_cast<const CTextWord*>(b);
        return word != nullptr && !word->m_bLeaderDots ? word : nullptr;
    };
    int count = 0;
    for (const CTextBase* b : line.m_lstTextWords)
        if (written(b)) ++count;
    std::wstring s;
    for (const CTextBase* b : line.m_lstTextWords) {
        if (StopRequested()) break;  // the job was cancelled
        if (const CTextWord* word = written(b)) s += GetTextWordStr(*word, count);
    }
    Create().RealseStructTextAttri();
    return s;
}

// A right-to-left paragraph's stops are measured from the right margin
// (margin is then the right one), where its lines start.
std::wstring CRTFWriter::GetRightTabStopsStr(const CTextLine& paragraph, float margin) {
    std::wstring s;
    const float rightLimit = paragraph.m_layout.pos.x + paragraph.m_layout.siz.sx + paragraph.m_rightIndent;
    for (const CTextBase* child : paragraph.m_lstChildren) {
        const CTextLine* line = child->m_type == CTextBase::emTable ? nullptr : AsNode(child);
        if (!line) continue;
        for (const CTextBase* b : line->m_lstTextWords) {
            const auto* word = dynamic_cast<const CTextWord*>(b);
            if (!word || word->m_bLeaderDots || word->m_spaceCount >= 0 || word->m_tabKind == tkLeft) continue;
            const float position = paragraph.m_bRightToLeft ? rightLimit - word->m_tabPos : word->m_tabPos;
            s += RTFCreate::CreateTabStopStr(std::max(0.01f, position - margin), word->m_tabKind);
        }
    }
    return s;
}

std::wstring CRTFWriter::GetPdfTextLinesStr(const CTextLine& paragraph, bool inTable, bool isLast,
                                            bool relativeTables, bool opens, bool closes,
                                            const CTextLine* properties) {
    // A paragraph takes the properties in force at its end: the piece that
    // carries one on after a column break sets none of its own.
    std::wstring s;
    if (opens) {
        const CTextLine& p = properties ? *properties : paragraph;
        float left = p.m_leftIndent - m_margin, right = p.m_rightIndent - m_marginRight;
        // A right-to-left paragraph's \\li is where its lines start, on the
        // right, and it is aligned there; a paragraph of one line may run on
        // to the left margin, as a left-to-right one to the right margin.
        if (paragraph.m_bRightToLeft) {
            left = p.m_rightIndent - m_marginRight;
            right = p.m_lstChildren.size() == 1 ? 0 : p.m_leftIndent - m_margin;
        }
        s = Create().CreateParagraphInfoStrWithoutEndParFlag(p.m_spaceBefore, p.m_spaceAfter, left, right,
                                                             p.m_firstIndent, p.m_lineSpacing, p.m_lineMode, inTable);
        if (paragraph.m_bRightToLeft) s += L"\\qr\\rtlpar";
        // A heading goes to the page of what it heads.
        if (paragraph.m_bKeepNext) s += L"\\keepn";
        s += GetRightTabStopsStr(paragraph, paragraph.m_bRightToLeft ? m_marginRight : m_margin);
    }
    const auto& children = paragraph.m_lstChildren;
    for (auto it = children.begin(); it != children.end(); ++it) {
        const CTextBase* child = *it;
        if (child->m_type == CTextBase::emTable) {
            if (const auto* table = dynamic_cast<const CLogicTable*>(child)) {
                const float x = relativeTables ? table->m_layout.pos.x : 0;
                const float y = relativeTables ? table->m_layout.pos.y : 0;
                s += GetPDFTextTableStr(*table, relativeTables, x, y);
                // The paragraph after a table may end the section: it takes
                // 1 pt of the page, not a line.
                s += inTable ? std::wstring(L"\\pard")
                             : RTFCreate::CreateMarkParagraphStr(nsPageFoot::kSectionMarkRoom);
            }
            continue;
        }
        const CTextLine* line = AsNode(child);
        if (!line) continue;
        s += GetPdfCurrentLineStr(*line);
        const bool lastChild = std::next(it) == children.end();
        if (inTable ? !isLast : lastChild && closes) s = Create().CreateParagraphInfoEndFlagWithParaStr(s);
    }
    return s;
}

std::wstring CRTFWriter::GetPdfTextSectionsStr(const CTextLine& node, bool inTable, bool relativeTables,
                                               bool continuesBefore, bool runsOnAfter) {
    std::wstring s;
    const auto& children = node.m_lstChildren;
    // The sections before the one that carries a paragraph on from the page
    // before are the page's furniture, written apart.
    auto start = m_pHead != nullptr ? std::find(children.begin(), children.end(), m_pHead) : children.end();
    if (start == children.end()) start = children.begin();
    for (auto it = start; it != children.end(); ++it) {
        const CTextLine* child = AsNode(*it);
        if (!child) continue;
        if (child == m_pHead) {
            s += GetPdfTextLinesStr(*child, inTable, std::next(it) == children.end(), relativeTables, false, true);
            s += kPageRunOnMark;
            continue;
        }
        const bool opens = !(continuesBefore && it == children.begin());
        const bool closes = !(runsOnAfter && std::next(it) == children.end());
        const CTextLine* below =
            m_margin > 0 && std::next(it) != children.end() ? BelowInitial(child, *std::next(it)) : nullptr;
        if (below) {
            // The lines beside the initial and those below it are one
            // paragraph, in the properties of those below, wrapped round the
            // initial's frame.
            ++it;
            s += GetPdfTextLinesStr(*child, inTable, false, relativeTables, opens, false, below);
            s += GetPdfTextLinesStr(*below, inTable, std::next(it) == children.end(), relativeTables, false,
                                    !(runsOnAfter && std::next(it) == children.end()));
            continue;
        }
        if (!child->m_bBlank && (!opens || !closes)) {
            s += GetPdfTextLinesStr(*child, inTable, std::next(it) == children.end(), relativeTables, opens, closes);
        } else if (child->m_bBlank) {
            // The room below a heading goes with it.
            s += Create().CreateParagraphInfoStrWithoutEndParFlag(
                     child->m_spaceBefore, child->m_spaceAfter, std::max(0.0f, child->m_leftIndent - m_margin),
                     child->m_rightIndent - m_marginRight, child->m_firstIndent, child->m_lineSpacing,
                     child->m_lineMode, inTable) +
                 (child->m_bKeepNext ? L"\\keepn\\par" : L"\\par");
        } else {
            s += GetPdfTextLinesStr(*child, inTable, std::next(it) == children.end(), relativeTables);
            if (child == m_pFoot) s += kPageRunOnMark;
        }
    }
    return s;
}

std::wstring CRTFWriter::GetPDFTextTableStr(const CLogicTable& table, bool relative, float x, float) {
    // A grid without two row and two column positions has no cell.
    if (table.m_vecRowPos.size() < 2 || table.m_vecColPos.size() < 2) return L"\\pard";
    // A table of the flow that reaches the page's foot leaves room there for
    // the paragraphs around it and its bottom border; one in a frame stands
    // where the frame does.
    float footBorder = 0;
    for (const CLogicUnitCell* cell : table.m_vecCells) {
        if (cell && cell->m_lastRow + 1 >= static_cast<int>(table.m_vecRowPos.size()) &&
            cell->m_border.m_color[3].a != 0)
            footBorder = std::max(footBorder, cell->m_border.m_width[3]);
    }
    const std::vector<float> rows =
        relative ? table.m_vecRowPos : nsPageFoot::RowsOnPage(table.m_vecRowPos, m_pageHeight, footBorder);
    m_pRTFTable.reset(new RTFTable());
    m_pRTFTable->GetTableAllRowsStr(table, rows, relative);
    for (const CLogicUnitCell* cell : table.m_vecCells) {
        if (!cell) continue;
        const CUnitCellBorderAttributes& b = cell->m_border;
        const int left = GetColorTblIndex(b.m_color[0].r, b.m_color[0].g, b.m_color[0].b, false);
        const int top = GetColorTblIndex(b.m_color[2].r, b.m_color[2].g, b.m_color[2].b, false);
        const int right = GetColorTblIndex(b.m_color[1].r, b.m_color[1].g, b.m_color[1].b, false);
        const int bottom = GetColorTblIndex(b.m_color[3].r, b.m_color[3].g, b.m_color[3].b, false);
        const CColor& f = cell->m_fill.m_color;
        const int fill = GetColorTblIndex(f.r, f.g, f.b, false);
        std::wstring text;
        if (const CTextLine* content = AsNode(cell->m_pContent)) text = GetPdfTextSectionsStr(*content, true, relative);
        m_pRTFTable->GetLogicCellStr(*cell, rows, table.m_vecColPos, table.m_layout.pos.x, text,
                                     left + 1, top + 1, right + 1, bottom + 1, f.a, fill + 1, x);
    }
    std::wstring s = m_pRTFTable->GetTableStr(static_cast<int>(table.m_vecColPos.size()) - 1) + L"\\pard";
    m_pRTFTable.reset();
    return s;
}

std::wstring CRTFWriter::GetPdfTextBlocksStr(const CTextLine& flow) {
    std::vector<const CTextLine*> blocks;
    for (const CTextBase* b : flow.m_lstChildren)
        if (const CTextLine* block = AsNode(b)) blocks.push_back(block);
    const int count = static_cast<int>(blocks.size());
    std::wstring s = RTFTextHelper::GetResetColumnAttributeStr(m_pageIndex, count, m_bMultiColumns, m_pageWidth);
    std::wstring cols;
    m_bMultiColumns = RTFTextHelper::HasMultiColumns(count, cols);
    std::wstring text;
    // Columns set around their text stand inside section margins: the
    // page's, which its section has taken, or their own.
    const std::pair<float, float> margins = FlowColumnMargins(flow, m_pageWidth);
    const bool pageMargins = m_pageMargins.first > 0 || m_pageMargins.second > 0;
    if (m_bMultiColumns && !pageMargins && (margins.first > 0 || margins.second > 0))
        cols += L"\\marglsxn" + ConvertIntToWstring(POUNDS_TO_T(margins.first), 10) + L"\\margrsxn" +
                ConvertIntToWstring(POUNDS_TO_T(margins.second), 10);
    float prevRight = 0;
    for (int j = 0; j < count; ++j) {
        const CTextLine& block = *blocks[static_cast<size_t>(j)];
        // LibreOffice sets a paragraph of the default line before a table
        // that starts a section, and the table a line lower; a paragraph of
        // the room the table leaves above it takes that place.
        if (j == 0 && m_pHead == nullptr && StartsWithTable(block))
            text += RTFCreate::CreateMarkParagraphStr(nsPageFoot::kPageAnchorRoom) + L"\\par";
        if (m_bMultiColumns)
            cols += Create().CreateColumnsStr(j + 1, block.m_layout.siz.sx, true, block.m_layout.pos.x - prevRight);
        text += GetPdfTextSectionsStr(block, false, false, j > 0 && RunsOnInto(*blocks[j - 1], block),
                                      j + 1 < count && RunsOnInto(block, *blocks[static_cast<size_t>(j) + 1]));
        if (m_bMultiColumns && j + 1 < count) text += L"\\column";
        prevRight = block.m_layout.pos.x + block.m_layout.siz.sx;
    }
    return s + cols + text;
}

std::wstring CRTFWriter::GetPdfTextFlowsStr(const CTextPage& page, bool, int pageNo) {
    std::wstring s;
    bool firstFlow = true;
    // A page that carries a paragraph on starts inside it, in its section:
    // the blank room above its body and the body's section break go.
    bool before = m_pHead != nullptr;
    for (const CTextBase* base : page.m_lstTexts) {
        const CTextLine* flow = AsNode(base);
        if (!flow) continue;
        if (before) {
            if (flow->m_bBlank) continue;
            before = false;
            firstFlow = false;
            s += GetPdfTextBlocksStr(*flow);
            continue;
        }
        std::wstring head = firstFlow
                                ? Create().CreateSectStr(false, pageNo, page.m_layout.siz.sx, page.m_layout.siz.sy)
                                : std::wstring(L"\\sect\\sectd\\sbknone");
        // The margin goes with the section's own properties, before the
        // page's shapes, which follow its break. On a page whose columns
        // stand at their text every section takes the page's margins, and
        // a flow of one column, measured from the page's edges, has its
        // indents taken from them.
        if (m_pageMargins.first > 0 || m_pageMargins.second > 0) {
            head.insert(head.find(L"\\sectd") + 6,
                        L"\\marglsxn" + ConvertIntToWstring(POUNDS_TO_T(m_pageMargins.first), 10) + L"\\margrsxn" +
                            ConvertIntToWstring(POUNDS_TO_T(m_pageMargins.second), 10));
            m_margin = flow->m_bColumnsAtText ? 0 : m_pageMargins.first;
            m_marginRight = flow->m_bColumnsAtText ? 0 : m_pageMargins.second;
        } else if (m_margin > 0) {
            head.insert(head.find(L"\\sectd") + 6, L"\\marglsxn" + ConvertIntToWstring(POUNDS_TO_T(m_margin), 10));
        }
        s += head;
        firstFlow = false;
        if (flow->m_bBlank)
            s += Create().CreateEmptyLineStr(flow->m_spaceBefore, flow->m_spaceAfter,
                                             std::max(0.0f, flow->m_leftIndent - m_margin),
                                             flow->m_rightIndent - m_marginRight,
                                             flow->m_firstIndent, flow->m_lineSpacing, flow->m_lineMode, false);
        else
            s += GetPdfTextBlocksStr(*flow);
    }
    return s;
}

void CRTFWriter::writePage(const CTextPage& page, int pageNo) {
    if (!m_pRTFConvert) return;
    std::wstring body, shapes, pictures, boxes;
    if (!m_pRTFTextHelper) m_pRTFTextHelper.reset(new RTFTextHelper());
    m_pageWidth = page.m_layout.siz.sx;
    m_pageHeight = page.m_layout.siz.sy;
    m_pageIndex = pageNo;
    const bool known = HasSamePageInfo(page, pageNo);

    if (!page.m_vecGraphics.empty()) {
        if (!m_pRTFGraphics) m_pRTFGraphics.reset(new RTFGraphics());
        shapes = m_pRTFGraphics->GetPageGraphicsElements(page.m_vecGraphics);
    }

    int n = static_cast<int>(page.m_vecGraphics.size());
    if (!page.m_lstImages.empty()) {
        if (!m_pRTFImage) m_pRTFImage.reset(new RTFImage());
        if (!m_pRTFGraphics) m_pRTFGraphics.reset(new RTFGraphics());
        for (const CImage* image : page.m_lstImages) {
            // Only JPEG data can be embedded as a JPEG picture.
            if (!image || !HasJpeg(*image)) continue;
            const CLayout& r = image->m_layout;
            pictures += m_pRTFGraphics->GetImageFrameStr(r.pos.x, r.pos.y, r.pos.x + r.siz.sx, r.pos.y + r.siz.sy,
                                                         m_pRTFImage->GetImageObject(image), false, 0, n);
            ++n;
        }
    }

    const float margin = DropCapMargin(page);
    const std::vector<const CTextBox*> initials = margin > 0 ? DropCapBoxes(page) : std::vector<const CTextBox*>();
    if (!page.m_vecTextBoxes.empty()) {
        if (!m_pRTFGraphics) m_pRTFGraphics.reset(new RTFGraphics());
        for (size_t i = 0; i < page.m_vecTextBoxes.size(); ++i) {
            const CTextBox* box = page.m_vecTextBoxes[i];
            if (!box) continue;
            float theta = 0;
            getMatrixRotateValue(box->m_matrix, theta);
            bool rotated = false;
            int angle = 0;
            if (theta > 0) {
                rotated = true;
                angle = 360 - TruncToInt(theta / 6.2831855f * 360.0f);
            }
            std::wstring content;
            const CTextLine* text = AsNode(box->m_pText);
            if (text && text->m_type == CTextBase::emBlock) content = GetPdfTextSectionsStr(*text, false, true);
            const CLayout& r = box->m_layout;
            if (IsSlantedMatrix(box->m_matrix)) {
                // Aslant text (a watermark) stands turned where the page has
                // it, behind the text when painted before it.
                boxes += m_pRTFGraphics->GetTurnedFrameStr(r, content, ClockwiseTurnDegrees(box->m_matrix),
                                                           StandsBehindText(*box, page), n + static_cast<int>(i));
                continue;
            }
            const bool initial = std::find(initials.begin(), initials.end(), box) != initials.end();
            boxes += m_pRTFGraphics->GetImageFrameStr(r.pos.x, r.pos.y, r.pos.x + r.siz.sx, r.pos.y + r.siz.sy,
                                                      content, rotated, angle, n + static_cast<int>(i), initial);
        }
    }

    // Page jumps land on this bookmark, at the top of the page.
    const std::wstring bookmark = RTFCreate::CreatePageBookmarkStr(pageNo);
    const int furnitureZ = n + static_cast<int>(page.m_vecTextBoxes.size());
    // The paragraph held open at the foot of the page before goes on here,
    // after the page's break, or that page closes as it would have.
    m_pHead = nullptr;
    if (m_bFootHeld) {
        m_pHead = m_margin == 0 && margin == 0 ? FlaggedSection(FirstTextFlow(page), &CTextLine::m_bContinuesPage)
                                               : nullptr;
        if (m_pHead != nullptr) {
            m_heldOpen.insert(m_heldFrameAt, m_heldFrame);
            // The lines carried on start at the page's top, below empty
            // lines for the room the page has above them.
            std::wstring room;
            for (int k = RoomLinesAbove(*m_pHead); k > 0; --k) room += L"\\line";
            m_pRTFConvert->SetContentStr(m_heldOpen + L"\\page" + room + L" ");
        } else {
            m_pRTFConvert->SetContentStr(m_heldOpen + m_heldClose);
        }
        m_bFootHeld = false;
    }
    m_pFoot = margin == 0 ? FlaggedSection(LastTextFlow(page), &CTextLine::m_bRunsOnPage) : nullptr;
    if (m_pFoot == m_pHead) m_pFoot = nullptr;
    size_t frameAt = std::wstring::npos;
    if (!page.m_lstTexts.empty()) {
        std::vector<const CTextLine*> flows;
        for (const CTextBase* base : page.m_lstTexts)
            if (const CTextLine* flow = AsNode(base)) flows.push_back(flow);
        m_pageMargins = PageSectionMargins(flows, m_pageWidth);
        m_margin = m_pageMargins.first > 0 || m_pageMargins.second > 0 ? 0 : margin;
        body = GetPdfTextFlowsStr(page, known, pageNo);
        m_margin = 0;
        m_marginRight = 0;
        m_pageMargins = {0, 0};
        const std::wstring mark = pageNo == 1 ? L"\\sbknone" : L"\\sbkpage";
        const size_t headEnd = m_pHead != nullptr ? body.find(kPageRunOnMark) : std::wstring::npos;
        if (headEnd != std::wstring::npos) {
            // The page's shapes, its furniture above the paragraph carried on
            // and its bookmark stand after that paragraph, on this page.
            body.erase(headEnd, 1);
            const std::wstring furniture =
                FurnitureFrame(*FirstTextFlow(page), *m_pHead, false, page.m_layout.siz.sx, furnitureZ);
            body.insert(headEnd, shapes + pictures + boxes + furniture + bookmark);
            frameAt = headEnd + shapes.size() + pictures.size() + boxes.size() + furniture.size() + bookmark.size();
        } else {
            const size_t at = body.find(mark);
            if (at != std::wstring::npos) {
                body.insert(at + mark.size(), shapes + pictures + boxes + bookmark);
                frameAt = at + mark.size() + shapes.size() + pictures.size() + boxes.size() + bookmark.size();
            }
        }
    } else {
        body = Create().CreateSectStr(false, pageNo, page.m_layout.siz.sx, page.m_layout.siz.sy);
        if (page.m_vecGraphics.empty() && page.m_lstImages.empty() && page.m_vecTextBoxes.empty())
            body += bookmark + L"\\pard\\par";
        else
            body += shapes + pictures + boxes + bookmark;
    }
    const size_t footEnd = m_pFoot != nullptr ? body.find(kPageRunOnMark) : std::wstring::npos;
    const size_t parLength = 4;  // "\par", which ends the foot
    if (footEnd != std::wstring::npos && frameAt != std::wstring::npos && frameAt + parLength <= footEnd) {
        body.erase(footEnd, 1);
        m_heldOpen.assign(body, 0, footEnd - parLength);
        m_heldClose.assign(body, footEnd - parLength, std::wstring::npos);
        m_heldFrame = FurnitureFrame(*LastTextFlow(page), *m_pFoot, true, page.m_layout.siz.sx, furnitureZ);
        m_heldFrameAt = frameAt;
        m_bFootHeld = true;
    } else {
        if (footEnd != std::wstring::npos) body.erase(footEnd, 1);
        m_pRTFConvert->SetContentStr(body);
    }
    m_pHead = nullptr;
    m_pFoot = nullptr;
    m_pRTFCreate.reset();
}
