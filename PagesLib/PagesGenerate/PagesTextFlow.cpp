// The text of a page: flows into the body or into text boxes, one a block,
// sections into paragraphs, words into runs with their character and space
// styles and links, rotated text into rotated text boxes.
#include <cmath>

#include "Common/CommonFunction.h"
#include "PagesLib/PagesGenerate/PagesWriter.h"

using namespace nsPDFData;

namespace nsPagesWriter {

namespace {

// The part of v below a hundredth.
float Frac(float v) { return (v * 100 - static_cast<float>(TruncToInt(v * 100))) / 100; }

std::vector<CTextLine*> Children(CTextLine* node) {
    std::vector<CTextLine*> children;
    for (CTextBase* child : node->m_lstChildren)
        if (CTextLine* line = dynamic_cast<CTextLine*>(child)) children.push_back(line);
    return children;
}

}  // namespace

std::wstring CPagesWriter::GetPdfBlocks(CTextLine* flow, bool last, bool noBreaks) {
    const std::vector<CTextLine*> blocks = Children(flow);
    if (m_bFlowText && blocks.size() == 1) return GetPdfSection(blocks[0], true, last, noBreaks, true, false, 0, last, false);

    // Every block is a text box of its own at the block's place. One box
    // whose columns hold the blocks is what Pages itself makes, but
    // LibreOffice's iWork import reads neither the columns nor the container
    // breaks between them: it sets every block in the first column, over
    // the tables of the others, and lays the box above the tables it spans.
    m_bAfterTable = false;
    for (size_t i = 0; i < blocks.size(); ++i) {
        CTextLine* block = blocks[i];
        const bool lastBlock = i + 1 == blocks.size();
        // Each box ends with its block: no container break closes it.
        const std::wstring boxText = GetPdfSection(block, false, false, noBreaks, true, false, 0, last && lastBlock, false);
        if (boxText.empty()) continue;
        const CLayout& at = block->m_layout;
        // A lone block keeps the box at the page's left edge, as before.
        const float x = blocks.size() == 1 ? 0 : at.pos.x;
        const std::wstring content = m_pTextHelper->GetTextBoxLayoutElements(
            m_pTextHelper->GetTextStorageElement(boxText, true), L"graphic-textbox-layout-style-default");
        m_strTextBoxes += m_pTextHelper->GetTextBoxElements(x, at.pos.y, at.siz.sx, at.siz.sy + 1, at.siz.sx,
                                                            at.siz.sy + 1, content, false, L"", L"", m_nMaxOrder, -1);
    }
    if (last) {
        if (m_nCurPage != m_nPageCount) return m_pTextHelper->GetParagraphElement(L"paragraph-style-emptyspace", L"<sf:sectbr />");
        return std::wstring();
    }
    if (m_bFlowText) return GetEmptyParagraphElements(flow->m_layout.siz.sy);
    return std::wstring();
}

std::wstring CPagesWriter::GetPdfSection(CTextLine* block, bool alone, bool pageEnd, bool noBreaks, bool lastBlock,
                                         bool ownSpacing, float spacingFactor, bool lastFlow, bool cellIndent) {
    std::wstring text;
    const CTextBase* lastChild = block->m_lstChildren.empty() ? nullptr : block->m_lstChildren.back();
    for (CTextBase* node : block->m_lstChildren) {
        const bool isLast = node == lastChild;
        if (node->m_type == CTextBase::emTable) {
            // A table standing directly in a block is written like one among
            // a section's lines.
            GetLogicTable(dynamic_cast<CLogicTable*>(node));
            continue;
        }
        CTextLine* child = dynamic_cast<CTextLine*>(node);
        if (!child) continue;
        if (child->m_bBlank)
            text += GetBlankSpaceStr(pageEnd, isLast, m_nPageCount, m_nCurPage, child->m_lineSpacing, isLast, lastBlock);
        else
            text += GetPdfLines(child, alone, pageEnd, noBreaks, isLast, lastBlock, block->m_layout.pos.x, ownSpacing,
                                spacingFactor, lastFlow, cellIndent);
    }
    return text;
}

std::wstring CPagesWriter::GetPdfLines(CTextLine* section, bool alone, bool pageEnd, bool noBreaks, bool lastChild,
                                       bool lastBlock, float left, bool ownSpacing, float spacingFactor,
                                       bool lastFlow, bool cellIndent) {
    float f = 1;
    if (ownSpacing)
        f = spacingFactor;
    else if (section->m_lineMode == lmMultiple)
        f = section->m_lineSpacing / 12;

    std::wstring result, paragraph;
    std::vector<float> tabs;
    bool havePrevious = false, firstParagraph = true;
    float previous = 0;

    // Closes the open paragraph with its end; final: the section's last.
    auto close = [&](const std::wstring& end, bool final) {
        float spaceBefore = firstParagraph ? section->m_spaceBefore : 0;
        float l = section->m_leftIndent;
        float first = firstParagraph ? l + section->m_firstIndent : l;
        float r = section->m_rightIndent;
        if (cellIndent) {
            if (l > 0) l -= 2;
            if (first > 0) first -= 2;
            if (r > 0) r -= 2;
        }
        const float x = previous * f * 10;
        const int k = TruncToInt(x);
        const float spacing = static_cast<float>(k) / 10;
        m_fSpacingCarry += (x - static_cast<float>(k)) / 10;
        float spaceAfter = 0;
        float w;
        if (final) {
            w = Frac(spaceBefore) + Frac(section->m_spaceAfter) + m_fSpacingCarry;
            spaceAfter = section->m_spaceAfter;
            if (w >= 0.01f) spaceAfter += static_cast<float>(TruncToInt(w * 100)) / 100;
        } else {
            w = Frac(spaceBefore) + m_fSpacingCarry;
        }
        m_fSpacingCarry = w >= 0.01f ? Frac(w) : w;
        const std::wstring name = m_pStyleSheetHelper->GetCurLineStyleNameStr(
            spacing, tabs, spaceBefore, spaceAfter, l, r, first, 2, alone ? m_fPageWidth : -1);
        result += m_pTextHelper->GetParagraphElement(name, paragraph + end);
        paragraph.clear();
        tabs.clear();
        firstParagraph = false;
    };

    for (CTextBase* node : section->m_lstChildren) {
        if (node->m_type == CTextBase::emTable) {
            CLogicTable* table = dynamic_cast<CLogicTable*>(node);
            GetLogicTable(table);
            if (!noBreaks) {
                if (lastFlow && lastChild && lastBlock) {
                    if (m_nCurPage != m_nPageCount)
                        result += m_pTextHelper->GetParagraphElement(L"paragraph-style-emptyspace", L"<sf:sectbr />");
                } else {
                    if (!alone && !lastBlock) m_bAfterTable = true;
                    if (alone && m_bFlowText && table) result += GetEmptyParagraphElements(table->m_layout.siz.sy);
                }
            }
            continue;
        }
        CTextLine* line = dynamic_cast<CTextLine*>(node);
        if (!line) continue;
        if (!noBreaks && m_bAfterTable) {
            result += m_pTextHelper->GetParagraphElement(L"paragraph-style-emptyspace", L"<sf:contbr />");
            m_bAfterTable = false;
        }
        std::vector<float> lineTabs;
        float h = 0;
        const std::wstring words = GetPdfWords(line, lineTabs, left, h);
        if (section->m_lineMode == lmExact) h = section->m_lineSpacing;
        if (!havePrevious) {
            paragraph = words;
        } else if (std::fabs(h - previous) > 0.01f) {
            close(m_pTextHelper->GetBrElements(), false);
            paragraph = words;
        } else {
            paragraph += words;
        }
        tabs.insert(tabs.end(), lineTabs.begin(), lineTabs.end());
        previous = h;
        havePrevious = true;
    }
    if (!paragraph.empty()) {
        std::wstring end;
        if (pageEnd && lastChild && m_nCurPage != m_nPageCount)
            end = noBreaks ? L"" : L"<sf:sectbr />";
        else if (lastChild && !alone && !lastBlock)
            end = L"<sf:contbr/>";
        else if (lastChild)
            end = (m_bFlowText && alone && !pageEnd) ? m_pTextHelper->GetBrElements() : L"";
        else
            end = m_pTextHelper->GetBrElements();
        close(end, true);
    }
    return result;
}

std::wstring CPagesWriter::GetPdfWords(CTextLine* line, std::vector<float>& tabs, float left, float& height) {
    std::vector<CTextWord*> words;
    for (CTextBase* node : line->m_lstTextWords)
        if (CTextWord* word = dynamic_cast<CTextWord*>(node)) words.push_back(word);
    std::wstring result, run, runTarget;
    int runType = -1;
    auto flush = [&] {
        if (!run.empty()) result += m_pTextHelper->GetHyperLineElements(runType, runTarget, run);
        run.clear();
        runTarget.clear();
    };
    for (size_t i = 0; i < words.size(); ++i) {
        CTextWord* w = words[i];
        if (w->m_textSize.sy > height) height = w->m_textSize.sy;
        if (i > 0 && words[i - 1]->m_tabPos > 0) tabs.push_back(w->m_layout.pos.x - left);
        std::wstring charStyle, spaceStyle;
        SetPdfWordsStyle(*w, i + 1 < words.size() ? words[i + 1] : nullptr, i + 1 == words.size(), charStyle, spaceStyle);
        const std::wstring e = m_pTextHelper->GetTextWordsStr(*w, charStyle, spaceStyle);
        const CHyperLink& link = w->m_hyperLink;
        if (link.m_linkType == 3 || link.m_target.empty()) {
            flush();
            result += e;
        } else if (!run.empty() && link.m_target == runTarget) {
            run += e;
            runType = link.m_linkType;
        } else {
            flush();
            run = e;
            runTarget = link.m_target;
            runType = link.m_linkType;
        }
    }
    flush();
    return result;
}

void CPagesWriter::SetPdfWordsStyle(const CTextWord& w, const CTextWord* next, bool last, std::wstring& charStyle,
                                    std::wstring& spaceStyle) {
    // Both styles go straight into the page's styles: two for every word.
    charStyle = m_pStyleSheetHelper->AppendCurWordCharacterStyle(m_strCharaStyles, w);
    if (last || !next) {
        spaceStyle = L"character-style-for-space-" + ConvertIntToWstring(m_nSpaceStyleIndex, 10);
        m_pStyleSheetHelper->AppendCharacterStyleStr(m_strCharaStyles, w, spaceStyle, true, true, true, true, 2);
    } else {
        spaceStyle = L"character-style-for-space" + ConvertIntToWstring(m_nSpaceStyleIndex, 10);
        m_pStyleSheetHelper->AppendCharacterStyleStr(m_strCharaStyles, w, spaceStyle, false,
                                                     w.m_bHighlight != next->m_bHighlight,
                                                     w.m_font.m_bUnderline != next->m_font.m_bUnderline,
                                                     w.m_font.m_bStrike != next->m_font.m_bStrike, 2);
    }
    ++m_nSpaceStyleIndex;
    // A dense page has megabytes of these: handed on in slices, they are
    // written from a buffer that stays small and in the cache.
    if (m_strCharaStyles.size() >= kStyleSlice) {
        m_package.AppendSpool(m_nCharaSpool, m_strCharaStyles);
        m_strCharaStyles.clear();
    }
}

std::wstring CPagesWriter::GetEmptyParagraphElements(float h) {
    h = CappedBlankGap(h, 10);
    if (!(h >= 0)) return std::wstring();  // negative or not a number
    const std::wstring br = m_pTextHelper->GetBrElements();
    std::wstring result, xml;
    if (h >= 10) {
        const int k = TruncToInt(h / 10);
        for (int i = 0; i < k; ++i) result += m_pTextHelper->GetParagraphElement(L"paragraph-style-emptyspace", br);
        const float r = h - 10.0f * static_cast<float>(k);
        if (r > 0) {
            const std::wstring name = m_pStyleSheetHelper->GetEmptyLineStyleNameStr(r, xml);
            m_strEmptyLineStyles += xml;
            result += m_pTextHelper->GetParagraphElement(name, br);
        }
        return result;
    }
    const std::wstring name = m_pStyleSheetHelper->GetEmptyLineStyleNameStr(h, xml);
    m_strEmptyLineStyles += xml;
    return m_pTextHelper->GetParagraphElement(name, br);
}

std::wstring CPagesWriter::GetPdfTextBox(const CTextPage& page) {
    for (const CTextBox* box : page.m_vecTextBoxes) {
        if (!box || !box->m_pText) continue;
        float a = 0;
        getMatrixRotateValue(box->m_matrix, a);
        const int d = a > 0 ? 360 - TruncToInt(a / 6.2831855f * 360) : 0;
        if (box->m_pText->m_type == CTextBase::emTable) {
            GetLogicTable(dynamic_cast<CLogicTable*>(box->m_pText));
            continue;
        }
        if (box->m_pText->m_type != CTextBase::emBlock) continue;
        CTextLine* block = dynamic_cast<CTextLine*>(box->m_pText);
        if (!block) continue;
        float w = block->m_layout.siz.sx, h = block->m_layout.siz.sy;
        bool ownSpacing = false;
        float factor = 0;
        if (d == 90 || d == 270) {
            std::swap(w, h);
            ownSpacing = true;
            factor = GetRotateVerTextBoxRowSpacingValue(block);
        }
        const std::wstring text = GetPdfSection(block, true, true, true, true, ownSpacing, factor, false, false);
        const std::wstring content = m_pTextHelper->GetTextBoxLayoutElements(
            m_pTextHelper->GetTextStorageElement(text, true), L"graphic-textbox-layout-style-default");
        m_strDrawables += m_pTextHelper->GetTextBoxElements(block->m_layout.pos.x, block->m_layout.pos.y, w, h + 1, w,
                                                            h + 1, content, false, L"", L"", m_nMaxOrder,
                                                            static_cast<float>(d));
    }
    return std::wstring();
}

float CPagesWriter::GetRotateVerTextBoxRowSpacingValue(CTextLine* block) const {
    float sum = 0;
    for (CTextLine* section : Children(block))
        for (CTextLine* line : Children(section))
            for (CTextBase* node : line->m_lstTextWords)
                if (const CTextWord* word = dynamic_cast<const CTextWord*>(node)) sum += word->m_textSize.sy;
    // Words that were never measured give no height to divide by; keep the
    // lines' own spacing then.
    if (!(sum > 0)) return 1;
    return block->m_layout.siz.sx / sum;
}

}  // namespace nsPagesWriter
