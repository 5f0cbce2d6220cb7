#include "PdfLib/Fonts/FontMatcher.h"

#include "Platform/FontService.h"

#include <cstddef>
#include <cwchar>

namespace
{

// Descriptor flag bits (bit 1 is the lowest).
const int kSerifFlag = 1 << 1;

template <size_t N>
void CopyRows(const wchar_t* const (&rows)[N][8], std::vector<CFontMatcher::CFontTableItem>& out)
{
    out.reserve(N);
    for (const auto& row : rows)
        out.push_back(CFontMatcher::CFontTableItem{row[0], row[1], row[2], row[3], row[4], row[5], row[6], row[7]});
}

// Text from U+3000 on takes the CJK fallback.
bool HoldsCjk(const std::wstring& text)
{
    for (wchar_t c : text)
    {
        if (static_cast<unsigned long>(c) >= 0x3000)
            return true;
    }
    return false;
}

} // namespace

CFontMatcher::CFontMatcher()
    : m_defaultFamily(L"Times New Roman"),
      m_defaultPsName(L"TimesNewRomanPSMT"),
      m_defaultRegular(L"Times New Roman"),
      m_defaultBold(L"Times New Roman Bold"),
      m_defaultItalic(L"Times New Roman Italic"),
      m_defaultBoldItalic(L"Times New Roman Bold Italic"),
      m_cjkFamily(L"Arial Unicode MS"),
      // Arial's PostScript name, not Arial Unicode MS's: kept as the writers
      // have always named it.
      m_cjkPsName(L"ArialMT"),
      m_cjkFace(L"Arial Unicode MS"),
      m_monoPsName(L"CourierNewPSMT"),
      m_sansPsName(L"ArialMT")
{
    CopyRows(FontTable, m_fontTable);
    CopyRows(AliasTable, m_aliasTable);
}

std::wstring CFontMatcher::GetRealFontName(const std::wstring& name)
{
    // Only the '+' is tested; the six characters before it may be anything.
    if (name.size() > 7 && name[6] == L'+')
        return name.substr(7);
    return name;
}

namespace
{

// Face, family and PostScript name of a table row for the asked style,
// clearing bold or italic when the row has no such face.
void ApplyRow(const CFontMatcher::CFontTableItem& row, std::wstring& face, std::wstring& family,
              std::wstring& psName, bool& bold, bool& italic)
{
    face.clear();
    family = row.m_familyName;
    psName = row.m_psName;
    if (bold && italic)
    {
        if (!row.m_boldItalicFace.empty())
            face = row.m_boldItalicFace;
        else
        {
            face = row.m_regularFace;
            bold = false;
            italic = false;
        }
    }
    else if (bold)
    {
        if (!row.m_boldFace.empty())
            face = row.m_boldFace;
        else
        {
            face = row.m_regularFace;
            bold = false;
        }
    }
    else if (italic)
    {
        if (!row.m_italicFace.empty())
            face = row.m_italicFace;
        else
        {
            face = row.m_regularFace;
            italic = false;
        }
    }
    else
        face = row.m_regularFace;

    // A family without a regular face: take the first face it has and
    // make the flags say which one it is.
    if (face.empty())
    {
        const struct
        {
            const std::wstring* face;
            bool bold;
            bool italic;
        } order[] = {{&row.m_regularFace, false, false},
                     {&row.m_boldFace, true, false},
                     {&row.m_italicFace, false, true},
                     {&row.m_boldItalicFace, true, true}};
        for (const auto& candidate : order)
        {
            if (!candidate.face->empty())
            {
                face = *candidate.face;
                bold = candidate.bold;
                italic = candidate.italic;
                break;
            }
        }
    }
}

} // namespace

const CFontMatcher::CFontTableItem* CFontMatcher::FindRow(const std::vector<CFontTableItem>& rows,
                                                         const std::wstring& name) const
{
    for (const CFontTableItem& row : rows)
    {
        if (name.find(row.m_key1) != std::wstring::npos || name.find(row.m_key2) != std::wstring::npos)
            return &row;
    }
    return nullptr;
}

const CFontMatcher::CFontTableItem* CFontMatcher::RowOfPsName(const std::wstring& psName) const
{
    for (const CFontTableItem& row : m_fontTable)
    {
        if (row.m_psName == psName)
            return &row;
    }
    return nullptr;
}

namespace
{

bool StartsWith(const std::wstring& name, const wchar_t* prefix)
{
    return name.compare(0, std::wcslen(prefix), prefix) == 0;
}

} // namespace

CFontMatcher::ETexFamily CFontMatcher::TexFamilyOf(const std::wstring& name)
{
    // Latin Modern and CMU name their family in words.
    for (const wchar_t* mono : {L"LMMono", L"LMTypewriter", L"CMUTypewriter"})
        if (StartsWith(name, mono))
            return ETexFamily::Mono;
    for (const wchar_t* sans : {L"LMSans", L"CMUSans"})
        if (StartsWith(name, sans))
            return ETexFamily::Sans;
    for (const wchar_t* serif : {L"LMRoman", L"CMUSerif", L"CMUClassicalSerif", L"CMUConcrete"})
        if (StartsWith(name, serif))
            return ETexFamily::Serif;
    // Computer Modern and its EC, cm-super and TS1 companions: a two-letter
    // prefix, a family code in capitals and the design size (CMR10, CMSSBX10,
    // CMSLTT10, SFRM1000, ECTT1200).
    if (name.size() < 4)
        return ETexFamily::Unknown;
    const std::wstring prefix = name.substr(0, 2);
    if (prefix != L"CM" && prefix != L"SF" && prefix != L"EC" && prefix != L"TC")
        return ETexFamily::Unknown;
    size_t end = 2;
    while (end < name.size() && name[end] >= L'A' && name[end] <= L'Z')
        ++end;
    if (end == 2 || end >= name.size() || name[end] < L'0' || name[end] > L'9')
        return ETexFamily::Unknown;
    const std::wstring code = name.substr(2, end - 2);
    // CMTCSC is the typewriter's caps and small caps.
    if (code.find(L"TT") != std::wstring::npos || code == L"TCSC")
        return ETexFamily::Mono;
    if (StartsWith(code, L"SS"))
        return ETexFamily::Sans;
    return ETexFamily::Serif;
}

