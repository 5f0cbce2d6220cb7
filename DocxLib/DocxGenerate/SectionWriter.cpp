#include "DocxLib/DocxGenerate/SectionWriter.h"

#include <algorithm>

#include "Common/CommonFunction.h"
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

std::wstring Twips(float points) { return ConvertIntToWstring(POUNDS_TO_T(points), 10); }

// --- Section properties -------------------------------------------------------

std::wstring WriteType(bool continuous) { return continuous ? L"\n\t\t\t\t<w:type w:val=\"continuous\"/>" : L""; }

std::wstring WritePgSz(const CSize& pageSize) {
    return L"\n\t\t\t\t\t<w:pgSz w:w=\"" + Twips(pageSize.sx) + L"\" w:h=\"" + Twips(pageSize.sy) + L"\"/>";
}

std::wstring WritePgMar(float left) {
    return L"\n\t\t\t\t\t<w:pgMar w:header=\"0\" w:footer=\"0\" w:top=\"0\" w:bottom=\"0\" w:left=\"" + Twips(left) +
           L"\" w:right=\"0\"/>";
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

std::wstring AssembleSectPr(const CSize& pageSize, bool continuous, float left, const std::wstring& cols) {
    return L"\n\t\t\t<w:sectPr>" + WriteType(continuous) + WritePgSz(pageSize) + WritePgMar(left) + cols +
           L"\n\t\t\t</w:sectPr>";
}

std::wstring InParagraph(const std::wstring& sectPr) {
    return L"\n\t<w:p>\n\t\t<w:pPr>" + sectPr + L"\n\t\t</w:pPr>\n\t</w:p>";
}

const wchar_t kColumnBreakRun[] = L"\n\t\t<w:r>\n\t\t\t<w:br w:type=\"column\" /> \n\t\t</w:r>";

// --- Paragraphs -----------------------------------------------------------------

std::wstring WriteTabs(const std::vector<int>& tabStops) {
    if (tabStops.empty()) return std::wstring();
    std::wstring tabs = L"\n\t\t\t<w:tabs>";
    for (int position : tabStops) {
        tabs += L"\n\t\t\t\t<w:tab w:val=\"left\" w:pos=\"" + ConvertLongToWstring(position, 10) + L"\"/>";
    }
    return tabs + L"\n\t\t\t</w:tabs>";
}

std::wstring WriteSpacing(const CTextLine& section) {
    const std::wstring before = Twips(section.m_spaceBefore);
    switch (section.m_lineMode) {
        case lmSingle:
            return L"\n\t\t\t<w:spacing w:before=\"" + before + L"\" w:after=\"0\" w:line=\"" + Twips(12) +
                   L"\" w:lineRule=\"auto\"/>";
        case lmExact:
            return L"\n\t\t\t<w:spacing w:before=\"" + (section.m_spaceBefore > 0 ? before : L"0") +
                   L"\" w:after=\"0\" w:line=\"" + Twips(section.m_lineSpacing) + L"\" w:lineRule=\"exact\"/>";
        case lmMultiple:
            return L"\n\t\t\t<w:spacing w:before=\"" + before + L"\" w:after=\"0\" w:line=\"" +
                   Twips(section.m_lineSpacing) + L"\" w:lineRule=\"auto\"/>";
    }
    return std::wstring();
}

// The indentation element closes the paragraph properties in one piece.
std::wstring WriteIndAndEndPPr(const CTextLine& section) {
    return L"\n\t\t\t<w:ind w:left=\"" + Twips(section.m_leftIndent) + L"\" w:right=\"" +
           Twips(section.m_rightIndent) + L"\" w:firstLine=\"" + Twips(section.m_firstIndent) +
           L"\"/> \n\t\t</w:pPr>";
}

// The one paragraph of a section: tab stops, spacing and indentation, the
// column break that opens a later column, then every line's runs.
std::wstring AssembleParagraph(const CTextLine& section, bool columnStart, bool firstBlock,
                               RelationVector& relations) {
    const std::wstring columnBreak = (columnStart && !firstBlock) ? kColumnBreakRun : L"";
    std::vector<int> tabStops;
    std::wstring runs;
    for (const CTextBase* node : section.m_lstChildren) {
        if (const auto* line = dynamic_cast<const CTextLine*>(node)) {
            runs += CSectionWriter::writeLineWords(line, tabStops, relations);
        }
    }
    return L"\n\t<w:p>\n\t\t<w:pPr>" + WriteTabs(tabStops) + WriteSpacing(section) + WriteIndAndEndPPr(section) +
           columnBreak + runs + L"\n\t</w:p>";
}

}  // namespace

