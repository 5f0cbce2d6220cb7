/*
 * Builds page trees from the leaves up and turns them into text that tests can compare. Words get
 * their boxes from the caller or from the fake measurer, and each line or node then takes its
 * rectangle from what it holds, so children have to be complete before their parent is made. The
 * nodes come from new and are linked by raw pointer.
 */
#include "tests/Support/PageBuilders.h"

#include <cstdio>
#include <iterator>

#include "PdfLib/Geometry/LayoutGeometry.h"

using namespace nsPDFData;

namespace filtertest {

namespace {
// Shared by every test in the process and not synchronised, so a test resets it before counting.
int g_calls = 0;
}

// At size 10, "ab c" measures 5 + 5 + 2.5 + 5 = 17.5 wide and 12 high. For "Broken" the call is
// still counted, but width and height keep the caller's values.
bool FakeMeasure(const std::wstring& text, const std::wstring& font, float size, bool, bool, float& width,
                 float& height) {
    ++g_calls;
    if (font == L"Broken") return false;
    float w = 0;
    for (wchar_t c : text) w += (c == L' ') ? 0.25f * size : 0.5f * size;
    width = w;
    height = 1.2f * size;
    return true;
}

int MeasureCalls() { return g_calls; }
void ResetMeasureCalls() { g_calls = 0; }

CLayout Rect(float x, float y, float w, float h) {
    CLayout r;
    r.pos.x = x;
    r.pos.y = y;
    r.siz.sx = w;
    r.siz.sy = h;
    return r;
}

CTextWord* Word(const std::wstring& text, float x, float y, float w, float h, float size, int seq) {
    auto* word = new CTextWord();
    word->m_text = text;
    word->m_layout = Rect(x, y, w, h);
    word->m_font.m_faceName = L"Body";
    word->m_font.m_size = size;
    word->m_seqNum = seq;
    return word;
}

// This goes through FakeMeasure and raises the call count, so reset the count after building the
// words.
CTextWord* MeasuredWord(const std::wstring& text, float x, float y, float size, int seq) {
    float w = 0, h = 0;
    FakeMeasure(text, L"Body", size, false, false, w, h);
    return Word(text, x, y, w, h, size, seq);
}

CTextLine* Line(std::initializer_list<CTextWord*> words) {
    auto* line = new CTextLine(CTextBase::emLine);
    for (CTextWord* w : words) line->m_lstTextWords.push_back(w);
    // Runs after the words are in; moving a word later does not update the line's rectangle.
    CombineSubRect(line);
    return line;
}

CTextLine* Node(int type, std::initializer_list<CTextLine*> children) {
    auto* node = new CTextLine(type);
    for (CTextLine* c : children) node->m_lstChildren.push_back(c);
    CombineSubRect(node);
    return node;
}

CTextLine* CapturedFlow(std::initializer_list<CTextWord*> words) {
    return Node(CTextBase::emFlow, {Node(CTextBase::emBlock, {Line(words)})});
}

std::wstring LineText(const CTextLine* line) {
    std::wstring text;
    for (const CTextBase* b : line->m_lstTextWords) {
        if (!text.empty()) text += L' ';
        text += static_cast<const CTextWord*>(b)->m_text;
    }
    return text;
}

// Gives nullptr for an index out of range and for an entry that is not a CTextLine.
CTextLine* Child(const CTextLine* node, int i) {
    if (i < 0 || i >= static_cast<int>(node->m_lstChildren.size())) return nullptr;
    return dynamic_cast<CTextLine*>(*std::next(node->m_lstChildren.begin(), i));
}

CTextLine* Flow(const CTextPage& page, int i) {
    if (i < 0 || i >= static_cast<int>(page.m_lstTexts.size())) return nullptr;
    return dynamic_cast<CTextLine*>(*std::next(page.m_lstTexts.begin(), i));
}

CTextWord* WordAt(const CTextLine* line, int i) {
    if (i < 0 || i >= static_cast<int>(line->m_lstTextWords.size())) return nullptr;
    return dynamic_cast<CTextWord*>(*std::next(line->m_lstTextWords.begin(), i));
}

namespace {

void AppendRect(std::string& out, const CLayout& r) {
    char text[128];
    // %a writes the exact value in hexadecimal, so rectangles differing in the last bit give
    // different dumps. A double needs at most 24 characters, so four of them fit in 128.
    std::snprintf(text, sizeof text, " [%a %a %a %a]", r.pos.x, r.pos.y, r.siz.sx, r.siz.sy);
    out += text;
}

void AppendNode(std::string& out, const CTextBase* node, int depth) {
    out.append(2 * depth, ' ');
    out += std::to_string(node->m_type);
    AppendRect(out, node->m_layout);
    if (const auto* word = dynamic_cast<const CTextWord*>(node)) {
        out += ' ';
        // Characters outside ASCII all become '?', so words differing only in those dump alike.
        for (wchar_t c : word->m_text) out += static_cast<char>(c < 128 ? c : '?');
    }
    out += '\n';
    const auto* line = dynamic_cast<const CTextLine*>(node);
    if (line == nullptr) return;
    for (const CLayout* g : line->m_vecWhiteSpaces) {
        out.append(2 * depth + 2, ' ');
        out += "gutter";
        AppendRect(out, *g);
        out += '\n';
    }
    // Words come before child nodes, each indented two blanks deeper than its parent.
    for (const CTextBase* w : line->m_lstTextWords) AppendNode(out, w, depth + 1);
    for (const CTextBase* c : line->m_lstChildren) AppendNode(out, c, depth + 1);
}

}  // namespace

std::string TreeDump(const CTextBase* node) {
    std::string out;
    if (node != nullptr) AppendNode(out, node, 0);
    return out;
}

std::string PageDump(const CTextPage& page) {
    std::string out;
    for (const CTextBase* flow : page.m_lstTexts) out += TreeDump(flow);
    for (const CTextBox* box : page.m_vecTextBoxes) {
        out += "box";
        AppendRect(out, box->m_layout);
        out += '\n';
        // A box without text adds just its own line, as TreeDump returns nothing for null.
        out += TreeDump(box->m_pText);
    }
    return out;
}

}  // namespace filtertest
