/*
 * Builds the body markup of one recognised page. Drawings, pictures and text boxes are gathered as
 * fragments into one small paragraph that stands ahead of the flow text. Flows are then written in
 * order, with pageEnd carrying the height reached so far from one to the next. The word option
 * decides whether text is written as flows or as text boxes. Plain text is left to the Word
 * writer's page class.
 */
#include "DocxLibOld/DocxGenerate/PageWriterOld.h"

#include <vector>

#include "Common/CommonFunction.h"
#include "DocxLib/DocxGenerate/GraphWriter.h"
#include "DocxLib/DocxGenerate/ImageWriter.h"
#include "DocxLib/DocxGenerate/PageWriter.h"
#include "DocxLibOld/DocxGenerate/BlockWriterOld.h"
#include "DocxLibOld/DocxGenerate/SectionWriterOld.h"
#include "DocxLibOld/DocxGenerate/TextboxWriterOld.h"

using namespace nsPDFData;

namespace nsDocxWriterOld {

namespace {

// The height of the paragraph that carries the floating content.
constexpr float kAnchorHeight = 1;

// Nodes that are not text lines, null ones included, are left out, and the page order is kept.
std::vector<const CTextLine*> Flows(const CTextPage& page) {
    std::vector<const CTextLine*> flows;
    for (const CTextBase* node : page.m_lstTexts)
        if (const auto* flow = dynamic_cast<const CTextLine*>(node)) flows.push_back(flow);
    return flows;
}

// Gives one box per child of a block, so a block without children adds none. The boxes are copies,
// taken before the block writer moves the originals, and serve to decide which drawings lie behind
// text.
std::vector<CLayout> TextRects(const std::vector<const CTextLine*>& flows) {
    std::vector<CLayout> rects;
    for (const CTextLine* flow : flows)
        for (const CTextBase* block : flow->m_lstChildren)
            if (const auto* line = dynamic_cast<const CTextLine*>(block))
                for (const CTextBase* child : line->m_lstChildren) rects.push_back(child->m_layout);
    return rects;
}

// Floating shapes, pictures and text boxes are run content: a word processor
// drops a w:pict that stands in the body itself. They go into the runs of one
// 1-pt paragraph at the start of the page.
std::wstring AnchorParagraph(const std::vector<std::wstring>& floating) {
    // Without floating content there is no paragraph, and the page starts at height 0.
    // getPageString sets pageEnd by the same test, so the two must change together.
    if (floating.empty()) return std::wstring();
    std::wstring text =
        L"\n\t<w:p>\n\t\t<w:pPr>\n\t\t\t<w:spacing w:before=\"0\" w:after=\"0\" w:line=\"" +
        ConvertIntToWstring(POUNDS_TO_T(kAnchorHeight), 10) + L"\" w:lineRule=\"exact\"/>\n\t\t</w:pPr>";
    // The exact line height set above keeps the paragraph at 1 pt whatever its runs contain.
    for (const std::wstring& fragment : floating) text += L"\n\t\t<w:r>" + fragment + L"\n\t\t</w:r>";
    return text + L"\n\t</w:p>";
}

}  // namespace

std::wstring CPageWriter::getPageString(const CTextPage& page, RelationVector& relations,
                                        const std::wstring& packageDir, int& imageCount, bool isFirstPage,
                                        bool isLastPage, int pageNo, EWordOption option) {
    // This option returns before anything is collected, so the relations and image count stay as
    // they were.
    if (option == woBlack) return std::wstring();
    const CSize pageSize = page.m_layout.siz;
    const std::vector<const CTextLine*> flows = Flows(page);
    const std::vector<CLayout> textRects = TextRects(flows);

    std::vector<std::wstring> floating;
    for (const nsDocxWriter::GraphicsImageObject& object : nsDocxWriter::CPageWriter::getDrawables(page)) {
        const bool behind = nsDocxWriter::CPageWriter::isBehindText(object, option, textRects);
        std::wstring fragment;
        if (object.m_bGraphic) {
            fragment = nsDocxWriter::CGraphWriter::writeGraph(*object.m_pGraphic, relations, behind);
        } else {
            // A number is used up even if the fragment comes back empty. The caller keeps the
            // counter, so later pages do not repeat a number.
            fragment = nsDocxWriter::CImageWriter::writeImage(*object.m_pImage, imageCount++, relations, packageDir,
                                                              false, behind);
        }
        if (!fragment.empty()) floating.push_back(fragment);
    }
    for (CTextBox* box : page.m_vecTextBoxes)
        if (box) floating.push_back(CTextboxWriter::writeRotatedTextbox(relations, *box, pageNo));

    std::wstring flowText;
    // In this mode each block becomes a floating box, placed after the drawings and rotated boxes,
    // and flowText stays empty.
    if (option == woTextBox) {
        for (const CTextLine* flow : flows)
            for (const CTextBase* node : flow->m_lstChildren)
                if (const auto* block = dynamic_cast<const CTextLine*>(node))
                    floating.push_back(CTextboxWriter::writeTextbox(relations, block->m_layout, pageNo, *block, false));
    } else if (option == woFlow) {
        // The first flow's gap counts from the end of the floating content's
        // paragraph, which takes its own height at the top of the page.
        float pageEnd = floating.empty() ? 0 : kAnchorHeight;
        for (size_t i = 0; i < flows.size(); ++i) {
            const CTextLine& flow = *flows[i];
            const float previous = pageEnd;
            // False only for the first flow of a page other than the first.
            const bool lead = i > 0 || isFirstPage;
            bool wrote = false;
            float gap = 0;
            flowText += CFlowWriter::writeWhiteFlow(previous, flow, lead, i == 0, pageSize, pageNo, wrote, gap);
            // The gap reported by writeWhiteFlow is taken off the flow's top, so writeBlock
            // measures its first line from that higher point.
            const float top = flow.m_layout.pos.y - gap;
            // A flow may reach down to the top of the next one, and the last to the page's lower
            // edge.
            const float bottom = i + 1 < flows.size() ? flows[i + 1]->m_layout.pos.y : pageSize.sy;
            const bool notLast = !(isLastPage && i + 1 == flows.size());
            // The first flow of a later page is passed as continuous only if a white paragraph was
            // written before it. The bookmark is asked for here only if none was written, and only
            // for the page's first flow.
            flowText += CFlowWriter::writeFlow(flow, top, bottom, pageEnd, wrote || lead, notLast, !wrote && i == 0,
                                               pageNo, pageSize, relations);
        }
    }
    std::wstring text = AnchorParagraph(floating) + flowText;
    // Flows bring their own sections from writeFlow. A text box page, or a flow page without
    // flows, has none yet and gets it here.
    if (option == woTextBox || (option == woFlow && flows.empty()))
        text += CSectionWriter::writeGraphSect(pageSize, !isLastPage, pageNo);
    return text;
}

std::wstring CPageWriter::getPageTextString(const CTextPage& page, int pageNo) {
    return nsDocxWriter::CPageWriter::getPageTextString(page, pageNo);
}

}  // namespace nsDocxWriterOld
