#include "PdfLib/Fonts/FontMatcher.h"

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
      m_cjkFace(L"Arial Unicode MS")
{
    m_fontTable.reserve(kFontTableRows);
    for (const auto& row : FontTable)
        m_fontTable.push_back(CFontTableItem{row[0], row[1], row[2], row[3], row[4], row[5], row[6], row[7]});
}

std::wstring CFontMatcher::GetRealFontName(const std::wstring& name)
{
    // Only the '+' is tested; the six characters before it may be anything.
    if (name.size() > 7 && name[6] == L'+')
        return name.substr(7);
    return name;
}

bool CFontMatcher::GetMatchedFont(const std::wstring& pdfName, std::wstring& face, std::wstring& family,
                                  std::wstring& psName, bool& bold, bool& italic, const std::wstring& text) const
{
    // A copy first: the caller passes the same string as pdfName and face.
    const std::wstring name = GetRealFontName(pdfName);
    const CFontTableItem* match = nullptr;
    for (const CFontTableItem& row : m_fontTable)
    {
        if (name.find(row.m_key1) != std::wstring::npos || name.find(row.m_key2) != std::wstring::npos)
        {
            match = &row;
            break;
        }
    }

    if (match)
    {
        face.clear();
        family = match->m_familyName;
        psName = match->m_psName;
        if (bold && italic)
        {
            if (!match->m_boldItalicFace.empty())
                face = match->m_boldItalicFace;
            else
            {
                face = match->m_regularFace;
                bold = false;
                italic = false;
            }
        }
        else if (bold)
        {
            if (!match->m_boldFace.empty())
                face = match->m_boldFace;
            else
            {
                face = match->m_regularFace;
                bold = false;
            }
        }
        else if (italic)
        {
            if (!match->m_italicFace.empty())
                face = match->m_italicFace;
            else
            {
                face = match->m_regularFace;
                italic = false;
            }
        }
        else
            face = match->m_regularFace;

        // A family without a regular face: take the first face it has and
        // make the flags say which one it is.
        if (face.empty())
        {
            const struct
            {
                const std::wstring* face;
                bool bold;
                bool italic;
            } order[] = {{&match->m_regularFace, false, false},
                         {&match->m_boldFace, true, false},
                         {&match->m_italicFace, false, true},
                         {&match->m_boldItalicFace, true, true}};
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
        return true;
    }

    bool cjk = false;
    for (wchar_t c : text)
    {
        if (static_cast<unsigned long>(c) >= 0x3000)
        {
            cjk = true;
            break;
        }
    }
    if (cjk)
    {
        family = m_cjkFamily;
        psName = m_cjkPsName;
        face = m_cjkFace;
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