std::wstring CSectionWriter::writeSection(CSize pageSize, const CTextLine& flow, bool continuous, bool inParagraph) {
    const std::wstring sectPr = AssembleSectPr(pageSize, continuous, 0, WriteCols(flow));
    return inParagraph ? InParagraph(sectPr) : sectPr;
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

std::wstring CSectionWriter::writeBlackSection(float height, float leftIndent, bool columnBreak, bool, int) {
    return L"\n\t<w:p>\n\t\t<w:pPr>" + std::wstring(L"\n\t\t\t<w:spacing w:before=\"0\" w:after=\"0\" w:line=\"") +
           Twips(height) + L"\" w:lineRule=\"exact\"/>" + L"\n\t\t\t<w:ind w:left=\"" + Twips(leftIndent) +
           L"\" w:right=\"0\"/>" + L"\n\t\t</w:pPr>" + (columnBreak ? kColumnBreakRun : L"") + L"\n\t</w:p>";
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

std::wstring CSectionWriter::writeParagraphLines(const CTextLine* section, bool columnStart, bool firstBlock, bool,
                                                 bool, int pageNumber, bool inTextBox, RelationVector& relations) {
    if (section->m_lstChildren.empty()) return std::wstring();
    if (section->m_lstChildren.size() == 1 && section->m_lstChildren.front()->m_type == CTextBase::emTable) {
        const auto* table = static_cast<const CLogicTable*>(section->m_lstChildren.front());
        const std::vector<float> colPos = table->m_vecColPos;
        const std::vector<float> rowPos = table->m_vecRowPos;
        CDocxTable writer(static_cast<int>(rowPos.size()) - 1, static_cast<int>(colPos.size()) - 1);
        for (CLogicUnitCell* cell : table->m_vecCells)
            writer.SetLogicCellStrInVec(cell, writeLogicUnitCell(cell, 0, 0, 0, 0, pageNumber, relations), colPos,
                                        rowPos);
        return writer.GetLogicTableStr(colPos, inTextBox);
    }
    return AssembleParagraph(*section, columnStart, firstBlock, relations);
}

std::wstring CSectionWriter::writeRotatedParagraphLines(const CTextLine* section, bool columnStart, bool firstBlock,
                                                        bool, bool, int, bool, RelationVector& relations) {
    if (section->m_lstChildren.empty()) return std::wstring();
    return AssembleParagraph(*section, columnStart, firstBlock, relations);
}

std::wstring CSectionWriter::writeLineWords(const CTextLine* line, std::vector<int>& tabStops,
                                            RelationVector& relations) {
    std::wstring text;
    for (auto it = line->m_lstTextWords.begin(); it != line->m_lstTextWords.end(); ++it) {
        const auto* word = dynamic_cast<const CTextWord*>(*it);
        if (!word) continue;
        const CTextWord* next = nullptr;
        for (auto after = std::next(it); after != line->m_lstTextWords.end() && !next; ++after) {
            next = dynamic_cast<const CTextWord*>(*after);
        }
        text += CWordWriter::writeWordCharacters(word, relations);
        if (word->m_spaceCount > 0) {
            text += CWordWriter::writeSpaceCharacter(word, next);
        } else if (word->m_spaceCount < 0) {
            tabStops.push_back(POUNDS_TO_T(word->m_tabPos));
            text += CWordWriter::writeTab(1);
        }
    }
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