bool CFontMatcher::IsSansSerif(const std::wstring& name, int descriptorFlags)
{
    // TeX flags every font Symbolic alone, so for its families the name
    // says what the descriptor does not.
    const ETexFamily tex = TexFamilyOf(name);
    if (tex != ETexFamily::Unknown)
        return tex == ETexFamily::Sans;
    // The descriptor decides when it has flags.
    if (descriptorFlags != kNoDescriptorFlags)
        return (descriptorFlags & kSerifFlag) == 0;
    // Case-sensitive, as the table's keys are.
    for (const wchar_t* token : {L"Sans", L"Gothic", L"Grotesk", L"Helv", L"Arial", L"Swiss"})
    {
        if (name.find(token) != std::wstring::npos)
            return true;
    }
    return false;
}

bool CFontMatcher::GetMatchedFont(const std::wstring& pdfName, std::wstring& face, std::wstring& family,
                                  std::wstring& psName, bool& bold, bool& italic, const std::wstring& text,
                                  bool fixedPitch, int descriptorFlags) const
{
    return Match(pdfName, face, family, psName, bold, italic, HoldsCjk(text), fixedPitch, descriptorFlags);
}

bool CFontMatcher::GetMatchedFont(CMatchMemo& memo, const std::wstring& pdfName, std::wstring& face,
                                  std::wstring& family, std::wstring& psName, bool& bold, bool& italic,
                                  const std::wstring& text, bool fixedPitch, int descriptorFlags) const
{
    const bool cjk = HoldsCjk(text);
    for (const CMatchMemo::CEntry& entry : memo.m_entries)
    {
        if (entry.boldIn == bold && entry.italicIn == italic && entry.cjk == cjk && entry.fixedPitch == fixedPitch &&
            entry.descriptorFlags == descriptorFlags && entry.pdfName == pdfName)
        {
            face = entry.face;
            family = entry.family;
            psName = entry.psName;
            bold = entry.bold;
            italic = entry.italic;
            return entry.matched;
        }
    }
    CMatchMemo::CEntry entry{pdfName, bold, italic, cjk, fixedPitch, descriptorFlags, {}, {}, {}, bold, italic, false};
    entry.matched = Match(pdfName, face, family, psName, bold, italic, cjk, fixedPitch, descriptorFlags);
    entry.face = face;
    entry.family = family;
    entry.psName = psName;
    entry.bold = bold;
    entry.italic = italic;
    memo.m_entries.push_back(std::move(entry));
    return memo.m_entries.back().matched;
}

bool CFontMatcher::UseInstalledFamily(const std::wstring& name, std::wstring& face, std::wstring& family,
                                      std::wstring& psName, bool bold, bool italic)
{
    // A family the system has under the name the PDF gives (DejaVuSerif-Bold
    // is DejaVu Serif) sets the words in the PDF's own widths; a stand-in
    // from the table would be narrower or wider and need its letters spaced.
    const std::wstring base = name.substr(0, name.find_first_of(L"-,"));
    if (base.empty())
        return false;
    const std::wstring installed = nsPlatform::CFontService::Instance().InstalledFamily(base);
    if (installed.empty())
        return false;
    family = installed;
    psName = base;
    face = installed;
    if (bold)
        face += L" Bold";
    if (italic)
        face += L" Italic";
    return true;
}

bool CFontMatcher::Match(const std::wstring& pdfName, std::wstring& face, std::wstring& family,
                         std::wstring& psName, bool& bold, bool& italic, bool cjk, bool fixedPitch,
                         int descriptorFlags) const
{
    // A copy first: the caller passes the same string as pdfName and face.
    const std::wstring name = GetRealFontName(pdfName);
    const CFontTableItem* match = FindRow(m_fontTable, name);
    if (!match)
        match = FindRow(m_aliasTable, name);

    if (match)
    {
        ApplyRow(*match, face, family, psName, bold, italic);
        return true;
    }

    if (cjk)
    {
        family = m_cjkFamily;
        psName = m_cjkPsName;
        face = m_cjkFace;
        return false;
    }
    if (UseInstalledFamily(name, face, family, psName, bold, italic))
        return false;
    // Code listings and aligned columns only stay aligned in a monospace
    // face; a sans-serif text set in a serif face is a different typeface and
    // runs narrower, so its letters would be spaced out to the PDF's widths.
    const CFontTableItem* fallback = nullptr;
    if (fixedPitch || TexFamilyOf(name) == ETexFamily::Mono)
        fallback = RowOfPsName(m_monoPsName);
    else if (IsSansSerif(name, descriptorFlags))
        fallback = RowOfPsName(m_sansPsName);
    if (fallback)
    {
        ApplyRow(*fallback, face, family, psName, bold, italic);
        return false;
    }
    family = m_defaultFamily;
    psName = m_defaultPsName;
    if (bold && italic)
        face = m_defaultBoldItalic;
    else if (bold)
        face = m_defaultBold;
    else if (italic)
        face = m_defaultItalic;
    else
        face = m_defaultRegular;
    return false;
}
