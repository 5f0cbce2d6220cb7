#include "IWorkLib/IWorkGenerate/GapTextXml.h"

#include "Common/CommonFunction.h"

namespace nsIWork {

std::wstring MeasuredFontName(const std::wstring& faceName) {
    if (faceName == L"Times New Roman") return L"TimesNewRomanPSMT";
    if (faceName == L"Arial Unicode MS") return L"ArialUnicodeMS";
    return faceName;
}

bool IsSymbolFont(const std::wstring& faceName) {
    return faceName == L"Webdings" || faceName == L"Wingdings2" || faceName == L"Wingdings3" ||
           faceName == L"Wingdings-Regular";
}

bool MeasureWordOrBlank(GetStringWidthFunc measure, const nsPDFData::CTextWord& word, float& width, float& height,
                        bool space, CBlankMeasure* blanks) {
    if (!measure) return false;
    const std::wstring font = MeasuredFontName(word.m_font.m_faceName);
    // These faces have no bold or italic cut to measure.
    static const wchar_t* const kPlainOnly[] = {L"ChalkboardSE-Regular", L"ChalkboardSE-Light", L"ChalkboardSE-Bold",
                                                L"Marion-Bold",          L"Marion-Italic",      L"Marion-Regular",
                                                L"Noteworthy-Bold",      L"Noteworthy-Light",   L"Tahoma",
                                                L"AppleColorEmoji",      L"ArialRoundedMTBold", L"STHeitiSC-Light",
                                                L"AppleSymbols"};
    bool bold = word.m_font.m_bBold, italic = word.m_font.m_bItalic;
    // Only a bold or italic word can need it: every word is measured.
    if (bold || italic)
        for (const wchar_t* name : kPlainOnly)
            if (font == name) bold = italic = false;
    if (space && blanks) return blanks->Measure(measure, font, word.m_font.m_size, bold, italic, width, height);
    return measure(space ? std::wstring(L" ") : word.m_text, font, word.m_font.m_size, bold, italic, width,
                             height);
}

bool CGapTextXml::GetWordWidAndHei(const nsPDFData::CTextWord& word, float& width, float& height, bool space) const {
    return MeasureWordOrBlank(m_pGetStringWidth, word, width, height, space, &m_blanks);
}

std::wstring CGapTextXml::GetSpaceStr(float position, float& gap, float w, std::vector<float>& tabs) const {
    if (!(gap > 0)) {
        gap = 0;
        return std::wstring();
    }
    if (gap < 2 * w) {
        gap = w;
        return L" ";
    }
    if (gap < 4 * w) {
        gap = 2 * w;
        return L"  ";
    }
    tabs.push_back(position);
    return L"<sf:tab />";
}

std::wstring CGapTextXml::GetSpaceNoUseTabStr(float& gap, float w) const {
    if (!(gap > 0) || !(w > 0)) return std::wstring();
    if (gap < 2 * w) {
        gap = w;
        return L" ";
    }
    if (gap < 4 * w) {
        gap = 2 * w;
        return L"  ";
    }
    const int n = TruncToInt(gap / w);
    float rest = gap - static_cast<float>(n) * w;
    std::wstring text(static_cast<size_t>(n > 0 ? n : 0), L' ');
    // The remainder is one more blank, or nothing when there is none.
    if (rest > 0) {
        text += L' ';
        rest = w;
    } else {
        rest = 0;
    }
    gap = static_cast<float>(n) * w + rest;
    return text;
}

std::wstring CGapTextXml::GetTextWordsStr(const nsPDFData::CTextWord& word, const nsPDFData::CTextWord& spaceWord,
                                          const std::wstring& charStyle, const std::wstring& spaceStyle, float& gap,
                                          std::vector<float>& tabs, bool relative, float lineLeft) const {
    float w = 0, h = 0;
    GetWordWidAndHei(spaceWord, w, h, true);
    const float position = word.m_layout.pos.x - (relative ? lineLeft : 0.0f);
    const std::wstring space =
        IsSymbolFont(word.m_font.m_faceName) ? GetSpaceNoUseTabStr(gap, w) : GetSpaceStr(position, gap, w, tabs);
    const std::wstring text = ConvertSpecialChar(word.m_text);
    // Readers of the format drop the blanks that open a run after an empty
    // run or a run of blanks alone, and with them the gap between two words:
    // the blanks stay in the word's run, and the space style gets a run only
    // for a tab (an element).
    if (!spaceStyle.empty() && space.find(L'<') != std::wstring::npos)
        return GetTextSpanElement(spaceStyle, space) + GetTextSpanElement(charStyle, text);
    return GetTextSpanElement(charStyle, space + text);
}

}  // namespace nsIWork
