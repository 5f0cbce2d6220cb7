#pragma once
// Writes word/fontTable.xml: the fixed entries of the stand-in families, and
// one entry for each family a PDF's font program named that the document
// sets in a stand-in (w:altName), with the real font's PANOSE numbers, kind
// and pitch, so that the package names the font it was made from.

#include <map>
#include <string>

#include "Common/BaseData.h"

namespace nsDocxWriter {

class CFontTableWriter {
public:
    // Notes the real families of the page's words (the first stand-in a
    // family is set in is the one the table names).
    void NotePage(const nsPDFData::CTextPage& page);
    // The fixed table with an entry for every noted family inserted before
    // its end; the fixed table as it is when none was noted.
    std::wstring AssembleFontTable(const std::wstring& fixedTable) const;
    bool Empty() const { return m_fonts.empty(); }
    void Clear() { m_fonts.clear(); }

private:
    void NoteNode(const nsPDFData::CTextBase* node, int depth);
    void NoteWord(const nsPDFData::CTextWord& word);
    // <w:font>, with its w:altName, w:panose1, w:charset, w:family, w:pitch.
    static void WriteFont(const std::wstring& name, const nsPDFData::CFont& font, std::wstring& out);

    std::map<std::wstring, nsPDFData::CFont> m_fonts;  // by real family
};

}  // namespace nsDocxWriter
