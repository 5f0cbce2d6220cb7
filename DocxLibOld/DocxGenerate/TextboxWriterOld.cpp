/*
 * Places recognised text in floating text boxes: CBlockWriter turns the node into paragraphs, and
 * AssembleTextbox wraps them in a frame. writeRotatedTextbox sorts entries by angle; vertical ones
 * get an upward or downward frame, and the others are trimmed to their text and passed on to
 * writeTextbox. The trimming changes the caller's box and node.
 */
#include "DocxLibOld/DocxGenerate/TextboxWriterOld.h"

#include "Common/CommonFunction.h"
#include "DocxLib/DocxGenerate/TextboxFrame.h"
#include "DocxLibOld/DocxGenerate/BlockWriterOld.h"
#include "DocxLibOld/DocxGenerate/SectionWriterOld.h"

using namespace nsPDFData;
using namespace nsDocxWriter::textboxframe;

namespace nsDocxWriterOld {

namespace {

// A text box must hold at least one paragraph.
std::wstring EnsureParagraph(const std::wstring& content) {
    return content.empty() ? std::wstring(L"\n\t<w:p><w:pPr/></w:p>") : content;
}

}  // namespace

std::wstring CTextboxWriter::writeTextbox(RelationVector& relations, const CLayout& box, int page,
                                          const CTextLine& node, bool) {
    float width = box.siz.sx * 1.2f;
    float height = box.siz.sy * 1.1f;
    if (node.m_type == CTextBase::emTable) {
        width = box.siz.sx;
        height = box.siz.sy / 100 * 101;
    }
    float end = 0;
    // The content is laid out against the original box, so the added width and height of the frame
    // are slack around it.
    const std::wstring content =
        CBlockWriter::writeBlock(node, box.pos.x, box.pos.y, box.pos.x + box.siz.sx, box.pos.y + box.siz.sy, end, 0,
                                 true, relations, false, page, true, false);
    return AssembleTextbox(box.pos.x - 2, box.pos.y, width, height, kPlainTextbox, EnsureParagraph(content));
}

std::wstring CTextboxWriter::writeRotatedTextbox(RelationVector& relations, CTextBox& box, int page) {
    auto* node = dynamic_cast<CTextLine*>(box.m_pText);
    if (!node) return std::wstring();
    float angle = 0;
    getMatrixRotateValue(box.m_matrix, angle);
    // The angle comes in radians and is truncated to whole degrees; the one-degree tolerance also
    // catches a quarter turn that lands just below 90 or 270.
    const int degrees = TruncToInt(angle / 6.2831855f * 360.0f);
    int rotation = 0;
    const wchar_t* textboxLine = nullptr;
    // A matrix angle near 270 is text that reads upwards, which the paragraph writer calls
    // rotation 90; near 90 it is the reverse.
    if (degrees >= 269 && degrees <= 271) {
        rotation = 90;
        textboxLine = kUpwardTextbox;
    } else if (degrees >= 89 && degrees <= 91) {
        rotation = 270;
        textboxLine = kDownwardTextbox;
    }
    if (textboxLine) {
        const std::wstring content = CBlockWriter::writeTextbox(*node, node->m_layout.pos.y, relations, rotation);
        return AssembleTextbox(box.m_layout.pos.x, box.m_layout.pos.y, box.m_layout.siz.sx,
                               box.m_layout.siz.sy * 1.1f, textboxLine, EnsureParagraph(content));
    }
    // A drop capital's box reaches above its letter: the box keeps its
    // bottom and loses the empty space above the text.
    const float h = CSectionWriter::getLineHeight(*node);
    // A box at y 100, 40 high, around a 30-point letter moves to y 110 and becomes 31 high. It
    // then no longer exceeds the letter by more than 2, so a second pass leaves it alone.
    if (h > 0 && box.m_layout.siz.sy > h + 2) {
        const float top = box.m_layout.pos.y + box.m_layout.siz.sy - h;
        box.m_layout.pos.y = top;
        box.m_layout.siz.sy = h + 1;
        node->m_layout.pos.y = top;
        node->m_layout.siz.sy = h + 1;
    }
    return writeTextbox(relations, node->m_layout, page, *node, true);
}

}  // namespace nsDocxWriterOld
