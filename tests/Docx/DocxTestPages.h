/*
 * Builds the text tree that writer tests use, from the inside out: words go into a line, lines
 * into a section, sections into a block, blocks into a flow and flows into a page. Lines,
 * sections, blocks and flows are all CTextLine nodes told apart by the type passed to the
 * constructor, so the compiler does not catch a wrong nesting. The builders link raw pointers, and
 * a test can hold the outermost node in a unique_ptr. Helpers for searching text and making
 * folders complete the set.
 */
#pragma once
// Builders for pages, flows, blocks, sections, lines and words made in code.
// Each returns a new node; the caller hands it to a parent or deletes it.

#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <string>

#include "Common/BaseData.h"
#include "Common/CommonFunction.h"
#include "Platform/TempFolder.h"
#include "tests/Support/TestSupport.h"

namespace docxtest {

// Takes a size, not a far corner: Rect(72, 72, 468, 648) ends at 540 across and 720 down.
inline nsPDFData::CLayout Rect(float x, float y, float width, float height) {
    nsPDFData::CLayout r;
    r.pos.x = x;
    r.pos.y = y;
    r.siz.sx = width;
    r.siz.sy = height;
    return r;
}

inline nsPDFData::CTextWord* Word(const std::wstring& text, const std::wstring& family = L"Liberation Serif",
                                  float size = 12, int spaceCount = 1) {
    auto* word = new nsPDFData::CTextWord;
    word->m_text = text;
    word->m_font.m_faceName = family;
    word->m_font.m_familyName = family;
    word->m_font.m_size = size;
    word->m_spaceCount = spaceCount;
    return word;
}

// Words are linked through m_lstTextWords, while sections, blocks and flows use m_lstChildren.
inline nsPDFData::CTextLine* Line(std::initializer_list<nsPDFData::CTextWord*> words) {
    auto* line = new nsPDFData::CTextLine(nsPDFData::CTextBase::emLine);
    for (nsPDFData::CTextWord* word : words) line->m_lstTextWords.push_back(word);
    return line;
}

// A paragraph: a section of lines, single spacing.
inline nsPDFData::CTextLine* Section(std::initializer_list<nsPDFData::CTextLine*> lines) {
    auto* section = new nsPDFData::CTextLine(nsPDFData::CTextBase::emSection);
    for (nsPDFData::CTextLine* line : lines) section->m_lstChildren.push_back(line);
    return section;
}

// There are no lines to measure here, so the height travels in m_lineSpacing.
inline nsPDFData::CTextLine* BlankSection(float height, float indent = 0) {
    auto* section = new nsPDFData::CTextLine(nsPDFData::CTextBase::emSection);
    section->m_bBlank = true;
    section->m_lineSpacing = height;
    section->m_leftIndent = indent;
    return section;
}

// The layout is stored as given and not worked out from the sections, so it need not match their
// content.
inline nsPDFData::CTextLine* Block(const nsPDFData::CLayout& layout,
                                   std::initializer_list<nsPDFData::CTextLine*> sections) {
    auto* block = new nsPDFData::CTextLine(nsPDFData::CTextBase::emBlock);
    block->m_layout = layout;
    for (nsPDFData::CTextLine* section : sections) block->m_lstChildren.push_back(section);
    return block;
}

inline nsPDFData::CTextLine* Flow(std::initializer_list<nsPDFData::CTextLine*> blocks) {
    auto* flow = new nsPDFData::CTextLine(nsPDFData::CTextBase::emFlow);
    for (nsPDFData::CTextLine* block : blocks) flow->m_lstChildren.push_back(block);
    return flow;
}

// A US Letter page with the given flows.
inline std::unique_ptr<nsPDFData::CTextPage> Page(std::initializer_list<nsPDFData::CTextLine*> flows) {
    std::unique_ptr<nsPDFData::CTextPage> page(new nsPDFData::CTextPage);
    page->m_layout = Rect(0, 0, 612, 792);
    page->m_contentBox = Rect(72, 72, 468, 648);
    for (nsPDFData::CTextLine* flow : flows) page->m_lstTexts.push_back(flow);
    return page;
}

// Matches do not overlap, since the search resumes after the whole match: "aa" in "aaa" counts
// once. what must not be empty, or the search would never move on.
inline size_t Count(const std::wstring& text, const std::wstring& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::wstring::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

// The length test comes first because the unsigned subtraction would wrap for a tail longer than
// the text. An empty tail matches any text.
inline bool EndsWith(const std::wstring& text, const std::wstring& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

using testsupport::Quote;
using testsupport::Shell;

inline bool Exists(const std::wstring& path) { return testsupport::Exists(WideToUtf8(path)); }

// A new folder inside the process's private temporary folder.
inline std::wstring NewFolder(const std::string& name) {
    std::string pattern = WideToUtf8(GetTemporaryFolder()) + "/" + name + "-XXXXXX";
    if (!::mkdtemp(&pattern[0])) return std::wstring();
    return Utf8ToWide(pattern);
}

inline std::wstring SourceRoot() { return Utf8ToWide(FOLVANE_ROOT_DIR); }

}  // namespace docxtest
