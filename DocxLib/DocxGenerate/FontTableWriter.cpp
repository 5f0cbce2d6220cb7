/*
 * Collects the real font families behind the words of each page and turns them into font table
 * entries. NotePage walks a page's node trees down to single words and keeps one font per family
 * in m_fonts; AssembleFontTable later inserts an entry for each into the fixed table. Pages must
 * therefore be noted before the table is assembled.
 */
#include "DocxLib/DocxGenerate/FontTableWriter.h"

#include "Common/CommonFunction.h"

using namespace nsPDFData;

namespace nsDocxWriter {

namespace {

// Deeper than any page the layout builds; a bound against a cycle.
constexpr int kMostDepth = 64;

const wchar_t* FamilyKind(EFontClass kind) {
    switch (kind) {
        case EFontClass::Serif: return L"roman";
        case EFontClass::Sans: return L"swiss";
        case EFontClass::Mono: return L"modern";
        case EFontClass::Unknown: break;
    }
    return L"auto";
}

}  // namespace

void CFontTableWriter::NoteWord(const CTextWord& word) {
    const CFont& font = word.m_font;
    if (font.Extras().m_realFamily.empty() || m_fonts.count(font.Extras().m_realFamily)) return;
    m_fonts.emplace(font.Extras().m_realFamily, font);
}

void CFontTableWriter::NoteNode(const CTextBase* node, int depth) {
    // The roots are at depth 0, so depths 0 to 64 are visited and deeper nodes are left out.
    if (!node || depth > kMostDepth) return;
    if (node->m_type == CTextBase::emWord) {
        NoteWord(*static_cast<const CTextWord*>(node));
        return;
    }
    // Every other node is a line, block, flow or table (CTextLine).
    const auto* line = static_cast<const CTextLine*>(node);
    for (const CTextBase* word : line->m_lstTextWords) NoteNode(word, depth + 1);
    for (const CTextBase* child : line->m_lstChildren) NoteNode(child, depth + 1);
    if (node->m_type == CTextBase::emTable)
        for (const CLogicUnitCell* cell : static_cast<const CLogicTable*>(node)->m_vecCells)
            if (cell) NoteNode(cell->m_pContent, depth + 1);
}

void CFontTableWriter::NotePage(const CTextPage& page) {
    for (const CTextBase* node : page.m_lstTexts) NoteNode(node, 0);
    for (const CTextBox* box : page.m_vecTextBoxes)
        if (box) NoteNode(box->m_pText, 0);
}

void CFontTableWriter::WriteFont(const std::wstring& name, const CFont& font, std::wstring& out) {
    out += L"\t<w:font w:name=\"";
    AppendSpecialCharForAttribute(name, out);
    out += L"\">\n\t\t<w:altName w:val=\"";
    AppendSpecialCharForAttribute(font.m_familyName, out);
    out += L"\"/>\n";
    // PANOSE is ten bytes, written as 20 hex digits; at another length the element is left out.
    if (font.Extras().m_realPanose.size() == 20) {
        out += L"\t\t<w:panose1 w:val=\"";
        out += font.Extras().m_realPanose;
        out += L"\"/>\n";
    }
    out += L"\t\t<w:charset w:val=\"00\"/>\n\t\t<w:family w:val=\"";
    out += FamilyKind(font.Extras().m_realClass);
    out += L"\"/>\n\t\t<w:pitch w:val=\"";
    out += font.Extras().m_realClass == EFontClass::Mono ? L"fixed" : L"variable";
    out += L"\"/>\n\t</w:font>\n";
}

std::wstring CFontTableWriter::AssembleFontTable(const std::wstring& fixedTable) const {
    const size_t end = fixedTable.rfind(L"</w:fonts>");
    if (m_fonts.empty() || end == std::wstring::npos) return fixedTable;
    std::wstring out = fixedTable.substr(0, end);
    // The map is sorted, so entries come out in family name order, whatever order the pages used
    // them in.
    for (const auto& entry : m_fonts) WriteFont(entry.first, entry.second, out);
    out += fixedTable.substr(end);
    return out;
}

}  // namespace nsDocxWriter
