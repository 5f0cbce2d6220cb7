#include "PdfLib/Fonts/FontMatcher.h"

#include "Common/Script.h"
#include "Common/SymbolFonts.h"
#include "Platform/FontService.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cwchar>

namespace
{

// The face of Windows (and of Office on the Mac) that has the emoji.
const wchar_t* const kEmojiFamily = L"Segoe UI Emoji";

// Descriptor flag bits (bit 1 is the lowest).
const int kSerifFlag = 1 << 1;

template <size_t N>
void CopyRows(const wchar_t* const (&rows)[N][8], std::vector<CFontMatcher::CFontTableItem>& out)
{
    out.reserve(N);
    for (const auto& row : rows)
        out.push_back(CFontMatcher::CFontTableItem{row[0], row[1], row[2], row[3], row[4], row[5], row[6], row[7]});
}

// Text with a character the CJK substitute is for takes the CJK fallback.
bool HoldsCjk(const std::wstring& text)
{
    return std::any_of(text.begin(), text.end(), nsScript::TakesCjkFace);
}

// Text whose characters for the CJK face are all emoji, which that face
// lacks: it takes the emoji face instead.
bool HoldsOnlyEmoji(const std::wstring& text)
{
    bool emoji = false;
    for (wchar_t c : text) {
        if (nsScript::IsEmoji(static_cast<uint32_t>(c)))
            emoji = true;
        else if (nsScript::TakesCjkFace(c))
            return false;
    }
    return emoji;
}

bool HoldsPrivateUse(const std::wstring& text)
{
    return std::any_of(text.begin(), text.end(),
                       [](wchar_t c) { return nsSymbolFonts::IsPrivateUse(static_cast<uint32_t>(c)); });
}

// The PostScript names of the symbol fonts, which the iWork writers name
// them by and take their gap rule from.
const wchar_t* SymbolPsName(nsSymbolFonts::ESymbolFont font)
{
    switch (font)
    {
    case nsSymbolFonts::ESymbolFont::Wingdings:
        return L"Wingdings-Regular";
    case nsSymbolFonts::ESymbolFont::Wingdings2:
        return L"Wingdings2";
    case nsSymbolFonts::ESymbolFont::Wingdings3:
        return L"Wingdings3";
    case nsSymbolFonts::ESymbolFont::Webdings:
        return L"Webdings";
    case nsSymbolFonts::ESymbolFont::Symbol:
        return L"Symbol";
    case nsSymbolFonts::ESymbolFont::ZapfDingbats:
        return L"ZapfDingbatsITC";
    case nsSymbolFonts::ESymbolFont::MTExtra:
        return L"MT-Extra";
    case nsSymbolFonts::ESymbolFont::Marlett:
        return L"Marlett";
    case nsSymbolFonts::ESymbolFont::None:
        break;
    }
    return L"";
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
      m_sansPsName(L"ArialMT"),
      m_serifPsName(L"TimesNewRomanPSMT")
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
                                  bool fixedPitch, int descriptorFlags, EFontClass fontClass) const
{
    return Match(pdfName, face, family, psName, bold, italic, HoldsCjk(text), HoldsOnlyEmoji(text), HoldsPrivateUse(text), fixedPitch,
                 descriptorFlags, fontClass);
}

bool CFontMatcher::GetMatchedFont(CMatchMemo& memo, const std::wstring& pdfName, std::wstring& face,
                                  std::wstring& family, std::wstring& psName, bool& bold, bool& italic,
                                  const std::wstring& text, bool fixedPitch, int descriptorFlags,
                                  EFontClass fontClass) const
{
    const bool cjk = HoldsCjk(text);
    const bool emoji = HoldsOnlyEmoji(text);
    const bool privateUse = HoldsPrivateUse(text);
    for (const CMatchMemo::CEntry& entry : memo.m_entries)
    {
        if (entry.boldIn == bold && entry.italicIn == italic && entry.cjk == cjk && entry.emoji == emoji && entry.privateUse == privateUse &&
            entry.fixedPitch == fixedPitch && entry.descriptorFlags == descriptorFlags &&
            entry.fontClass == fontClass && entry.pdfName == pdfName)
        {
            face = entry.face;
            family = entry.family;
            psName = entry.psName;
            bold = entry.bold;
            italic = entry.italic;
            return entry.matched;
        }
    }
    CMatchMemo::CEntry entry{pdfName,   bold, italic, cjk, emoji, privateUse, fixedPitch, descriptorFlags,
                             fontClass, {},   {},     {},  bold,  italic,     false};
    entry.matched =
        Match(pdfName, face, family, psName, bold, italic, cjk, emoji, privateUse, fixedPitch, descriptorFlags,
              fontClass);
    entry.face = face;
    entry.family = family;
    entry.psName = psName;
    entry.bold = bold;
    entry.italic = italic;
    memo.m_entries.push_back(std::move(entry));
    return memo.m_entries.back().matched;
}

namespace
{

// The family part of a PDF font name ("DejaVuSerif" of DejaVuSerif-Bold).
std::wstring FamilyPart(const std::wstring& name) { return name.substr(0, name.find_first_of(L"-,")); }

} // namespace

CFontMatcher::EFaceStep CFontMatcher::FirstStep(const std::wstring& name, bool cjk, bool fixedPitch,
                                                EFontClass fontClass, const CFontTableItem*& row,
                                                std::wstring& installed) const
{
    // Symbol keeps its row: its characters are Greek letters and signs of
    // mathematics, which readers set from the font's own family.
    const nsSymbolFonts::ESymbolFont symbol = nsSymbolFonts::SymbolFontOf(name);
    if (symbol != nsSymbolFonts::ESymbolFont::None && symbol != nsSymbolFonts::ESymbolFont::Symbol)
        return EFaceStep::Symbol;
    row = FindRow(m_fontTable, name);
    if (!row)
        row = FindRow(m_aliasTable, name);
    if (row)
        return EFaceStep::TableRow;
    if (cjk)
        return EFaceStep::Cjk;
    const std::wstring base = FamilyPart(name);
    if (!base.empty())
        installed = nsPlatform::CFontService::Instance().InstalledFamily(base);
    if (!installed.empty())
        return EFaceStep::InstalledFamily;
    const ETexFamily tex = TexFamilyOf(name);
    if (fixedPitch || tex == ETexFamily::Mono || fontClass == EFontClass::Mono)
        return EFaceStep::Monospace;
    if (fontClass == EFontClass::Serif || fontClass == EFontClass::Sans)
        return EFaceStep::ProgramClass;
    // Calibri and Cambria, which measurement sets in metric twins, are known
    // faces whose makers flag them rightly: they keep the substitute their
    // flags give rather than one of another kind.
    if (tex != ETexFamily::Unknown || base.empty() || nsPlatform::CFontService::HasMetricTwin(base))
        return EFaceStep::Flags;
    return EFaceStep::Widths;
}

void CFontMatcher::UseInstalledFamily(const std::wstring& name, const std::wstring& installed, std::wstring& face,
                                      std::wstring& family, std::wstring& psName, bool bold, bool italic)
{
    // A family the system has under the name the PDF gives (DejaVuSerif-Bold
    // is DejaVu Serif) sets the words in the PDF's own widths; a stand-in
    // from the table would be narrower or wider and need its letters spaced.
    family = installed;
    psName = FamilyPart(name);
    face = installed;
    if (bold)
        face += L" Bold";
    if (italic)
        face += L" Italic";
}

void CFontMatcher::CWidthSample::Add(wchar_t ch, float advanceEm, bool bold, bool italic)
{
    // Latin, Greek and Cyrillic letters, figures and punctuation: what the
    // three substitutes all draw. An advance outside (0, 4) em is a glyph
    // set apart by the PDF, not a width.
    if (ch <= 0x20 || (ch >= 0x7F && ch <= 0xA0) || ch >= 0x2000)
        return;
    if (!(advanceEm > 0 && advanceEm < 4) || m_count >= (1 << 24))
        return;
    CUse& use = m_uses[(bold ? 1 : 0) + (italic ? 2 : 0)][ch];
    use.sum += advanceEm;
    ++use.count;
    ++m_count;
}

CFontMatcher::CWidthSample* CFontMatcher::WidthSampleFor(const std::wstring& pdfName, bool fixedPitch,
                                                         EFontClass fontClass)
{
    // The steps of Match that come before the widths, by name alone (the
    // CJK step is the text's, not the font's: see EFaceStep::Cjk).
    const std::wstring name = GetRealFontName(pdfName);
    const CFontTableItem* row = nullptr;
    std::wstring installed;
    if (FirstStep(name, false, fixedPitch, fontClass, row, installed) != EFaceStep::Widths)
        return nullptr;
    CWidthChoice& choice = m_widthChoices[FamilyPart(name)];
    return choice.decided ? nullptr : &choice.sample;
}

const CFontMatcher::CFontTableItem* CFontMatcher::NearestByWidths(const CWidthSample& sample) const
{
    if (sample.m_count < kMinSampleChars)
        return nullptr;
    struct CCandidate
    {
        const CFontTableItem* row;
        double distance;
    } candidates[] = {{RowOfPsName(m_serifPsName), 0}, {RowOfPsName(m_sansPsName), 0}, {RowOfPsName(m_monoPsName), 0}};
    for (const CCandidate& candidate : candidates)
        if (!candidate.row)
            return nullptr;
    // Each character weighs by its use: the distance is how far a text set
    // in the substitute runs from the PDF's, letter by letter, not only in
    // its total length. Characters some substitute lacks are left out for
    // all, so that the three are measured on the same text.
    nsPlatform::CFontService& fonts = nsPlatform::CFontService::Instance();
    int counted = 0;
    for (int style = 0; style < 4; ++style)
    {
        if (sample.m_uses[style].empty())
            continue;
        const bool bold = (style & 1) != 0;
        const bool italic = (style & 2) != 0;
        const nsPlatform::CFontFace* faces[3];
        for (int i = 0; i < 3; ++i)
        {
            faces[i] = fonts.Open(candidates[i].row->m_familyName, bold, italic);
            if (!faces[i])
                faces[i] = fonts.Open(candidates[i].row->m_familyName, false, false);
            if (!faces[i])
                return nullptr;
        }
        for (const auto& entry : sample.m_uses[style])
        {
            const char16_t unit = static_cast<char16_t>(entry.first);
            double advances[3];
            bool everyone = true;
            for (int i = 0; i < 3 && everyone; ++i)
            {
                uint32_t glyph = 0;
                faces[i]->GlyphsForCharacters(&unit, 1, &glyph);
                everyone = glyph != 0;
                advances[i] = faces[i]->Advance(glyph, 1.0);
            }
            if (!everyone)
                continue;
            const double mean = entry.second.sum / entry.second.count;
            for (int i = 0; i < 3; ++i)
                candidates[i].distance += entry.second.count * std::fabs(mean - advances[i]);
            counted += entry.second.count;
        }
    }
    if (counted < kMinSampleChars)
        return nullptr;
    const CCandidate* best = &candidates[0];
    const CCandidate* second = nullptr;
    for (const CCandidate& candidate : candidates)
    {
        if (&candidate == best)
            continue;
        if (candidate.distance < best->distance)
        {
            second = best;
            best = &candidate;
        }
        else if (!second || candidate.distance < second->distance)
            second = &candidate;
    }
    // Only a clear lead settles it; between two about as near, the font's
    // flags and name say better what it looks like.
    const double kLead = 0.8;
    return best->distance <= kLead * second->distance ? best->row : nullptr;
}

const CFontMatcher::CFontTableItem* CFontMatcher::ChoiceByWidths(const std::wstring& name) const
{
    auto it = m_widthChoices.find(FamilyPart(name));
    if (it == m_widthChoices.end())
        return nullptr;
    CWidthChoice& choice = it->second;
    if (choice.decided)
        return choice.row;
    // Too few characters yet: the flags answer for now, and a later page
    // with more of the font's text may still decide.
    if (choice.sample.m_count < kMinSampleChars)
        return nullptr;
    choice.row = NearestByWidths(choice.sample);
    choice.decided = true;
    choice.sample = CWidthSample();
    return choice.row;
}

bool CFontMatcher::Match(const std::wstring& pdfName, std::wstring& face, std::wstring& family,
                         std::wstring& psName, bool& bold, bool& italic, bool cjk, bool emoji, bool privateUse,
                         bool fixedPitch, int descriptorFlags, EFontClass fontClass) const
{
    // A copy first: the caller passes the same string as pdfName and face.
    const std::wstring name = GetRealFontName(pdfName);
    const CFontTableItem* row = nullptr;
    std::wstring installed;
    // Code listings and aligned columns only stay aligned in a monospace
    // face; a sans-serif text set in a serif face is a different typeface and
    // runs narrower, so its letters would be spaced out to the PDF's widths.
    // Another font is set in the substitute whose widths are nearest its own,
    // when its text shows them clearly enough: a serif face flagged as
    // neither (TeX's Type 1 fonts are only Symbolic) would otherwise be set
    // in Arial, far wider, and its lines and pages would run long.
    const CFontTableItem* fallback = nullptr;
    switch (FirstStep(name, cjk, fixedPitch, fontClass, row, installed))
    {
    case EFaceStep::Symbol:
    {
        // Codes without a character of their own show only in their font;
        // characters show in any face that has them, and the symbol fonts
        // have them at other codes, if at all.
        const nsSymbolFonts::ESymbolFont symbol = nsSymbolFonts::SymbolFontOf(name);
        family = privateUse ? nsSymbolFonts::SymbolFamily(symbol) : nsSymbolFonts::kSymbolTextFamily;
        face = family;
        psName = privateUse ? SymbolPsName(symbol) : L"SegoeUISymbol";
        if (privateUse)
            face = psName;
        bold = false;
        italic = false;
        return true;
    }
    case EFaceStep::ProgramClass:
        if (fontClass == EFontClass::Serif)
            descriptorFlags = descriptorFlags == kNoDescriptorFlags ? kSerifFlag : (descriptorFlags | kSerifFlag);
        else
            descriptorFlags = descriptorFlags == kNoDescriptorFlags ? 0 : (descriptorFlags & ~kSerifFlag);
        break;
    case EFaceStep::TableRow:
        ApplyRow(*row, face, family, psName, bold, italic);
        return true;
    case EFaceStep::Cjk:
        if (emoji) {
            family = kEmojiFamily;
            psName = L"SegoeUIEmoji";
            face = kEmojiFamily;
            return false;
        }
        family = m_cjkFamily;
        psName = m_cjkPsName;
        face = m_cjkFace;
        return false;
    case EFaceStep::InstalledFamily:
        UseInstalledFamily(name, installed, face, family, psName, bold, italic);
        return false;
    case EFaceStep::Monospace:
        fallback = RowOfPsName(m_monoPsName);
        break;
    case EFaceStep::Widths:
        fallback = ChoiceByWidths(name);
        break;
    case EFaceStep::Flags:
        break;
    }
    if (!fallback && IsSansSerif(name, descriptorFlags))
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
