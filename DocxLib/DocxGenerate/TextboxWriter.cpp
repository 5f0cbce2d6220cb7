#include "DocxLib/DocxGenerate/TextboxWriter.h"

#include <algorithm>
#include <cmath>

#include "Common/CommonFunction.h"
#include "DocxLib/DocxGenerate/BlockWriter.h"
#include "DocxLib/DocxGenerate/SectionWriter.h"
#include "DocxLib/DocxGenerate/TextboxFrame.h"

using namespace nsPDFData;

namespace nsDocxWriter {

namespace textboxframe {

const wchar_t kPictHead[] =
    L"\n\t<w:pict>"
    L"\n\t\t<w10:wrap type=\"none\"/>"
    L"\n\t\t<v:shapetype id=\"_x0000_t202\" o:spt=\"202\" coordsize=\"21600,21600\" "
    L"path=\"m,l,21600r21600,l21600,xe\">"
    L"\n\t\t\t<v:stroke joinstyle=\"miter\"/>"
    L"\n\t\t\t<v:path gradientshapeok=\"t\" o:connecttype=\"rect\"/>"
    L"\n\t\t</v:shapetype>"
    L"\n\t\t<v:shape style=\"position:absolute;margin-left:";

const wchar_t kShapeStyleTail[] =
    L"pt;mso-position-horizontal-relative:page;mso-position-vertical-relative:page;z-index:0\" "
    L"type=\"#_x0000_t202\" filled=\"f\" stroked=\"f\">";
// The same tail before and after a z-index of the caller's.
const wchar_t kShapeStyleAtZ[] =
    L"pt;mso-position-horizontal-relative:page;mso-position-vertical-relative:page;z-index:";
const wchar_t kShapeTypeTail[] = L"\" type=\"#_x0000_t202\" filled=\"f\" stroked=\"f\">";

const wchar_t kPlainTextbox[] = L"\n\t\t\t<v:textbox inset=\"0,0,0,0\">";
const wchar_t kUpwardTextbox[] =
    L"\n\t\t\t<v:textbox inset=\"0,0,0,0\" style=\"layout-flow:vertical;mso-layout-flow-alt:bottom-to-top\">";
const wchar_t kDownwardTextbox[] = L"\n\t\t\t<v:textbox inset=\"0,0,0,0\" style=\"layout-flow:vertical\">";

const wchar_t kPictTail[] =
    L"\n\t\t\t\t</w:txbxContent>"
    L"\n\t\t\t</v:textbox>"
    L"\n\t\t</v:shape>"
    L"\n\t</w:pict>";

// One paragraph of a bare line's words, with the tab stops they ask for.
std::wstring LineParagraph(const CTextLine& line, RelationVector& relations) {
    std::vector<int> tabStops;
    const std::wstring runs = CSectionWriter::writeLineWords(&line, tabStops, relations);
    std::wstring tabs;
    if (!tabStops.empty()) {
        tabs = L"\n\t\t\t<w:tabs>";
        for (int position : tabStops) {
            tabs += L"\n\t\t\t\t<w:tab w:val=\"left\" w:pos=\"" + ConvertLongToWstring(position, 10) + L"\"/>";
        }
        tabs += L"\n\t\t\t</w:tabs>";
    }
    return L"\n\t<w:p>\n\t\t<w:pPr>" + tabs + L"\n\t\t</w:pPr>" + runs + L"\n\t</w:p>";
}

// A text box must hold at least one paragraph, and the words it was made
// for. The block writer writes sections; text the layout left as bare lines
// (rotated text, and every line of the positioned layout, whose blocks hold
// lines rather than sections) gets one paragraph per line. Anything else that
// yields no paragraph gets an empty one.
std::wstring EnsureParagraph(const std::wstring& content, const CTextLine& node, RelationVector& relations) {
    if (!content.empty()) return content;
    if (!node.m_lstTextWords.empty()) return LineParagraph(node, relations);
    std::wstring paragraphs;
    for (const CTextBase* child : node.m_lstChildren) {
        const auto* line = dynamic_cast<const CTextLine*>(child);
        if (line && line->m_type == CTextBase::emLine && !line->m_lstTextWords.empty())
            paragraphs += LineParagraph(*line, relations);
    }
    if (!paragraphs.empty()) return paragraphs;
    return L"\n\t<w:p><w:pPr/></w:p>";
}

std::wstring AssembleTextbox(float x, float y, float width, float height, const wchar_t* textboxLine,
                             const std::wstring& content) {
    return kPictHead + ConvertFloatToWstring(x) + L"pt;margin-top:" + ConvertFloatToWstring(y) + L"pt;width:" +
           ConvertFloatToWstring(width) + L"pt;height:" + ConvertFloatToWstring(height) + kShapeStyleTail +
           textboxLine + L"\n\t\t\t\t<w:txbxContent>" + content + kPictTail;
}

// A plain box as writeTextbox places it, standing at zIndex: covered text
// behind the shapes painted over it.
std::wstring AssembleTextboxAt(const CLayout& box, int zIndex, const std::wstring& content) {
    return kPictHead + ConvertFloatToWstring(box.pos.x - 2) + L"pt;margin-top:" + ConvertFloatToWstring(box.pos.y) +
           L"pt;width:" + ConvertFloatToWstring(box.siz.sx * 1.2f) + L"pt;height:" +
           ConvertFloatToWstring(box.siz.sy * 1.1f) + kShapeStyleAtZ + ConvertIntToWstring(zIndex, 10) +
           kShapeTypeTail + kPlainTextbox + L"\n\t\t\t\t<w:txbxContent>" + content + kPictTail;
}

// A plain text box turned about its centre by degrees (clockwise), standing
// at zIndex: a turned box is where aslant text sits, in front of the text or
// behind it. The box keeps the room the plain box gives its text, widened
// about the centre so that the turn takes it back to the text's place.
std::wstring AssembleTurnedTextbox(const CLayout& frame, int degrees, int zIndex, const std::wstring& content) {
    const CLayout box = CentredOn(frame, frame.siz.sx * 1.2f, frame.siz.sy * 1.1f);
    const int rotation = degrees > 180 ? degrees - 360 : degrees;
    std::wstring text = kPictHead + ConvertFloatToWstring(box.pos.x) + L"pt;margin-top:" +
                        ConvertFloatToWstring(box.pos.y) + L"pt;width:" + ConvertFloatToWstring(box.siz.sx) +
                        L"pt;height:" + ConvertFloatToWstring(box.siz.sy) +
                        L"pt;rotation:" + ConvertIntToWstring(rotation, 10) +
                        L";mso-position-horizontal-relative:page;mso-position-vertical-relative:page;z-index:" +
                        ConvertIntToWstring(zIndex, 10) + L"\" type=\"#_x0000_t202\" filled=\"f\" stroked=\"f\">";
    return text + kPlainTextbox + L"\n\t\t\t\t<w:txbxContent>" + content + kPictTail;
}

// The height of a line of ruby, in its size, as Word and LibreOffice set it
// beside its base.
constexpr float kRubyLine = 1.3f;

// The size of the largest ruby of a node's words, 0 without any.
float LargestRuby(const CTextLine& node) {
    float size = 0;
    for (const CTextBase* word : node.m_lstTextWords)
        if (const auto* w = dynamic_cast<const CTextWord*>(word))
            if (!w->m_ruby.empty()) size = std::max(size, w->m_rubySize);
    for (const CTextBase* child : node.m_lstChildren)
        if (const auto* line = dynamic_cast<const CTextLine*>(child)) size = std::max(size, LargestRuby(*line));
    return size;
}

// How much longer a line sets with its readings, in points: a reading
// longer than its base (one em a character) spreads the base, and the
// office sets half an em of room around each base with a reading.
float RubyOverhang(const CTextLine& node) {
    float length = 0;
    for (const CTextBase* word : node.m_lstTextWords)
        if (const auto* w = dynamic_cast<const CTextWord*>(word))
            if (!w->m_ruby.empty())
                length += 0.5f * w->m_font.m_size +
                          std::max(0.0f, static_cast<float>(w->m_ruby.size()) * w->m_rubySize -
                                             static_cast<float>(w->m_text.size()) * w->m_font.m_size);
    for (const CTextBase* child : node.m_lstChildren)
        if (const auto* line = dynamic_cast<const CTextLine*>(child)) length += RubyOverhang(*line);
    return length;
}

// The shape paragraph formatting gives a table moved into a text box:
// block, one section, one table.
bool HoldsTableAlone(const CTextLine& node) {
    if (node.m_lstChildren.size() != 1) return false;
    const auto* child = dynamic_cast<const CTextLine*>(node.m_lstChildren.front());
    return child && child->m_lstChildren.size() == 1 && child->m_lstChildren.front()->m_type == CTextBase::emTable;
}

}  // namespace textboxframe

using namespace textboxframe;

std::wstring CTextboxWriter::writeTextbox(RelationVector& relations, const CLayout& box, int pageNumber,
                                          const CTextLine& line, bool) {
    float width = box.siz.sx * 1.2f;
    float height = box.siz.sy * 1.1f;
    if (HoldsTableAlone(line)) {
        width = box.siz.sx;
        height = box.siz.sy / 100 * 101;
    }
    const std::wstring content =
        EnsureParagraph(CBlockWriter::writeBlock(line, false, true, pageNumber, true, relations), line, relations);
    return AssembleTextbox(box.pos.x - 2, box.pos.y, width, height, kPlainTextbox, content);
}

std::wstring CTextboxWriter::writeCoveredTextbox(RelationVector& relations, const CTextBox& box, int pageNumber,
                                                 int zIndex) {
    const auto* node = dynamic_cast<const CTextLine*>(box.m_pText);
    if (!node) return std::wstring();
    const std::wstring content =
        EnsureParagraph(CBlockWriter::writeBlock(*node, false, true, pageNumber, true, relations), *node, relations);
    return AssembleTextboxAt(node->m_layout, zIndex, content);
}

std::wstring CTextboxWriter::writeRotatedTextbox(RelationVector& relations, const CTextBox& box, int pageNumber) {
    return writeRotatedTextbox(relations, box, pageNumber, false);
}

std::wstring CTextboxWriter::writeRotatedTextbox(RelationVector& relations, const CTextBox& box, int pageNumber,
                                                 bool behindText) {
    const auto* node = dynamic_cast<const CTextLine*>(box.m_pText);
    if (!node) return std::wstring();
    float angle = 0;
    getMatrixRotateValue(box.m_matrix, angle);
    const int degrees = TruncToInt(angle / 6.2831855f * 360.0f);
    const wchar_t* textboxLine = nullptr;
    if (box.m_bVerticalWriting) {
        // Upright glyphs set downward, lines right to left, as on the page.
        textboxLine = kDownwardTextbox;
    } else if (degrees >= 269 && degrees <= 271) {
        textboxLine = kUpwardTextbox;
    } else if (degrees >= 89 && degrees <= 91) {
        textboxLine = kDownwardTextbox;
    } else if (IsSlantedMatrix(box.m_matrix)) {
        // Behind the text, above the shapes and pictures painted before it.
        const std::wstring content = EnsureParagraph(
            CBlockWriter::writeBlock(*node, false, true, pageNumber, true, relations), *node, relations);
        return AssembleTurnedTextbox(node->m_layout, ClockwiseTurnDegrees(box.m_matrix), behindText ? -9 : 0,
                                     content);
    } else {
        return writeTextbox(relations, node->m_layout, pageNumber, *node, false);
    }
    const std::wstring content =
        EnsureParagraph(CBlockWriter::writeRotatedBlock(*node, true, pageNumber, true, relations), *node, relations);
    // A line of vertical writing sets its ruby on its right, within the
    // box: the box is widened by the ruby's line on that side.
    // A reading longer than its base spreads the base over its length.
    const float rubyRoom = box.m_bVerticalWriting ? kRubyLine * LargestRuby(*node) : 0;
    const float rubyLength = box.m_bVerticalWriting ? RubyOverhang(*node) : 0;
    return AssembleTextbox(box.m_layout.pos.x, box.m_layout.pos.y, box.m_layout.siz.sx + rubyRoom,
                           box.m_layout.siz.sy * 1.1f + rubyLength, textboxLine, content);
}

std::wstring CTextboxWriter::writeFurnitureTextbox(RelationVector& relations,
                                                   const std::vector<const CTextLine*>& sections, float pageWidth,
                                                   int pageNumber) {
    if (sections.empty()) return std::wstring();
    const float top = sections.front()->m_layout.pos.y;
    std::wstring content;
    float y = top;
    for (const CTextLine* section : sections) {
        const float room = section->m_layout.pos.y - y;
        if (room > 0) CSectionWriter::writeBlackSection(content, room, 0, false, false, pageNumber);
        CSectionWriter::writeParagraphLines(content, section, false, true, false, false, pageNumber, true, relations);
        y = std::max(y, section->m_layout.pos.y + section->m_layout.siz.sy);
    }
    // The room a box gives its text, as writeTextbox gives it.
    return AssembleTextbox(0, top, pageWidth, std::max(y - top, 1.0f) * 1.1f, kPlainTextbox, content);
}

}  // namespace nsDocxWriter
