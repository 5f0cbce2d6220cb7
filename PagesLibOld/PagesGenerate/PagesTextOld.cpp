// The text of a page, line by line: every line one paragraph, the vertical
// distance to the line above rebuilt from empty paragraphs, the words with
// the blanks or tabs of their measured gaps, linked words in link runs.
#include <algorithm>
#include <cmath>

#include "Common/CommonFunction.h"
#include "Common/JobStop.h"
#include "PagesLibOld/PagesGenerate/PagesWriterOld.h"

using namespace nsPDFData;

namespace nsPagesWriterOld {

namespace {

std::wstring Int(int value) { return ConvertIntToWstring(value, 10); }

// Null when the line holds no node of the word type. Such a line counts as empty: Writes and
// GetPdfTextBox skip it, and GetPdfWords returns nothing for it.
const CTextWord* FirstWord(const CTextLine& line) {
    for (const CTextBase* node : line.m_lstTextWords)
        if (const CTextWord* word = dynamic_cast<const CTextWord*>(node)) return word;
    return nullptr;
}

// Whether a child of a block writes anything: a table, or a line with words.
bool Writes(const CTextBase* child) {
    if (!child) return false;
    // The type tag alone is not enough. GetPdfLines uses static_cast on a child that passed this
    // test, so the object must really be of the class its tag stands for.
    if (child->m_type == CTextBase::emTable) return dynamic_cast<const CLogicTable*>(child) != nullptr;
    const CTextLine* line = dynamic_cast<const CTextLine*>(child);
    return line && FirstWord(*line);
}

}  // namespace

// Closes a page when no line of text can carry the break: after a table that ends the last flow,
// after text boxes, or for a block that wrote nothing. The section break is left out on the last
// page, where m_curPageNo equals m_pageCount, since no page follows it.
std::wstring CPagesWriter::EndOfPageParagraph() {
    std::wstring xml;
    const std::wstring style = m_pStyleSheetHelper->GetEmptyLineStyleNameStr(10, xml);
    m_strEmptyLineStyles += xml;
    return m_pTextHelper->GetParagraphElement(
        style, m_pTextHelper->GetBrElements() + (m_curPageNo != m_pageCount ? L"<sf:sectbr />" : L""));
}

// Returns only what belongs in the body. Text boxes are appended to m_strPageDrawables instead, so
// a flow written that way gives an empty string, or just the end-of-page paragraph when it is the
// last one.
std::wstring CPagesWriter::GetPdfBlocks(CTextLine* flow, bool isLastFlow) {
    if (!flow) return std::wstring();
    if (flow->m_lstChildren.size() == 1 && m_bNotUseTextbox) {
        CTextLine* block = dynamic_cast<CTextLine*>(flow->m_lstChildren.front());
        // An x0 of 0 measures the indent of each line from the page's left edge. The vertical
        // position carries on from the flow before it through m_fLastBottom.
        std::wstring body = block ? GetPdfLines(block, m_fLastBottom, 0, true, isLastFlow) : std::wstring();
        // A block that wrote nothing still ends the page.
        if (body.empty() && isLastFlow) body = EndOfPageParagraph();
        return body;
    }
    for (CTextBase* node : flow->m_lstChildren) {
        CTextLine* block = dynamic_cast<CTextLine*>(node);
        if (block) m_strPageDrawables += GetPdfLines(block, block->m_layout.pos.y, block->m_layout.pos.x, false, false);
    }
    return isLastFlow ? EndOfPageParagraph() : std::wstring();
}

// When flowing, returns bare paragraphs and moves m_fLastBottom down for the next block. Otherwise
// returns one text box holding the paragraphs, or nothing when the block has only tables, which go
// to the page's drawables by themselves.
std::wstring CPagesWriter::GetPdfLines(CTextLine* block, float top, float x0, bool flowing, bool isLastFlow) {
    if (!block) return std::wstring();
    // The last child that writes anything is the block's last line: a line
    // without words writes nothing and must not take the page's end with it.
    const CTextBase* lastLine = nullptr;
    for (const CTextBase* child : block->m_lstChildren)
        if (Writes(child)) lastLine = child;

    std::wstring result;
    float totalHeight = 0;
    float maxWidth = block->m_layout.siz.sx;
    const CTextLine* lastText = nullptr;  // the last line with words, and its height
    float lastHeight = 0;
    for (CTextBase* child : block->m_lstChildren) {
        if (!Writes(child)) continue;
        const bool last = child == lastLine;
        if (child->m_type == CTextBase::emTable) {
            // A table floats and does not move the reference for the next line. With a line ending
            // at 100, a table from 110 to 200 and a line at 210, that line's gap is 110, so the
            // blank paragraphs keep the table's place free.
            GetLogicTable(static_cast<CLogicTable*>(child));
            if (last && isLastFlow) result += EndOfPageParagraph();
            continue;
        }
        CTextLine* line = static_cast<CTextLine*>(child);
        // Body text measures from a member because the distance must carry over from one flow to
        // the next. A text box starts afresh from its own top.
        const float reference = flowing ? m_fLastBottom : top;
        const float gap = line->m_layout.pos.y - reference;
        const std::wstring empties = GetEmptyParagraphElements(gap);
        // GetPdfWords changes both: height can only shrink from the line's box height, and width
        // grows by the gaps and words. It also fills tabs, so it has to run before the paragraph
        // style is made from height and tabs.
        float height = line->m_layout.siz.sy, width = 0;
        std::vector<float> tabs;
        std::wstring words = GetPdfWords(line, height, width, x0, tabs, !flowing);
        if (std::isfinite(gap)) totalHeight += gap;
        // Inside a text box the last line gets no break. In the body it gets one, unless the flow
        // is the page's last, where the section break ends the page instead.
        if (!last || (flowing && !isLastFlow)) words += m_pTextHelper->GetBrElements();
        std::wstring xml;
        const std::wstring style = m_pStyleSheetHelper->GetCurLineStyleNameStr(height, xml, tabs);
        m_strParagraphStyles += xml;
        if (last && isLastFlow && m_curPageNo != m_pageCount) words += L"<sf:sectbr/>";
        result += empties + m_pTextHelper->GetParagraphElement(style, words);
        // Uses the height as lowered by the words, so that the next gap makes up the difference. A
        // line at 100 with a box of 14 but words of 12 ends at 112, and a line at 115 then has a
        // gap of 3, not 1.
        const float bottom = line->m_layout.pos.y + height;
        if (flowing)
            m_fLastBottom = bottom;
        else
            top = bottom;
        if (width > maxWidth) maxWidth = width;
        totalHeight += height;
        lastText = line;
        lastHeight = height;
    }
    // Text boxes off: the caller puts the paragraphs straight into the body. An empty result must
    // not leave an empty box on the page.
    if (flowing || result.empty()) return result;
    const std::wstring content = m_pTextHelper->GetTextBoxLayoutElements(
        m_pTextHelper->GetTextStorageElement(result, true), L"graphic-textbox-layout-style-default");
    const CLayout& box = block->m_layout;
    float width = maxWidth > box.siz.sx ? maxWidth : box.siz.sx;
    float height = totalHeight > box.siz.sy ? totalHeight : box.siz.sy;
    // LibreOffice wraps a line that fills its box to the last point, and
    // shows a box's last line only when the box holds the line's whole font
    // height, whatever its line spacing: room for one more blank, and for
    // the rest of the last line's height, where the page has it.
    float blank = 0, fontHeight = 0;
    if (lastText) LastLineMeasures(*lastText, blank, fontHeight);
    const CLayout room = RoomAround(box);
    // The room limits only the extra space and never shrinks the box. For width 200 and blank 4, a
    // room of 202 gives 202, while a room of 190 still gives 200.
    width = std::max(width, std::min(width + blank, room.siz.sx));
    if (lastText && fontHeight > lastHeight)
        height = std::max(height, std::min(height + fontHeight - lastHeight, room.siz.sy));
    return m_pTextHelper->GetTextBoxElements(box.pos.x, box.pos.y, width, height, width, height, content, false, L"",
                                             L"", m_maxOrder, -1);
}

// Raises blank and fontHeight to the largest values found and never lowers them, so the caller has
// to start both at 0. A word that cannot be measured is passed over.
void CPagesWriter::LastLineMeasures(const CTextLine& line, float& blank, float& fontHeight) const {
    for (const CTextBase* node : line.m_lstTextWords) {
        const CTextWord* word = dynamic_cast<const CTextWord*>(node);
        if (!word) continue;
        float w = 0, h = 0;
        if (m_pTextHelper->GetWordWidAndHei(*word, w, h, false)) fontHeight = std::max(fontHeight, h);
        if (m_pTextHelper->GetWordWidAndHei(*word, w, h, true)) blank = std::max(blank, w);
    }
}

// The size returned runs from the box's own left and top to the nearest neighbour or the page's
// edge. It can be smaller than the box, which the caller has to allow for.
CLayout CPagesWriter::RoomAround(const CLayout& box) const {
    const float left = box.pos.x, right = box.pos.x + box.siz.sx;
    const float top = box.pos.y, bottom = box.pos.y + box.siz.sy;
    float rightLimit = m_fPageWidth, bottomLimit = m_fPageHeight;
    for (const CLayout& r : m_vecPageRects) {
        // A neighbour beside the box must share some of its height, and one below some of its
        // width. The half unit lets rectangles that touch or barely overlap still count. For a box
        // from 100 to 300 across, a rectangle at 350 on the same height leaves a room 250 wide.
        const bool beside = r.pos.x >= right - 0.5f && r.pos.y < bottom && r.pos.y + r.siz.sy > top;
        const bool below = r.pos.y >= bottom - 0.5f && r.pos.x < right && r.pos.x + r.siz.sx > left;
        if (beside) rightLimit = std::min(rightLimit, r.pos.x);
        if (below) bottomLimit = std::min(bottomLimit, r.pos.y);
    }
    CLayout room;
    room.pos = box.pos;
    room.siz.sx = rightLimit - left;
    room.siz.sy = bottomLimit - top;
    return room;
}

// Builds the gap from blank paragraphs 10 high, which share one style, plus one with a style of
// its own for the rest. A gap of 37 left after capping gives three shared ones and one of 7; a gap
// of 30 gives three and stops.
std::wstring CPagesWriter::GetEmptyParagraphElements(float gap) {
    gap = CappedBlankGap(gap, 10);
    // Overlapping lines need no space, and a gap that is no number makes none.
    if (!std::isfinite(gap) || gap < 0) return std::wstring();
    std::wstring result;
    float rest = gap;
    if (gap >= 10) {
        const int n = TruncToInt(gap / 10);
        // InitPagesConvert registers this style name for the whole job, so no style needs to be
        // added here.
        const std::wstring one =
            m_pTextHelper->GetParagraphElement(L"paragraph-style-emptyspace", m_pTextHelper->GetBrElements());
        result.reserve(one.size() * static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) result += one;
        rest = gap - 10.0f * static_cast<float>(n);
        if (!(rest > 0)) return result;
    }
    std::wstring xml;
    const std::wstring style = m_pStyleSheetHelper->GetEmptyLineStyleNameStr(rest, xml);
    m_strEmptyLineStyles += xml;
    return result + m_pTextHelper->GetParagraphElement(style, m_pTextHelper->GetBrElements());
}

// Needs height set to the line's box height and width set by the caller, as it only lowers the one
// and adds to the other. x0 is the left edge from which the first word's gap is measured.
std::wstring CPagesWriter::GetPdfWords(CTextLine* line, float& height, float& width, float x0,
                                       std::vector<float>& tabs, bool inTextBox) {
    if (!line) return std::wstring();
    const CTextWord* previous = FirstWord(*line);
    if (!previous) return std::wstring();
    float previousEnd = x0;
    bool first = true;
    std::wstring result;
    // The open link run: its kind, target and spans.
    bool open = false;
    int runKind = 0;
    std::wstring runTarget, runSpans;
    auto closeRun = [&]() {
        if (open) result += m_pTextHelper->GetHyperLineElements(runKind, runTarget, runSpans);
        open = false;
        runSpans.clear();
    };
    for (const CTextBase* node : line->m_lstTextWords) {
        // Leaves the loop rather than the method, so the link run still open is closed below and
        // the text so far stays whole.
        if (StopRequested()) break;  // the job was cancelled
        const CTextWord* word = dynamic_cast<const CTextWord*>(node);
        if (!word) continue;
        std::wstring charStyle, spaceStyle;
        SetPdfWordsStyle(word, previous, first, charStyle, spaceStyle);
        float wordWidth = 0, wordHeight = 0;
        m_pTextHelper->GetWordWidAndHei(*word, wordWidth, wordHeight, false);
        // The smallest word decides: a line of 14 with words of 12 and 10 comes out as 10.
        if (wordHeight < height) height = wordHeight;
        // With x0 at 72, a first word at 90 has a gap of 18. If its box is 30 wide it ends at 120,
        // and a word at 125 then has a gap of 5.
        float gap = word->m_layout.pos.x - previousEnd;
        const std::wstring span =
            m_pTextHelper->GetTextWordsStr(*word, *previous, charStyle, spaceStyle, gap, tabs, inTextBox, x0);
        width += gap + wordWidth;
        // The word ends where its box ends on the page: the measuring font
        // may be wider than the scanned one, and a gap taken from the
        // measured width would run the next word into this one.
        const float boxWidth = word->m_layout.siz.sx;
        previousEnd = word->m_layout.pos.x + (boxWidth > 0 ? boxWidth : wordWidth);

        const CHyperLink& link = word->m_hyperLink;
        if (link.m_linkType == 3 || link.m_target.empty()) {
            // The open run has to be written before this span, or the plain word would land in
            // front of the link it follows.
            closeRun();
            result += span;
        } else if (open && link.m_target == runTarget) {
            // Neighbouring words with the same target share one link. Only the target is compared,
            // so the run keeps the kind of its first word.
            runSpans += span;
        } else {
            closeRun();
            open = true;
            runKind = link.m_linkType;
            runTarget = link.m_target;
            runSpans = span;
        }
        previous = word;
        first = false;
    }
    // A line that ends in a linked word still has its run open here.
    closeRun();
    return result;
}

// Makes two styles for each word, one for its characters and one for the space before it, and adds
// both to the page's character styles.
void CPagesWriter::SetPdfWordsStyle(const CTextWord* word, const CTextWord* previous, bool first,
                                    std::wstring& charStyle, std::wstring& spaceStyle) {
    std::wstring charXml;
    charStyle = m_pStyleSheetHelper->GetCurWordCharacterInfoName(*word, charXml);
    std::wstring spaceXml;
    if (first || !previous) {
        spaceStyle = L"character-style-for-space-" + Int(m_spaceStyleCount);
        spaceXml = m_pStyleSheetHelper->GetCharacterStyleStr(*word, spaceStyle, true, true, true, true);
    } else {
        spaceStyle = L"character-style-for-space" + Int(m_spaceStyleCount);
        // The space takes its look from the word before it. The three flags tell whether
        // highlight, underline and strike change between the two words.
        spaceXml = m_pStyleSheetHelper->GetCharacterStyleStr(
            *previous, spaceStyle, false, word->m_bHighlight != previous->m_bHighlight,
            word->m_font.m_bUnderline != previous->m_font.m_bUnderline,
            word->m_font.m_bStrike != previous->m_font.m_bStrike);
    }
    // Counts on through all pages of the job, so no two words share a space style name.
    ++m_spaceStyleCount;
    m_strCharacterStyles += charXml + spaceXml;
}

// Blocks and tables go straight into m_strPageDrawables. Only single lines are returned, and
// WritePage appends them after those.
std::wstring CPagesWriter::GetPdfTextBox(const CTextPage& page) {
    std::wstring result;
    for (const CTextBox* box : page.m_vecTextBoxes) {
        if (!box || !box->m_pText) continue;
        float angle = 0;
        getMatrixRotateValue(box->m_matrix, angle);
        // Turns radians into whole degrees counted the other way round: a quarter turn, 1.5707964,
        // is 90 and gives 270. A zero or negative angle gives 0.
        const int rotation = angle > 0 ? 360 - TruncToInt(angle / 6.2831855f * 360) : 0;
        CTextBase* node = box->m_pText;
        if (node->m_type == CTextBase::emBlock) {
            CTextLine* block = dynamic_cast<CTextLine*>(node);
            if (block) m_strPageDrawables += GetPdfLines(block, block->m_layout.pos.y, block->m_layout.pos.x, false, false);
        } else if (node->m_type == CTextBase::emTable) {
            GetLogicTable(dynamic_cast<CLogicTable*>(node));
        } else if (node->m_type == CTextBase::emLine) {
            CTextLine* line = dynamic_cast<CTextLine*>(node);
            if (!line || !FirstWord(*line)) continue;  // a line without words writes nothing
            // The height starts from the box and the left edge from the line, so an indent of the
            // line inside its box is not turned into blanks.
            float height = box->m_layout.siz.sy, width = 0;
            std::vector<float> tabs;
            const std::wstring words = GetPdfWords(line, height, width, line->m_layout.pos.x, tabs, true);
            std::wstring xml;
            const std::wstring style = m_pStyleSheetHelper->GetCurLineStyleNameStr(height, xml, tabs);
            m_strParagraphStyles += xml;
            const std::wstring content = m_pTextHelper->GetTextBoxLayoutElements(
                m_pTextHelper->GetTextStorageElement(m_pTextHelper->GetParagraphElement(style, words), true),
                L"graphic-textbox-layout-style-default");
            const float w = width > box->m_layout.siz.sx ? width : box->m_layout.siz.sx;
            result += m_pTextHelper->GetTextBoxElements(box->m_layout.pos.x, box->m_layout.pos.y, w, height, w, height,
                                                        content, false, L"", L"", m_maxOrder,
                                                        static_cast<float>(rotation));
        }
    }
    return result;
}

}  // namespace nsPagesWriterOld
