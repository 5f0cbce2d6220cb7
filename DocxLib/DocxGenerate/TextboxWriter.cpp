#include "DocxLib/DocxGenerate/TextboxWriter.h"

#include <algorithm>
#include <cmath>
#include <cwchar>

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
    const wchar_t* bidi = line.m_bRightToLeft ? L"\n\t\t\t<w:bidi/>" : L"";
    return L"\n\t<w:p>\n\t\t<w:pPr>" + tabs + bidi + L"\n\t\t</w:pPr>" + runs + L"\n\t</w:p>";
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

// Aslant text of one line is a text path (shape type 136, Word's own form
// of a watermark): LibreOffice prints a turned text box level, VML or
// DrawingML alike, but draws a text path at its turn, and so does Word.
// Both readers stretch the letters' ink over the box, so the box is the
// line's advance long and as high as its letters reach: from the
// descenders' depth (if any) to the capitals' height (or the x-height),
// in the size, as the common Latin faces draw them. FIXME: LibreOffice 7.4
// draws a text path in the regular weight of its face, bold or not.
constexpr float kCapHeight = 0.72f;
constexpr float kXHeight = 0.52f;
constexpr float kDescent = 0.21f;

// How far a line's letters reach above and below its baseline, in its size
// (down negative). Letters outside Latin reach both ways.
void InkReach(const std::wstring& text, float& top, float& bottom) {
    top = 0;
    bottom = 0;
    for (wchar_t c : text) {
        if (c > 0x7f) {
            top = kCapHeight;
            bottom = -kDescent;
        } else if (std::wcschr(L"gjpqy", c) && c != 0) {
            top = std::max(top, kXHeight);
            bottom = -kDescent;
        } else if ((c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || (c != 0 && std::wcschr(L"bdfhiklt", c))) {
            top = kCapHeight;
        } else if (c >= L'a' && c <= L'z') {
            top = std::max(top, kXHeight);
        }
    }
    if (top == 0 && bottom == 0) top = kCapHeight;
}

const wchar_t kTextPathHead[] =
    L"\n\t<w:pict>"
    L"\n\t\t<w10:wrap type=\"none\"/>"
    L"\n\t\t<v:shapetype id=\"_x0000_t136\" coordsize=\"21600,21600\" o:spt=\"136\" adj=\"10800\" "
    L"path=\"m@7,l@8,m@5,21600l@6,21600e\">"
    L"\n\t\t\t<v:formulas><v:f eqn=\"sum #0 0 10800\"/><v:f eqn=\"prod #0 2 1\"/><v:f eqn=\"sum 21600 0 @1\"/>"
    L"<v:f eqn=\"sum 0 0 @2\"/><v:f eqn=\"sum 21600 0 @3\"/><v:f eqn=\"if @0 @3 0\"/><v:f eqn=\"if @0 21600 @1\"/>"
    L"<v:f eqn=\"if @0 0 @2\"/><v:f eqn=\"if @0 @4 21600\"/><v:f eqn=\"mid @5 @6\"/><v:f eqn=\"mid @8 @5\"/>"
    L"<v:f eqn=\"mid @7 @8\"/><v:f eqn=\"mid @6 @7\"/><v:f eqn=\"sum @6 0 @5\"/></v:formulas>"
    L"\n\t\t\t<v:path textpathok=\"t\" o:connecttype=\"custom\" o:connectlocs=\"@9,0;@10,10800;@11,21600;@12,10800\" "
    L"o:connectangles=\"270,180,90,0\"/>"
    L"\n\t\t\t<v:textpath on=\"t\" fitshape=\"t\"/>"
    L"\n\t\t\t<o:lock v:ext=\"edit\" text=\"t\" shapetype=\"t\"/>"
    L"\n\t\t</v:shapetype>"
    L"\n\t\t<v:shape type=\"#_x0000_t136\" style=\"position:absolute;margin-left:";

// The one line of words a node holds, or null when it holds none or several.
const CTextLine* OnlyLine(const CTextLine& node) {
    if (!node.m_lstTextWords.empty()) return node.m_lstChildren.empty() ? &node : nullptr;
    const CTextLine* found = nullptr;
    for (const CTextBase* child : node.m_lstChildren) {
        const auto* line = dynamic_cast<const CTextLine*>(child);
        if (!line) return nullptr;
        const CTextLine* inner = OnlyLine(*line);
        if (!inner || found) return nullptr;
        found = inner;
    }
    return found;
}

// A line's words as one string, each gap the blanks the writers give it (a
// tab one blank).
std::wstring LineString(const CTextLine& line) {
    std::wstring text;
    const CTextWord* before = nullptr;
    for (const CTextBase* base : line.m_lstTextWords) {
        const auto* word = dynamic_cast<const CTextWord*>(base);
        if (!word) continue;
        if (before) text.append(before->m_spaceCount < 0 ? 1 : static_cast<size_t>(before->m_spaceCount), L' ');
        text += word->m_text;
        before = word;
    }
    return text;
}

// The first word of a line, whose font and colour the text path takes.
const CTextWord* FirstWord(const CTextLine& line) {
    for (const CTextBase* base : line.m_lstTextWords)
        if (const auto* word = dynamic_cast<const CTextWord*>(base)) return word;
    return nullptr;
}

// The text path of a line turned about its centre by degrees (clockwise),
// standing at zIndex; frame is the line's upright box.
std::wstring AssembleTextPath(const CLayout& frame, int degrees, int zIndex, const CTextLine& line) {
    const CTextWord& first = *FirstWord(line);
    const std::wstring string = LineString(line);
    const float size = first.m_font.m_size > 0 ? first.m_font.m_size : frame.siz.sy;
    float top = 0, bottom = 0;
    InkReach(string, top, bottom);
    // About the frame's centre, where the other writers turn their boxes.
    const CLayout box = CentredOn(frame, frame.siz.sx, (top - bottom) * size);
    const int rotation = degrees > 180 ? degrees - 360 : degrees;
    const bool black = ConvertData::GetInstance()->m_wordOption == woBlack;
    // The family stands in a quoted style value: no quote or semicolon of
    // its own may end it.
    std::wstring family;
    for (wchar_t c : RunFontName(first.m_font))
        if (c != L'"' && c != L';' && c != L'\'') family += c;
    std::wstring text = kTextPathHead + ConvertFloatToWstring(box.pos.x) + L"pt;margin-top:" +
                        ConvertFloatToWstring(box.pos.y) + L"pt;width:" + ConvertFloatToWstring(box.siz.sx) +
                        L"pt;height:" + ConvertFloatToWstring(box.siz.sy) + L"pt;rotation:" +
                        ConvertIntToWstring(rotation, 10) +
                        L";mso-position-horizontal-relative:page;mso-position-vertical-relative:page;z-index:" +
                        ConvertIntToWstring(zIndex, 10) + L"\" fillcolor=\"#" +
                        (black ? std::wstring(L"000000")
                               : ConvertColorToWstring(RoundColorComponent(first.m_color.r * 255),
                                                       RoundColorComponent(first.m_color.g * 255),
                                                       RoundColorComponent(first.m_color.b * 255))) +
                        L"\" stroked=\"f\">\n\t\t\t<v:textpath style=\"font-family:&quot;";
    AppendSpecialCharForAttribute(family, text);
    text += L"&quot;;font-size:" + ConvertFloatToWstring(size) + L"pt";
    if (first.m_font.m_bBold) text += L";font-weight:bold";
    if (first.m_font.m_bItalic) text += L";font-style:italic";
    text += L"\" string=\"";
    AppendSpecialCharForAttribute(string, text);
    text += L"\"/>\n\t\t</v:shape>\n\t</w:pict>";
    return text;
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
        const int zIndex = behindText ? -9 : 0;
        const CTextLine* only = OnlyLine(*node);
        if (only && FirstWord(*only) && !LineString(*only).empty())
            return AssembleTextPath(node->m_layout, ClockwiseTurnDegrees(box.m_matrix), zIndex, *only);
        const std::wstring content = EnsureParagraph(
            CBlockWriter::writeBlock(*node, false, true, pageNumber, true, relations), *node, relations);
        return AssembleTurnedTextbox(node->m_layout, ClockwiseTurnDegrees(box.m_matrix), zIndex, content);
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
    float height = box.m_layout.siz.sy * 1.1f + rubyLength;
    float top = box.m_layout.pos.y;
    // Text set bottom to top starts at the box's foot: the room the box
    // gives beyond the text's length goes above it, so that the text starts
    // where the page's does (a turned column head ends at its cell's rule,
    // not in the row below). The box stays on the page.
    if (textboxLine == kUpwardTextbox) {
        const float foot = box.m_layout.pos.y + box.m_layout.siz.sy;
        top = std::max(0.0f, foot - height);
        height = foot - top;
    }
    return AssembleTextbox(box.m_layout.pos.x, top, box.m_layout.siz.sx + rubyRoom, height, textboxLine, content);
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
