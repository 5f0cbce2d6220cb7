#include "DocxLib/DocxGenerate/SectionWriter.h"

#include <algorithm>
#include <cmath>

#include "Common/CommonFunction.h"
#include "Common/JobStop.h"
#include "Common/PartSpill.h"
#include "DocxLib/DocxGenerate/BlockWriter.h"
#include "DocxLib/DocxGenerate/DocxTable.h"
#include "DocxLib/DocxGenerate/WordWriter.h"

using namespace nsPDFData;

namespace nsDocxWriter {

std::pair<float, float> CSectionWriter::m_pageMarginStart(0, 0);
std::pair<float, float> CSectionWriter::m_pageMarginEnd(0, 0);
std::pair<float, float> CSectionWriter::m_textMarginStart(0, 0);
std::pair<float, float> CSectionWriter::m_textMarginEnd(0, 0);

namespace {

// The page's margins and the shift of the flow being written (see the
// header), one pair for each thread.
thread_local std::pair<float, float> tl_pageMargins(0, 0);
thread_local std::pair<float, float> tl_indentShift(0, 0);
thread_local float tl_pageHeight = 0;

using nsPageFoot::kSectionMarkRoom;

std::wstring Twips(float points) { return ConvertIntToWstring(POUNDS_TO_T(points), 10); }

// --- Section properties -------------------------------------------------------

std::wstring WriteType(bool continuous) { return continuous ? L"\n\t\t\t\t<w:type w:val=\"continuous\"/>" : L""; }

std::wstring WritePgSz(const CSize& pageSize) {
    return L"\n\t\t\t\t\t<w:pgSz w:w=\"" + Twips(pageSize.sx) + L"\" w:h=\"" + Twips(pageSize.sy) + L"\"/>";
}

std::wstring WritePgMar(float left, float right = 0) {
    return L"\n\t\t\t\t\t<w:pgMar w:header=\"0\" w:footer=\"0\" w:top=\"0\" w:bottom=\"0\" w:left=\"" + Twips(left) +
           L"\" w:right=\"" + Twips(right) + L"\"/>";
}

// One column per block, each as wide as its block, the gap to the next block
// as its space (negative where blocks overlap); the last has no space.
std::wstring WriteCols(const CTextLine& flow) {
    const size_t n = flow.m_lstChildren.size();
    if (n < 2) return std::wstring();
    std::vector<CLayout> blocks;
    for (const CTextBase* block : flow.m_lstChildren) blocks.push_back(block->m_layout);
    std::wstring cols;
    for (size_t i = 0; i + 1 < n; ++i) {
        const float gap = blocks[i + 1].pos.x - (blocks[i].pos.x + blocks[i].siz.sx);
        cols += L"\n\t\t\t\t\t<w:col w:w=\"" + Twips(blocks[i].siz.sx) + L"\" w:space=\"" + Twips(gap) + L"\"/>";
    }
    cols += L"<w:col w:w=\"" + Twips(blocks[n - 1].siz.sx) + L"\"/>";
    return L"\n\t\t\t\t<w:cols w:num=\"" + ConvertIntToWstring(static_cast<long>(n), 10) +
           L"\" w:equalWidth=\"0\">" + cols + L"\n\t\t\t\t</w:cols>";
}

// A section with no margins of its own takes the page's.
std::wstring AssembleSectPr(const CSize& pageSize, bool continuous, float left, const std::wstring& cols,
                           float right = 0) {
    if (tl_pageMargins.first > 0 || tl_pageMargins.second > 0) {
        left = tl_pageMargins.first;
        right = tl_pageMargins.second;
    }
    return L"\n\t\t\t<w:sectPr>" + WriteType(continuous) + WritePgSz(pageSize) + WritePgMar(left, right) + cols +
           L"\n\t\t\t</w:sectPr>";
}


std::wstring InParagraph(const std::wstring& sectPr) {
    return L"\n\t<w:p>\n\t\t<w:pPr>\n\t\t\t<w:spacing w:before=\"0\" w:after=\"0\" w:line=\"" + Twips(kSectionMarkRoom) +
           L"\" w:lineRule=\"exact\"/>" + sectPr + L"\n\t\t</w:pPr>\n\t</w:p>";
}

// A heading, and the room below it, goes to the page of what it heads.
const wchar_t kKeepNext[] = L"\n\t\t\t<w:keepNext/>";

const wchar_t kColumnBreakRun[] = L"\n\t\t<w:r>\n\t\t\t<w:br w:type=\"column\" /> \n\t\t</w:r>";

// --- Paragraphs -----------------------------------------------------------------

void AppendTwips(float points, std::wstring& out) { AppendLongToWstring(POUNDS_TO_T(points), 10, out); }

// A rule drawn above the paragraph, as its top border: width in eighths of a
// point (Word takes 2 to 96), distance above the text in whole points (0 to
// 31).
void AppendTopBorder(const CTextLine& section, std::wstring& out) {
    const CSectionMarks& marks = section.Marks();
    if (!(marks.m_topRuleWidth > 0) || marks.m_topRuleAsLine) return;
    const int eighths = std::clamp(static_cast<int>(std::lround(marks.m_topRuleWidth * 8)), 2, 96);
    const int space = std::clamp(static_cast<int>(marks.m_topRuleSpace), 0, 31);
    const CColor& c = marks.m_topRuleColor;
    out += L"\n\t\t\t<w:pBdr><w:top w:val=\"single\" w:sz=\"" + ConvertIntToWstring(eighths, 10) + L"\" w:space=\"" +
           ConvertIntToWstring(space, 10) + L"\" w:color=\"" +
           ConvertColorToWstring(ClampColorComponent(c.r), ClampColorComponent(c.g), ClampColorComponent(c.b)) +
           L"\"/></w:pBdr>";
}

// A rule shorter than its paragraph's width, as a line in the paragraph's
// first run: across the page where the rule stands, and placed against the
// paragraph's top, so that it moves with the paragraph as a border would.
void AppendTopRuleLine(const CTextLine& section, std::wstring& out) {
    const CSectionMarks& marks = section.Marks();
    if (!(marks.m_topRuleWidth > 0) || !marks.m_topRuleAsLine) return;
    const float above = marks.m_topRuleSpace + marks.m_topRuleWidth / 2 - std::max(0.0f, section.m_spaceBefore);
    const CColor& c = marks.m_topRuleColor;
    const std::wstring y = ConvertFloatToWstring(-above);
    out += L"\n\t\t<w:r>\n\t\t\t<w:pict>\n\t\t\t\t<v:line style=\"position:absolute;z-index:1;"
           L"mso-position-horizontal-relative:page;mso-position-vertical-relative:text\" from=\"" +
           ConvertFloatToWstring(marks.m_topRuleLeft) + L"pt," + y + L"pt\" to=\"" +
           ConvertFloatToWstring(marks.m_topRuleRight) + L"pt," + y + L"pt\" strokeweight=\"" +
           ConvertFloatToWstring(marks.m_topRuleWidth) + L"pt\" strokecolor=\"#" +
           ConvertColorToWstring(ClampColorComponent(c.r), ClampColorComponent(c.g), ClampColorComponent(c.b)) +
           L"\" />\n\t\t\t</w:pict>\n\t\t</w:r>";
}

// A tab stop of a paragraph: its place in twips and its ETabKind.
struct TabStop {
    int position;
    int kind;
};

// A right-to-left paragraph's stops are measured from the right margin,
// where its lines start, and "left" is the side they start from (a stop's
// position in a right-to-left line is where its next word starts, on its
// right, or, for the other kinds, ends, on its left).
void AppendTabs(const CTextLine& section, const std::vector<TabStop>& tabStops, std::wstring& out) {
    if (tabStops.empty()) return;
    // The paragraph's right limit: its lines' right edge and its right indent.
    const int rightLimit = POUNDS_TO_T(section.m_layout.pos.x + section.m_layout.siz.sx + section.m_rightIndent);
    out += L"\n\t\t\t<w:tabs>";
    for (const TabStop& stop : tabStops) {
        out += stop.kind == tkLeft ? L"\n\t\t\t\t<w:tab w:val=\"left\" w:pos=\""
                                   : stop.kind == tkRight ? L"\n\t\t\t\t<w:tab w:val=\"right\" w:pos=\""
                                                          : L"\n\t\t\t\t<w:tab w:val=\"right\" w:leader=\"dot\" w:pos=\"";
        AppendLongToWstring(section.m_bRightToLeft
                                ? rightLimit - stop.position - POUNDS_TO_T(tl_indentShift.second)
                                : stop.position - POUNDS_TO_T(tl_indentShift.first),
                            10, out);
        out += L"\"/>";
    }
    out += L"\n\t\t\t</w:tabs>";
}

void AppendSpacing(const CTextLine& section, std::wstring& out) {
    const wchar_t* rule;
    switch (section.m_lineMode) {
        case lmSingle: rule = L"auto"; break;
        case lmExact: rule = L"exact"; break;
        case lmMultiple: rule = L"auto"; break;
        default: return;
    }
    out += L"\n\t\t\t<w:spacing w:before=\"";
    if (section.m_lineMode == lmExact && !(section.m_spaceBefore > 0)) {
        out += L"0";
    } else {
        AppendTwips(section.m_spaceBefore, out);
    }
    out += L"\" w:after=\"0\" w:line=\"";
    AppendTwips(section.m_lineMode == lmSingle ? 12 : section.m_lineSpacing, out);
    out += L"\" w:lineRule=\"";
    out += rule;
    out += L"\"/>";
}

// The indentation element closes the paragraph properties in one piece.
// In a right-to-left paragraph Word's left indent is the one where its
// lines start, on the right; a paragraph of one line may run on to the
// left margin, as a left-to-right one to the right margin.
void AppendIndAndEndPPr(const CTextLine& section, std::wstring& out) {
    const bool bidi = section.m_bRightToLeft;
    const float end = section.m_lstChildren.size() == 1 ? 0 : section.m_leftIndent - tl_indentShift.first;
    out += L"\n\t\t\t<w:ind w:left=\"";
    AppendTwips(bidi ? section.m_rightIndent - tl_indentShift.second : section.m_leftIndent - tl_indentShift.first,
                out);
    out += L"\" w:right=\"";
    AppendTwips(bidi ? end : section.m_rightIndent - tl_indentShift.second, out);
    out += L"\" w:firstLine=\"";
    AppendTwips(section.m_firstIndent, out);
    out += L"\"/> \n\t\t</w:pPr>";
}

// Every tab of a line stands at a stop of its paragraph, in the order met.
void CollectTabStops(const CTextLine& line, std::vector<TabStop>& tabStops) {
    for (const CTextBase* node : line.m_lstTextWords) {
        const auto* word = dynamic_cast<const CTextWord*>(node);
        if (word && !word->m_bLeaderDots && word->m_spaceCount < 0)
            tabStops.push_back(TabStop{POUNDS_TO_T(word->m_tabPos), word->m_tabKind});
    }
}

// The runs of one line, without its tab stops.
void AppendLineRuns(const CTextLine& line, RelationVector& relations, std::wstring& out) {
    for (auto it = line.m_lstTextWords.begin(); it != line.m_lstTextWords.end(); ++it) {
        if (StopRequested()) break;  // the job was cancelled
        const auto* word = dynamic_cast<const CTextWord*>(*it);
        // A leader's dots are drawn by the tab stop before them.
        if (!word || word->m_bLeaderDots) continue;
        const CTextWord* next = nullptr;
        for (auto after = std::next(it); after != line.m_lstTextWords.end() && !next; ++after) {
            next = dynamic_cast<const CTextWord*>(*after);
            if (next && next->m_bLeaderDots) next = nullptr;
        }
        CWordWriter::writeWordCharacters(out, word, relations);
        if (word->m_spaceCount > 0) {
            CWordWriter::writeSpaceCharacter(out, word, next);
        } else if (word->m_spaceCount < 0) {
            CWordWriter::writeTab(out, 1);
        }
        CPartSpill::Offer(out);
    }
}

// The one paragraph of a section: tab stops, spacing and indentation, the
// column break that opens a later column, then every line's runs. The tab
// stops are gathered first so that the runs go straight after them.
// A paragraph that a column's foot cuts is written in pieces: the piece
// that continues one (opens false) starts with its column break inside the
// open paragraph, and the piece that runs on (closes false) leaves it open.
// The piece below an initial (columnBreak false) goes on in the same column;
// a paragraph opened beside an initial takes the indents of the piece below
// it (indents), since the drop capital sets its lines beside it.
void AssembleParagraph(const CTextLine& section, bool columnStart, bool firstBlock, RelationVector& relations,
                       std::wstring& out, bool opens = true, bool closes = true, bool columnBreak = true,
                       const CTextLine* indents = nullptr) {
    if (opens) {
        std::vector<TabStop> tabStops;
        for (const CTextBase* node : section.m_lstChildren) {
            if (const auto* line = dynamic_cast<const CTextLine*>(node)) CollectTabStops(*line, tabStops);
        }
        out += L"\n\t<w:p>\n\t\t<w:pPr>";
        if (section.m_bKeepNext) out += kKeepNext;
        AppendTopBorder(section, out);
        AppendTabs(section, tabStops, out);
        if (section.m_bRightToLeft) out += L"\n\t\t\t<w:bidi/>";
        AppendSpacing(section, out);
        AppendIndAndEndPPr(indents ? *indents : section, out);
    }
    if ((!opens && columnBreak) || (opens && columnStart && !firstBlock)) out += kColumnBreakRun;
    if (opens) AppendTopRuleLine(section, out);
    for (const CTextBase* node : section.m_lstChildren) {
        if (const auto* line = dynamic_cast<const CTextLine*>(node)) AppendLineRuns(*line, relations, out);
    }
    if (closes) out += L"\n\t</w:p>";
}

}  // namespace

void CSectionWriter::setPageMargins(std::pair<float, float> margins) { tl_pageMargins = margins; }

void CSectionWriter::setPageHeight(float height) { tl_pageHeight = height; }

std::vector<float> CSectionWriter::RowsOnPage(const std::vector<float>& rows, float pageHeight, float footBorder) {
    return nsPageFoot::RowsOnPage(rows, pageHeight, footBorder);
}

std::pair<float, float> CSectionWriter::pageMargins() { return tl_pageMargins; }

void CSectionWriter::setIndentShift(std::pair<float, float> shift) { tl_indentShift = shift; }

std::wstring CSectionWriter::writeSection(CSize pageSize, const CTextLine& flow, bool continuous, bool inParagraph) {
    const std::pair<float, float> margins = FlowColumnMargins(flow, pageSize.sx);
    const std::wstring sectPr = AssembleSectPr(pageSize, continuous, margins.first, WriteCols(flow), margins.second);
    return inParagraph ? InParagraph(sectPr) : sectPr;
}

void CSectionWriter::writeSection(std::wstring& out, CSize pageSize, const CTextLine& flow, bool continuous,
                                  bool inParagraph) {
    out += writeSection(pageSize, flow, continuous, inParagraph);
}

std::wstring CSectionWriter::writeGraphSect(CSize pageSize, bool inParagraph, int pageNumber) {
    const std::wstring sectPr = AssembleSectPr(pageSize, false, 0, std::wstring());
    const std::wstring id = ConvertIntToWstring(pageNumber - 1, 10);
    return L"\n\t<w:p>\n\t\t<w:pPr>"
           L"\n\t\t\t<w:spacing w:before=\"0\" w:after=\"0\" w:line=\"240\" w:lineRule=\"exact\"/>"
           L"\n\t\t\t<w:ind w:left=\"2000\" w:right=\"0\"/>"
           L"\n\t\t</w:pPr>"
           L"\n\t\t<w:bookmarkStart w:id=\"" +
           id + L"\" w:name=\"PageMark" + ConvertIntToWstring(pageNumber, 10) + L"\"/>" +
           L"\n\t\t<w:bookmarkEnd w:id=\"" + id + L"\"/>" + L"</w:p>" + (inParagraph ? InParagraph(sectPr) : sectPr);
}

std::wstring CSectionWriter::writeWhiteParagraph(float height, float left, bool continuous, bool, CSize pageSize,
                                                 int) {
    return writeBlackSection(height, 0, false, false, 0) +
           InParagraph(AssembleSectPr(pageSize, continuous, left, std::wstring()));
}

std::wstring CSectionWriter::writeBlackSection(float height, float leftIndent, bool columnBreak, bool unused,
                                              int unusedPage) {
    std::wstring text;
    writeBlackSection(text, height, leftIndent, columnBreak, unused, unusedPage);
    return text;
}

void CSectionWriter::writeBlackSection(std::wstring& out, float height, float leftIndent, bool columnBreak, bool,
                                       int, bool keepNext) {
    out += L"\n\t<w:p>\n\t\t<w:pPr>";
    if (keepNext) out += kKeepNext;
    out += L"\n\t\t\t<w:spacing w:before=\"0\" w:after=\"0\" w:line=\"";
    AppendTwips(height, out);
    out += L"\" w:lineRule=\"exact\"/>\n\t\t\t<w:ind w:left=\"";
    AppendTwips(leftIndent - tl_indentShift.first, out);
    out += L"\" w:right=\"0\"/>\n\t\t</w:pPr>";
    if (columnBreak) out += kColumnBreakRun;
    out += L"\n\t</w:p>";
}

void CSectionWriter::setPageTextMargin(float left, float top, float right, float bottom) {
    left = std::max(left, 0.0f);
    top = std::max(top, 0.0f);
    right = std::max(right, 0.0f);
    bottom = std::max(bottom, 0.0f);
    m_textMarginStart = std::make_pair(left, top);
    m_textMarginEnd = std::make_pair(right, bottom);

    // The comparisons and subtractions are made in double precision.
    if (static_cast<double>(left) > 5.9) {
        m_pageMarginStart.first = static_cast<float>(std::min(84.0, static_cast<double>(left) - 5.9));
        m_textMarginStart.first = 5.9f;
    } else {
        m_pageMarginStart.first = 0;
    }
    if (top > 0) {
        m_pageMarginStart.second = std::min(79.0f, top);
        m_textMarginStart.second = 0;
    }
    if (static_cast<double>(right) > 3.4) {
        m_pageMarginEnd.first = static_cast<float>(std::min(84.0, static_cast<double>(right) - 3.4));
        m_textMarginEnd.first = 3.4f;
    } else {
        m_pageMarginEnd.first = 0;
    }
    m_pageMarginEnd.second = bottom > 28 ? std::min(14.0f, bottom - 28) : 0.0f;
}

std::wstring CSectionWriter::writeParagraphLines(const CTextLine* section, bool columnStart, bool firstBlock,
                                                 bool unused1, bool unused2, int pageNumber, bool inTextBox,
                                                 RelationVector& relations) {
    std::wstring text;
    writeParagraphLines(text, section, columnStart, firstBlock, unused1, unused2, pageNumber, inTextBox, relations);
    return text;
}

void CSectionWriter::writeParagraphLines(std::wstring& out, const CTextLine* section, bool columnStart,
                                         bool firstBlock, bool, bool, int pageNumber, bool inTextBox,
                                         RelationVector& relations) {
    if (section->m_lstChildren.empty()) return;
    if (section->m_lstChildren.size() == 1 && section->m_lstChildren.front()->m_type == CTextBase::emTable) {
        const auto* table = static_cast<const CLogicTable*>(section->m_lstChildren.front());
        const std::vector<float> colPos = table->m_vecColPos;
        float footBorder = 0;
        for (const CLogicUnitCell* cell : table->m_vecCells) {
            if (cell && cell->m_lastRow + 1 >= static_cast<int>(table->m_vecRowPos.size()) &&
                cell->m_border.m_color[3].a != 0)
                footBorder = std::max(footBorder, CDocxTable::BorderWidthAsRead(cell->m_border.m_width[3]));
        }
        const std::vector<float> rowPos =
            inTextBox ? table->m_vecRowPos : RowsOnPage(table->m_vecRowPos, tl_pageHeight, footBorder);
        CDocxTable writer(static_cast<int>(rowPos.size()) - 1, static_cast<int>(colPos.size()) - 1);
        for (CLogicUnitCell* cell : table->m_vecCells)
            writer.SetLogicCellStrInVec(cell, writeLogicUnitCell(cell, 0, 0, 0, 0, pageNumber, relations), colPos,
                                        rowPos);
        out += writer.GetLogicTableStr(colPos, inTextBox);
        return;
    }
    AssembleParagraph(*section, columnStart, firstBlock, relations, out);
}

void CSectionWriter::writeParagraphPiece(std::wstring& out, const CTextLine* section, bool opens, bool closes,
                                         RelationVector& relations, bool columnBreak) {
    AssembleParagraph(*section, false, false, relations, out, opens, closes, columnBreak);
}

void CSectionWriter::writeBesideInitial(std::wstring& out, const CTextLine& beside, const CTextLine& below,
                                        bool closes, RelationVector& relations) {
    // The initial's own paragraph, a frame that drops it over as many lines
    // as stand beside it; the paragraph that follows takes it as its drop
    // capital.
    out += L"\n\t<w:p>\n\t\t<w:pPr>\n\t\t\t<w:framePr w:dropCap=\"drop\" w:lines=\"";
    AppendLongToWstring(static_cast<long>(beside.m_lstChildren.size()), 10, out);
    out += L"\" w:wrap=\"around\" w:vAnchor=\"text\" w:hAnchor=\"text\"/>";
    AppendSpacing(beside, out);
    AppendIndAndEndPPr(below, out);
    CWordWriter::writeWordCharacters(out, beside.Marks().m_pInitialWord, relations);
    out += L"\n\t</w:p>";
    AssembleParagraph(beside, false, false, relations, out, true, false, false, &below);
    AssembleParagraph(below, false, false, relations, out, false, closes, false);
}

std::wstring CSectionWriter::writeRotatedParagraphLines(const CTextLine* section, bool columnStart, bool firstBlock,
                                                        bool unused1, bool unused2, int pageNumber, bool inTextBox,
                                                        RelationVector& relations) {
    std::wstring text;
    writeRotatedParagraphLines(text, section, columnStart, firstBlock, unused1, unused2, pageNumber, inTextBox,
                               relations);
    return text;
}

void CSectionWriter::writeRotatedParagraphLines(std::wstring& out, const CTextLine* section, bool columnStart,
                                                bool firstBlock, bool, bool, int, bool, RelationVector& relations) {
    if (section->m_lstChildren.empty()) return;
    AssembleParagraph(*section, columnStart, firstBlock, relations, out);
}

std::wstring CSectionWriter::writeLineWords(const CTextLine* line, std::vector<int>& tabStops,
                                            RelationVector& relations) {
    std::vector<TabStop> stops;
    CollectTabStops(*line, stops);
    for (const TabStop& stop : stops) tabStops.push_back(stop.position);
    std::wstring text;
    AppendLineRuns(*line, relations, text);
    return text;
}

std::wstring CSectionWriter::writeLogicUnitCell(CLogicUnitCell* cell, float, float, float, float, int pageNumber,
                                                RelationVector& relations) {
    const auto* content = cell ? dynamic_cast<const CTextLine*>(cell->m_pContent) : nullptr;
    // The block writer needs a node with children; an empty cell still needs
    // its one paragraph.
    if (!content || content->m_lstChildren.empty()) return L"<w:p><w:pPr/></w:p>";
    return CBlockWriter::writeBlock(*content, false, true, pageNumber, false, relations);
}

}  // namespace nsDocxWriter
