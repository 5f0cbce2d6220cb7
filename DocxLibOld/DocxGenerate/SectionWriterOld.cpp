/*
 * Turns recognised page geometry into WordprocessingML text: section properties, blank filler
 * paragraphs, text lines, tables and rotated lines. For a line, the caller first gets a height
 * from getLineHeight, then a spacing mode, value and end position from getLineEndPosWithModeValue,
 * and hands mode and value to writeParagraph. That calls writeWords, which takes one horizontal
 * scale for the line from calcLineCompress and writes words, blanks and tabs with it. Measuring
 * can replace the face stored in a word, so although lines come in as const, their words may
 * change and later output shows the new face.
 */
#include "DocxLibOld/DocxGenerate/SectionWriterOld.h"

#include <cmath>

#include "Common/CommonFunction.h"
#include "Common/JobStop.h"
#include "Common/RecognisedFace.h"
#include "Common/WidthScale.h"
#include "DocxLib/DocxGenerate/DocxTable.h"
#include "DocxLibOld/DocxGenerate/BlockWriterOld.h"
#include "DocxLibOld/DocxGenerate/DocxWriterOld.h"
#include "DocxLibOld/DocxGenerate/WordWriterOld.h"

using namespace nsPDFData;

namespace nsDocxWriterOld {

namespace {

// WordprocessingML gives page sizes, indents, tab stops and exact line heights in twentieths of a
// point, so lengths stay in points through the calculations and pass through here when they are
// written.
std::wstring T(float points) { return ConvertIntToWstring(POUNDS_TO_T(points), 10); }
std::wstring Int(long value) { return ConvertIntToWstring(value, 10); }

std::wstring PageSize(CSize size) {
    return L"\n\t\t\t\t\t<w:pgSz w:w=\"" + T(size.sx) + L"\" w:h=\"" + T(size.sy) + L"\"/>";
}

const wchar_t kZeroMargins[] =
    L"\n\t\t\t\t\t<w:pgMar w:header=\"0\" w:footer=\"0\" w:top=\"0\" w:bottom=\"0\" w:left=\"0\" w:right=\"0\"/>";
// A section without a type element starts on a new page in Word; this one lets it go on down the
// same page.
const wchar_t kContinuous[] = L"\n\t\t\t\t<w:type w:val=\"continuous\"/>";

// Section properties inside a paragraph's pPr close the section at that paragraph. Only the last
// section of a body stands bare, which is why the callers have a wrap switch.
std::wstring SectionBreak(const std::wstring& properties) {
    return L"\n\t<w:p>\n\t\t<w:pPr>" + properties + L"\n\t\t</w:pPr>\n\t</w:p>";
}

// Page 1 gives id 0 and the name PageMark1. Both come from the page number alone, so a page must
// get its bookmark once; a second one would repeat the id and the name.
std::wstring Bookmark(int page, const wchar_t* indent) {
    return std::wstring(indent) + L"<w:bookmarkStart w:id=\"" + Int(page - 1) + L"\" w:name=\"PageMark" + Int(page) +
           L"\"/>" + indent + L"<w:bookmarkEnd w:id=\"" + Int(page - 1) + L"\"/>";
}

// Children that are not text lines are dropped, so the number of columns counts real blocks only.
std::vector<const CTextLine*> Children(const CTextLine& node) {
    std::vector<const CTextLine*> children;
    for (const CTextBase* child : node.m_lstChildren)
        if (const auto* line = dynamic_cast<const CTextLine*>(child)) children.push_back(line);
    return children;
}

// The pointers are not const although the line is: Measure writes a fallback face through them
// into the page data.
std::vector<CTextWord*> Words(const CTextLine& line) {
    std::vector<CTextWord*> words;
    for (CTextBase* node : line.m_lstTextWords)
        if (auto* word = dynamic_cast<CTextWord*>(node)) words.push_back(word);
    return words;
}

// Returns false when no measuring function is set, with both sizes at zero, so callers need a
// fallback for the width as well as for the height.
bool MeasureOnce(const std::wstring& text, const CFont& font, float& width, float& height) {
    GetStringWidthFunc measure = ConvertData::GetInstance()->m_pGetStringWidth;
    width = 0;
    height = 0;
    return measure && measure(text, font.m_faceName, font.m_size, font.m_bBold, font.m_bItalic, width, height);
}

// Measures text in the word's font; when that fails the face becomes "Times
// New Roman" and, with both fallbacks, then "Arial Unicode MS". The word
// keeps the face that was last tried, so its run names that font.
bool Measure(const std::wstring& text, CTextWord& word, bool bothFallbacks, float& width, float& height) {
    if (MeasureOnce(text, word.m_font, width, height)) return true;
    word.m_font.m_faceName = L"Times New Roman";
    if (MeasureOnce(text, word.m_font, width, height)) return true;
    if (!bothFallbacks) return false;
    word.m_font.m_faceName = L"Arial Unicode MS";
    return MeasureOnce(text, word.m_font, width, height);
}

// The gap between two words in space widths, with the rounding of a gap a
// little over half a space up to one.
int SpaceCount(float gap, float space) {
    // A gap of 1.4 over a space of 2.5 is 0.56, which truncates to 0 and is raised to 1; 6 over
    // 2.5 is 2.4 and gives 2. Overlapping words give 0 or a negative count. The space must not be
    // zero, which callers check first.
    const float quotient = gap / space;
    int n = TruncToInt(quotient);
    if (n < 1 && quotient > 0.5f) n = 1;
    return n;
}

}  // namespace

// 12.03 gives 240.6, truncated to 240, plus 1, so 12.05; an even 12 also becomes 12.05. The result
// is a whole number of Word's twentieths and lies above the input for positive values.
float UpToTwentieth(float v) { return static_cast<float>(TruncToInt(v * 20) + 1) / 20; }

// --- Sections -------------------------------------------------------------------

std::wstring CSectionWriter::writeSection(CSize pageSize, const CTextLine& flow, bool continuous, bool wrap) {
    const std::vector<const CTextLine*> blocks = Children(flow);
    std::wstring columns;
    const size_t n = blocks.size();
    // With fewer than two blocks no cols element is written, and the section is a single column as
    // wide as the page.
    if (n >= 2) {
        columns = L"\n\t\t\t\t<w:cols w:num=\"" + Int(static_cast<long>(n)) + L"\" w:equalWidth=\"0\">";
        for (size_t i = 0; i + 1 < n; ++i) {
            const CLayout& a = blocks[i]->m_layout;
            const float nextX = blocks[i + 1]->m_layout.pos.x;
            const float gap = nextX - (a.pos.x + a.siz.sx);
            // Blocks that stand apart get no column space: the column simply runs up to the next
            // block's left edge. Where they overlap, the space is the negative gap and the width
            // grows by as much, so width plus space still ends at the next block's x.
            const float space = std::min(0.0f, gap);
            // The first column starts at the page edge because the margins are zero. With blocks
            // at x 50 (200 wide) and x 300 on a 600-point page, the columns are 300 and 300 wide,
            // and the second starts exactly at its block.
            const float left = i == 0 ? 0 : a.pos.x;
            const float width = (nextX - space) - left;
            columns += L"\n\t\t\t\t\t<w:col w:w=\"" + T(width) + L"\" w:space=\"" + T(space) + L"\"/>";
        }
        columns += L"<w:col w:w=\"" + T(pageSize.sx - blocks[n - 1]->m_layout.pos.x) + L"\"/>";
        columns += L"\n\t\t\t\t</w:cols>";
    }
    const std::wstring properties = L"\n\t\t\t<w:sectPr>" + std::wstring(continuous ? kContinuous : L"") +
                                    PageSize(pageSize) + kZeroMargins + columns + L"\n\t\t\t</w:sectPr>";
    return wrap ? SectionBreak(properties) : properties;
}

std::wstring CSectionWriter::writeWhiteParagraph(float previousEnd, const CTextLine& flow, bool continuous,
                                                 bool firstFlow, CSize pageSize, int page, bool& written,
                                                 float& correction) {
    const float gap = flow.m_layout.pos.y - previousEnd;
    // A gap over 0.95 points takes the value 1 and so becomes one blank paragraph as high as the
    // whole gap.
    const int n = static_cast<double>(gap) > 0.95 ? 1 : TruncToInt(gap / 10);
    // Nothing is written for a tiny gap or a flow with a single child; the whole gap goes back in
    // correction so that the caller can still account for it.
    if (n == 0 || flow.m_lstChildren.size() == 1) {
        written = false;
        correction = gap;
        return std::wstring();
    }
    written = true;
    // For a gap of 12.53 the part above ten points is 2.53, which rises to 2.55, so correction
    // reports -0.02. A gap of up to 10 points leaves no remainder and a correction of zero.
    const float rem = std::max(0.0f, gap - 10 * n);
    float delta = 0;
    if (rem > 0) delta = UpToTwentieth(rem) - rem;
    const float x = flow.m_layout.pos.x;
    std::wstring blanks;
    if (n == 1) {
        blanks = writeBlackSection(gap, 1, x, firstFlow, page);
    } else {
        blanks = writeBlackSection(10, 1, x, firstFlow, page) + writeBlackSection(10, n - 2, x, false, page) +
                 writeBlackSection(gap - (10 * n - 10), 1, x, false, page);
    }
    // The blanks end in a section break without columns, so the gap spans the full page width and
    // stays out of the columns of the flow that follows.
    correction = -delta;
    return blanks + SectionBreak(L"\n\t\t\t<w:sectPr>" + std::wstring(continuous ? kContinuous : L"") +
                                 PageSize(pageSize) + kZeroMargins + L"\n\t\t\t</w:sectPr>");
}

std::wstring CSectionWriter::writeGraphSect(CSize pageSize, bool wrap, int page) {
    // There is no continuous type here, so this section starts on a page of its own.
    std::wstring properties = L"\n\t\t\t<w:sectPr>" + PageSize(pageSize) + kZeroMargins + L"\n\t\t\t</w:sectPr>";
    if (wrap) properties = SectionBreak(properties);
    // The bookmark needs a paragraph to stand in, so one is written ahead of the section
    // properties; 240 twentieths make it exactly 12 points high.
    return L"\n\t<w:p>\n\t\t<w:pPr>\n\t\t\t<w:spacing w:before=\"0\" w:after=\"0\" w:line=\"240\" "
           L"w:lineRule=\"exact\"/>\n\t\t\t<w:ind w:left=\"2000\" w:right=\"0\"/>\n\t\t</w:pPr>" +
           Bookmark(page, L"\n\t\t") + L"</w:p>" + properties;
}

std::wstring CSectionWriter::writeBlackSection(float height, int count, float indent, bool bookmark, int page) {
    // The mark is added to each of the count paragraphs, so a call with bookmark set must ask for
    // one paragraph only, as the callers here do.
    const std::wstring mark = bookmark ? Bookmark(page, L"\n\t") : std::wstring();
    std::wstring text;
    for (int i = 0; i < count; ++i) {
        // An indent left of the page edge is cut to zero. The exact rule gives the empty paragraph
        // precisely this height, whatever the font.
        text += L"\n\t<w:p>\n\t\t<w:pPr>\n\t\t\t<w:spacing w:before=\"0\" w:after=\"0\" w:line=\"" + T(height) +
                L"\" w:lineRule=\"exact\"/>\n\t\t\t<w:ind w:left=\"" + T(std::max(0.0f, indent)) +
                L"\" w:right=\"0\"/>\n\t\t</w:pPr>" + mark + L"\n\t</w:p>";
    }
    return text;
}

std::wstring CSectionWriter::writeLineShift(float indent, float lineHeight) {
    // The break sits in a run of its own paragraph, so the text written next begins in the new
    // column.
    return L"\n\t<w:p>\n\t\t<w:pPr>\n\t\t\t<w:spacing w:before=\"0\" w:after=\"0\" w:line=\"" +
           ConvertFloatToWstring(static_cast<float>(POUNDS_TO_T(lineHeight))) +
           L"\" w:lineRule=\"exact\"/>\n\t\t\t<w:ind w:left=\"" + ConvertLongToWstring(POUNDS_TO_T(indent), 10) +
           L"\" w:right=\"0\"/>\n\t\t</w:pPr>\n\t\t<w:r>\n\t\t\t<w:br w:type=\"column\" /> \n\t\t</w:r>\n\t</w:p>";
}

// --- Lines ------------------------------------------------------------------------

float CSectionWriter::getLineHeight(const CTextLine& line) {
    // A table has no words to measure, so its box height stands in.
    if (line.m_type == CTextBase::emTable) return line.m_layout.siz.sy;
    float result = -1;
    for (CTextWord* word : Words(line)) {
        float width = 0, height = 0;
        // Only the Times New Roman fallback is tried here. Words that still fail are skipped, and
        // -1 is left if none succeeds; callers test for a positive height before they use it.
        if (Measure(word->m_text, *word, false, width, height) && height > result) result = height;
    }
    return result;
}

float CSectionWriter::getLineMaxFontSize(const CTextLine& line) {
    // A line without words keeps -1, which makes the normal height in getLineEndPosWithModeValue
    // negative and switches off its minimum.
    float result = -1;
    for (CTextWord* word : Words(line)) result = std::max(result, word->m_font.m_size);
    return result;
}

float CSectionWriter::getLineEndPosWithModeValue(const CTextLine* line, float nextTop, float lineHeight,
                                                 ELineMode& mode, float& value, bool noTableSpacer) {
    const CLayout& box = line->m_layout;
    if (line->m_type == CTextBase::emTable) {
        mode = lmExact;
        value = lineHeight;
        double end = box.pos.y + box.siz.sy;
        // This extra hundredth matches the spacer that writeParagraph puts after a table: a
        // 200-point table ends 202 points below its top. Both calls must get the same
        // noTableSpacer, or the position drifts from what is written.
        if (!noTableSpacer) end += static_cast<double>(box.siz.sy) * 0.01;
        return static_cast<float>(end);
    }
    // A line none of whose words could be measured keeps its box height: a
    // negative exact height is no valid line rule.
    float h = lineHeight;
    if (!(h > 0)) h = box.siz.sy > 0 ? box.siz.sy : 1;
    // A line never takes less than its face's normal line, even where the
    // next one stands closer: set tighter, its letters would run into the
    // next line's (a recognised line's box is its ink, shorter than that).
    const float normal = nsRecognisedFace::kNormalLineEm * getLineMaxFontSize(*line);
    if (h < normal) h = normal;
    // The room from this line's top to the next one's decides the rule. If it holds h, the line
    // takes h exactly; if it is even less than the face's normal line, the line takes the normal
    // height and ends below nextTop.
    const float avail = nextTop - box.pos.y;
    if (avail >= h || (normal > 0 && avail < normal)) {
        mode = lmExact;
        value = UpToTwentieth(avail >= h ? h : normal);
        // The end is reckoned from the raised value and not from h, so the caller goes on from the
        // height that is really written and the rounding does not add up down the page.
        return box.pos.y + value;
    }
    if (static_cast<double>(getLineMaxFontSize(*line)) * 1.1 > avail && avail > 0) {
        mode = lmMultiple;
        // A multiple is kept in twelfths of a line: 12 passes through T as 240, which is single
        // spacing under the auto rule.
        value = UpToTwentieth(avail / h * 12);
        return box.pos.y + value / 12 * h;
    }
    mode = lmExact;
    // The room lies between the normal height and h here, so the line is cut to it: with h 14 and
    // 12 points of room the value is 12.05. The floor of 1 keeps the height positive for a line
    // without sized words whose room is zero or negative.
    value = UpToTwentieth(std::max(avail, 1.0f));
    return box.pos.y + value;
}

bool CSectionWriter::calcLineCompress(float right, const CTextLine& line, int& scale) {
    float total = 0;
    bool unmeasured = false;
    const bool less = CDocxWriter::useLessWhitespace();
    const std::vector<CTextWord*> words = Words(line);
    for (size_t i = 0; i < words.size(); ++i) {
        CTextWord& w = *words[i];
        float width = 0, height = 0;
        if (i > 0) {
            CTextWord& p = *words[i - 1];
            // Without a usable space width the gaps cannot be summed, so the attempt ends and the
            // caller's scale stays as it was. The space is measured in the previous word's font,
            // the one its gap run is written in.
            if (!Measure(L" ", p, true, width, height) || width <= 0) return false;
            const float s = width;
            const int n = SpaceCount(w.m_layout.pos.x - (p.m_layout.pos.x + p.m_layout.siz.sx), s);
            // Gaps are counted as in writeWords, including the cut of two or three spaces to one,
            // so the sum describes the line that will be written. Change both together.
            total += s * ((less && n > 1 && n < 4) ? 1 : n);
        }
        if (!Measure(w.m_text, w, true, width, height) && !(width > 0)) return false;
        total += width;
        // Measured in a face without its glyphs, the line has no measure.
        if (nsWidthScale::MeasuredWithoutGlyphs(w.m_text, w.m_font.m_faceName)) unmeasured = true;
    }
    const CLayout& box = line.m_layout;
    // The line may use its own width and four fifths of the free room up to right. A box at x 100,
    // 200 wide, with right at 350 has 200 + 50 × 0.8 = 240 points.
    const float avail = box.siz.sx + (right - (box.pos.x + box.siz.sx)) * 0.8f;
    // Nothing measured gives no ratio: the line stays unscaled.
    if (!(total > 0) || unmeasured) {
        scale = 100;
        return true;
    }
    const float ratio = avail / total;
    // With 240 points for a measured 300 the value is 80. A ratio of 0.996 would truncate to 99,
    // so anything above 0.995 counts as a full fit; a line is never stretched beyond 100.
    // FloorScale has the last word on the value.
    int value = TruncToInt(ratio * 100);
    if (static_cast<double>(ratio) > 0.995 || value > 100) value = 100;
    scale = nsWidthScale::FloorScale(value);
    return true;
}

std::wstring CSectionWriter::writeWords(float left, float right, bool bookmark, int page, const CTextLine& line,
                                        std::vector<long>& tabs, RelationVector& relations) {
    int scale = 100;
    // A failed measurement falls back to 100, unscaled. This call also comes before any run is
    // written, so a face replaced while measuring already shows in the words' runs.
    const int S = calcLineCompress(right, line, scale) && scale < 100 ? scale : 100;
    const bool less = CDocxWriter::useLessWhitespace();
    const std::vector<CTextWord*> words = Words(line);
    std::wstring text;
    for (size_t i = 0; i < words.size(); ++i) {
        if (StopRequested()) break;  // the job was cancelled
        CTextWord& w = *words[i];
        if (i == 0) {
            if (bookmark) text += Bookmark(page, L"\n\t");
        } else {
            CTextWord& p = *words[i - 1];
            float s = 0, height = 0;
            // Unlike calcLineCompress, this does not give up when the space has no width: a fifth
            // of the font size stands in, and that also keeps the division in SpaceCount away from
            // zero for a sized font.
            if (!Measure(L" ", p, true, s, height) || IsFloatEqual(s, 0)) s = p.m_font.m_size * 0.2f;
            int n = SpaceCount(w.m_layout.pos.x - (p.m_layout.pos.x + p.m_layout.siz.sx), s);
            if (less && n > 1 && n < 4) n = 1;
            if (n < 2) {
                // A count of zero or less writes no blanks, so touching or overlapping words
                // follow each other directly.
                text += CWordWriter::writeSpaceStr(p.m_font, n, &p, &w, S);
            } else {
                // A wide gap becomes a tab with its own stop at the next word's x, so the word's
                // place does not depend on the width of the spaces. Stops are measured from left,
                // like the paragraph indent, and there must be one for each tab written.
                tabs.push_back(POUNDS_TO_T(w.m_layout.pos.x - left));
                text += CWordWriter::writeTab(1);
            }
        }
        text += CWordWriter::writeWord(w, relations, S);
    }
    return text;
}

std::wstring CSectionWriter::writeParagraph(float left, float right, const CTextLine& line, RelationVector& relations,
                                            bool bookmark, int page, ELineMode mode, float value, float spaceBefore,
                                            bool tableWithoutIndent, bool noTableSpacer) {
    if (line.m_type == CTextBase::emTable) {
        const auto* table = dynamic_cast<const CLogicTable*>(&line);
        if (!table) return std::wstring();
        const std::vector<float>& cols = table->m_vecColPos;
        const std::vector<float>& rows = table->m_vecRowPos;
        // The vectors hold grid lines, not cells: four column positions make three columns, and
        // fewer than two on either axis enclose nothing.
        if (cols.size() < 2 || rows.size() < 2) return std::wstring();
        nsDocxWriter::CDocxTable writer(static_cast<int>(rows.size()) - 1, static_cast<int>(cols.size()) - 1);
        for (CLogicUnitCell* cell : table->m_vecCells) {
            // A cell that reaches outside the grid lines has no place in it.
            if (!cell || cell->m_firstCol < 1 || cell->m_firstRow < 1 || cell->m_lastCol < cell->m_firstCol ||
                cell->m_lastRow < cell->m_firstRow || static_cast<size_t>(cell->m_lastCol) >= cols.size() ||
                static_cast<size_t>(cell->m_lastRow) >= rows.size()) {
                continue;
            }
            // Cell indices are 1-based while grid lines count from 0. A cell over columns 1 to 2
            // runs from cols[0] to cols[2], and its content starts behind the widths of border
            // entries 0 and 2.
            const std::wstring content = writeLogicUnitCell(
                cell, cols[cell->m_firstCol - 1] + cell->m_border.m_width[0],
                rows[cell->m_firstRow - 1] + cell->m_border.m_width[2], cols[cell->m_lastCol], rows[cell->m_lastRow],
                page, relations);
            writer.SetLogicCellStrInVec(cell, content, cols, rows);
        }
        std::wstring text = writer.GetLogicTableStr(cols, tableWithoutIndent);
        // The spacer is a hundredth of the table's height and carries the page bookmark. Word also
        // joins tables that have no paragraph between them.
        if (!noTableSpacer)
            text += writeBlackSection(static_cast<float>(line.m_layout.siz.sy * 0.01), 1, 0, bookmark, page);
        return text;
    }
    const wchar_t* rule = mode == lmMultiple ? L"\" w:lineRule=\"auto\"/>" : L"\" w:lineRule=\"exact\"/>";
    const std::wstring before = (mode == lmExact || mode == lmMultiple) && spaceBefore > 0 ? T(spaceBefore) : L"0";
    const std::wstring spacing =
        L"\n\t\t\t<w:spacing w:before=\"" + before + L"\" w:after=\"0\" w:line=\"" + T(value) + rule;
    std::vector<long> tabs;
    // The runs must be built before the properties, although they follow them in the XML, because
    // writeWords fills the list of tab stops.
    const std::wstring runs = writeWords(left, right, bookmark, page, line, tabs, relations);
    std::wstring tabText;
    if (!tabs.empty()) {
        tabText = L"\n\t\t\t<w:tabs>";
        for (long position : tabs)
            tabText += L"\n\t\t\t\t<w:tab w:val=\"left\" w:pos=\"" + ConvertLongToWstring(position, 10) + L"\"/>";
        tabText += L"\n\t\t\t</w:tabs>";
    }
    // Tabs, spacing and indent stand in the order the WordprocessingML schema asks for inside pPr.
    // The indent is relative to left, so it is negative for a line that starts before it.
    return L"\n\t<w:p>\n\t\t<w:pPr>" + tabText + spacing + L"\n\t\t\t<w:ind w:left=\"" + T(line.m_layout.pos.x - left) +
           L"\" w:right=\"0\"/>\n\t\t</w:pPr>" + runs + L"\n\t</w:p>";
}

std::wstring CSectionWriter::writeLogicUnitCell(CLogicUnitCell* cell, float left, float top, float right, float bottom,
                                                int page, RelationVector& relations) {
    // A missing cell, or content that is not a text line node, gives an empty paragraph. The end
    // position that writeBlock reports is not used, since the table's rows set the height.
    const auto* content = cell ? dynamic_cast<const CTextLine*>(cell->m_pContent) : nullptr;
    if (!content) return L"<w:p><w:pPr/></w:p>";
    float end = 0;
    const std::wstring text = CBlockWriter::writeBlock(*content, left, top, right, bottom, end, 0, true, relations,
                                                       false, page, false, false);
    // A cell must hold a paragraph.
    return text.empty() ? L"<w:p><w:pPr/></w:p>" : text;
}

std::wstring CSectionWriter::writeTextboxPara(const CTextLine& line, float indentBase, RelationVector& relations,
                                              int rotation) {
    const bool less = CDocxWriter::useLessWhitespace();
    const std::vector<CTextWord*> words = Words(line);
    std::wstring runs;
    for (size_t i = 0; i < words.size(); ++i) {
        CTextWord& w = *words[i];
        if (i > 0) {
            CTextWord& p = *words[i - 1];
            // Text turned by 90 runs up the page, so the next word has the smaller y: a word at y
            // 300 followed by one at 250 that is 45 high leaves a gap of 5. At 270 it runs down
            // and the gap is taken the other way round.
            const float gap = rotation == 90 ? p.m_layout.pos.y - (w.m_layout.pos.y + w.m_layout.siz.sy)
                                             : w.m_layout.pos.y - (p.m_layout.pos.y + p.m_layout.siz.sy);
            float measured = 0, height = 0;
            // MeasureOnce leaves the word's face alone when it fails, and a fifth of the font size
            // serves as the space width.
            const bool ok = MeasureOnce(L" ", p.m_font, measured, height);
            const float s = ok && measured > 0 ? measured : p.m_font.m_size * 0.2f;
            int n = s > 0 ? TruncToInt(gap / s) : 0;
            if (n < 1 && measured > 0 && gap / measured > 0.5f) n = 1;
            if (less && n > 1 && n < 4) n = 1;
            // Gaps of any width are written as blanks here; there are no tab stops and no
            // horizontal scaling.
            runs += CWordWriter::writeSpaceStr(p.m_font, n, &p, &w, 100);
        }
        runs += CWordWriter::writeWord(w, relations, 100);
    }
    float h = getLineHeight(line);
    // If nothing could be measured, the line's thickness stands in, which makes the ratio below 1
    // and the spacing single.
    if (!(h > 0)) h = line.m_layout.siz.sx > 0 ? line.m_layout.siz.sx : 1;
    // For vertical text the box's width is the thickness of the line. A thickness of 12 for a
    // measured height of 15 gives 9.6, or 192 of the 240 units of a single line.
    const float d = line.m_layout.siz.sx;
    return L"\n\t<w:p>\n\t\t<w:pPr>\n\t\t\t<w:spacing w:before=\"0\" w:after=\"0\" w:line=\"" + T(d / h * 12) +
           L"\" w:lineRule=\"auto\"/>\n\t\t\t<w:ind w:left=\"" + T(line.m_layout.pos.y - indentBase) +
           L"\" w:right=\"0\"/>\n\t\t</w:pPr>" + runs + L"\n\t</w:p>";
}

}  // namespace nsDocxWriterOld
