// The text of a page on its sheet: every block a text box with one paragraph
// per line and empty paragraphs for the gaps, every word a run with its gap
// in front, links around runs of words with one target, rotated lines as
// rotated text boxes.
#include <cmath>

#include "Common/CommonFunction.h"
#include "Common/JobStop.h"
#include "NumbersLib/NumbersGenerate/NumbersWriter.h"

using namespace nsPDFData;

namespace nsNumbersWriter {

namespace {

std::wstring Int(int value) { return ConvertIntToWstring(value, 10); }

// The character styles a page gathers before they go to their spool.
const size_t kStyleSpoolChars = 1 << 16;

std::vector<CTextWord*> Words(CTextLine* line) {
    std::vector<CTextWord*> words;
    for (CTextBase* node : line->m_lstTextWords)
        if (CTextWord* word = dynamic_cast<CTextWord*>(node)) words.push_back(word);
    return words;
}

}  // namespace

std::wstring CNumbersWriter::GetPdfBlocks(CTextLine* flow) {
    for (CTextBase* node : flow->m_lstChildren) {
        CTextLine* block = dynamic_cast<CTextLine*>(node);
        if (!block) continue;
        if (block->m_type == CTextBase::emTable) {
            GetLogicTable(dynamic_cast<CLogicTable*>(block));
            continue;
        }
        AppendPdfLines(m_strDrawables, block, block->m_layout.pos.y + m_fPageOffsetY, block->m_layout.pos.x);
    }
    return std::wstring();
}

void CNumbersWriter::AppendPdfLines(std::wstring& out, CTextLine* block, float top, float left) {
    std::wstring text;
    float width = block->m_layout.siz.sx, height = 0, previousBottom = top;
    const CTextBase* last = block->m_lstChildren.empty() ? nullptr : block->m_lstChildren.back();
    for (CTextBase* node : block->m_lstChildren) {
        if (node->m_type == CTextBase::emTable) {
            if (m_option.bTables) GetLogicTable(dynamic_cast<CLogicTable*>(node));
            continue;
        }
        CTextLine* line = dynamic_cast<CTextLine*>(node);
        // Only lines are read here; anything else standing in a block is skipped.
        if (!m_option.bText || !line || line->m_type != CTextBase::emLine) continue;
        const float lineTop = line->m_layout.pos.y + m_fPageOffsetY;
        const float gap = lineTop - previousBottom;
        const std::wstring empty = GetEmptyParagraphElements(gap);
        float lineHeight = line->m_layout.siz.sy, lineWidth = 0, lastHeight = 0;
        std::vector<float> tabs;
        std::wstring words = GetPdfWords(line, lineHeight, lineWidth, left, tabs, true, lastHeight);
        if (node != last) words += m_pTextHelper->GetBrElements();
        // A wordless line adds only its gap; overlapping lines take back
        // what they overlap, so the box is as high as its text.
        height += (std::isnan(gap) ? 0 : gap) + lastHeight;
        std::wstring styleXml;
        const std::wstring style = m_pStyleSheetHelper->GetCurLineStyleNameStr(lineHeight, styleXml, tabs, m_nTabsIndex);
        m_strAnonStyles += styleXml;
        text += empty;
        nsIWork::AppendWrapped(text, words,
                               [&](const std::wstring& body) { return m_pTextHelper->GetParagraphElement(style, body); });
        if (lineWidth > width) width = lineWidth;
        previousBottom = lineTop + lineHeight;
    }
    if (block->m_layout.siz.sy > height) height = block->m_layout.siz.sy;
    if (text.empty() || !m_option.bText) return;
    const float y = block->m_layout.pos.y + m_fPageOffsetY;
    KeepBottom(y + height);
    AppendTextBoxElement(out, text, left, y, width, height);
}

std::wstring CNumbersWriter::TextBoxElement(const std::wstring& paragraphs, float left, float top, float width,
                                            float height) {
    std::wstring out;
    AppendTextBoxElement(out, paragraphs, left, top, width, height);
    return out;
}

void CNumbersWriter::AppendTextBoxElement(std::wstring& out, const std::wstring& paragraphs, float left, float top,
                                          float width, float height) {
    // The three frames are built around the paragraphs once, not copied
    // with them at each level.
    nsIWork::AppendWrapped(out, paragraphs, [&](const std::wstring& body) {
        std::wstring text = m_pTextHelper->GetTextStorageElement(body, true, m_nGeometryId);
        text = m_pTextHelper->GetTextBoxLayoutElements(text, L"graphic-textbox-layout-style-default", m_nGeometryId);
        return m_pTextHelper->GetTextBoxElements(left, top, width, height, width, height, text, false, L"", L"",
                                                 m_nShapeIndex, -1, m_nGeometryId);
    });
    m_strZOrder += m_pInfoHelper->GetZOrderIDRefStr(1, L"sf:shape-" + Int(m_nShapeIndex));
    ++m_nShapeIndex;
    ++m_nGeometryId;
}

std::wstring CNumbersWriter::EmptySheetElement() {
    return TextBoxElement(m_pTextHelper->GetParagraphElement(L"paragraph-style-emptyspace", L""), 0, 0, 1, 1);
}

std::wstring CNumbersWriter::GetPdfTextBox(const CTextPage& page) {
    std::wstring result;
    for (const CTextBox* box : page.m_vecTextBoxes) {
        if (!box || !box->m_pText) continue;
        float r = 0;
        getMatrixRotateValue(box->m_matrix, r);
        const float angle = r > 0 ? 360 - static_cast<float>(TruncToInt(r / 6.2831855f * 360)) : 0;
        CTextBase* content = box->m_pText;
        if (content->m_type == CTextBase::emTable) {
            if (m_option.bTables) GetLogicTable(dynamic_cast<CLogicTable*>(content));
            continue;
        }
        CTextLine* node = dynamic_cast<CTextLine*>(content);
        if (!node || !m_option.bText) continue;
        if (node->m_type == CTextBase::emBlock) {
            AppendPdfLines(result, node, node->m_layout.pos.y + m_fPageOffsetY, node->m_layout.pos.x);
            continue;
        }
        if (node->m_type != CTextBase::emLine) continue;
        float lineHeight = box->m_layout.siz.sy, lineWidth = 0, lastHeight = 0;
        std::vector<float> tabs;
        const std::wstring words = GetPdfWords(node, lineHeight, lineWidth, node->m_layout.pos.x, tabs, true, lastHeight);
        std::wstring styleXml;
        const std::wstring style = m_pStyleSheetHelper->GetCurLineStyleNameStr(lineHeight, styleXml, tabs, m_nTabsIndex);
        m_strAnonStyles += styleXml;
        std::wstring text = m_pTextHelper->GetParagraphElement(style, words);
        text = m_pTextHelper->GetTextStorageElement(text, true, m_nGeometryId);
        text = m_pTextHelper->GetTextBoxLayoutElements(text, L"sf:layoutstyle-4", m_nGeometryId);
        const float width = box->m_layout.siz.sx > lineWidth ? box->m_layout.siz.sx : lineWidth;
        const float height = lastHeight;
        const float y = box->m_layout.pos.y + m_fPageOffsetY;
        result += m_pTextHelper->GetTextBoxElements(box->m_layout.pos.x, y, width, height, width, height, text, false,
                                                    L"", L"", m_nShapeIndex, angle, m_nGeometryId);
        ++m_nGeometryId;
        m_strZOrder += m_pInfoHelper->GetZOrderIDRefStr(1, L"sf:shape-" + Int(m_nShapeIndex));
        ++m_nShapeIndex;
        KeepBottom(y + height);
    }
    return result;
}

std::wstring CNumbersWriter::GetPdfWords(CTextLine* line, float& height, float& width, float lineX,
                                         std::vector<float>& tabs, bool tabFlag, float& lastHeight, bool leadingGap) {
    const std::vector<CTextWord*> words = Words(line);
    std::wstring result, run;
    for (size_t i = 0; i < words.size(); ++i) {
        if (StopRequested()) break;  // the job was cancelled
        CTextWord* w = words[i];
        CTextWord* p = i > 0 ? words[i - 1] : w;
        const bool lastWord = i + 1 == words.size();
        if (!m_bReserveTextAttr) ResetWordAttributes(*w);
        std::wstring charStyle, spaceStyle;
        SetPdfWordsStyle(w, p, words[0], charStyle, spaceStyle);
        float ww = 0, wh = 0;
        m_pTextHelper->GetWordWidAndHei(*w, ww, wh, false);
        lastHeight = wh;
        if (height > wh) height = wh;
        float gap = i == 0 ? w->m_layout.pos.x - lineX : w->m_layout.pos.x - (p->m_layout.pos.x + p->m_layout.siz.sx);
        // Without a leading gap the first word gets no blank: a negative gap
        // writes none. With one, only whole blank widths of it are blanks: a
        // line that starts at its frame's edge starts there, not a blank
        // further right (between words a gap under one blank width still
        // needs its blank).
        if (i == 0 && leadingGap) {
            float blank = 0, blankHeight = 0;
            m_pTextHelper->GetWordWidAndHei(*w, blank, blankHeight, true);
            if (!(gap >= blank)) gap = -1;
        }
        if (i == 0 && !leadingGap) gap = -1;
        const std::wstring span = m_pTextHelper->GetTextWordsStr(*w, *p, charStyle, spaceStyle, gap, tabs, tabFlag, lineX);
        if (gap < 0) gap = 0;
        width += gap + ww;

        // Consecutive words with one web or mail target share one link; a
        // page jump is written as plain text.
        const CHyperLink& wl = w->m_hyperLink;
        const CHyperLink& pl = p->m_hyperLink;
        const bool wLink = wl.m_linkType != 3 && !wl.m_target.empty();
        const bool pLink = i > 0 && pl.m_linkType != 3 && !pl.m_target.empty();
        if (!wLink) {
            if (pLink && !run.empty()) result += m_pTextHelper->GetHyperLineElements(pl.m_linkType, pl.m_target, run);
            run.clear();
            result += span;
            continue;
        }
        if (pLink && pl.m_target != wl.m_target && !run.empty()) {
            result += m_pTextHelper->GetHyperLineElements(pl.m_linkType, pl.m_target, run);
            run.clear();
        }
        run += span;
        if (lastWord) {
            result += m_pTextHelper->GetHyperLineElements(wl.m_linkType, wl.m_target, run);
            run.clear();
        }
    }
    return result;
}

void CNumbersWriter::SetPdfWordsStyle(CTextWord* w, CTextWord* p, CTextWord* first, std::wstring& charStyle,
                                      std::wstring& spaceStyle) {
    // Straight into the page's styles, in this order: the word's own style
    // when its format is new, then its space style.
    charStyle = m_pStyleSheetHelper->AppendCurWordCharacterStyle(m_strCharaStyles, *w);
    if (w == first) {
        spaceStyle = L"character-style-for-space-" + Int(m_nSpaceStyleIndex);
        m_pStyleSheetHelper->AppendCharacterStyleStr(m_strCharaStyles, *w, spaceStyle, true, true, true, true);
    } else {
        spaceStyle = L"character-style-for-space" + Int(m_nSpaceStyleIndex);
        m_pStyleSheetHelper->AppendCharacterStyleStr(m_strCharaStyles, *p, spaceStyle, false,
                                                     w->m_bHighlight != p->m_bHighlight,
                                                     w->m_font.m_bUnderline != p->m_font.m_bUnderline,
                                                     w->m_font.m_bStrike != p->m_font.m_bStrike);
    }
    ++m_nSpaceStyleIndex;
    // A line of many words holds its styles in the spool, not in memory.
    if (m_strCharaStyles.size() >= kStyleSpoolChars) SpoolCharacterStyles();
}

std::wstring CNumbersWriter::GetEmptyParagraphElements(float gap) {
    gap = CappedBlankGap(gap, 10);
    if (!(gap > 0)) return std::wstring();  // none, overlapping, or not a number
    const std::wstring br = m_pTextHelper->GetBrElements();
    std::wstring result, xml;
    float rest = gap;
    if (gap >= 10) {
        const int n = TruncToInt(gap / 10);
        for (int i = 0; i < n; ++i) result += m_pTextHelper->GetParagraphElement(L"paragraph-style-emptyspace", br);
        rest = gap - 10.0f * static_cast<float>(n);
    }
    if (rest > 0) {
        const std::wstring name = m_pStyleSheetHelper->GetEmptyLineStyleNameStr(rest, xml);
        m_strEmptyLineStyles += xml;
        result += m_pTextHelper->GetParagraphElement(name, br);
    }
    return result;
}

}  // namespace nsNumbersWriter
