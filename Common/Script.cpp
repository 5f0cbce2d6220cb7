#include "Common/Script.h"

namespace nsScript {

bool IsCjk(wchar_t c) {
    return (c >= 0x3000 && c <= 0x30FF) ||  // CJK punctuation, kana
           (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFF60) ||  // full-width forms
           (c >= 0x20000 && c <= 0x3FFFF);
}

bool IsKana(wchar_t c) { return c >= 0x3040 && c <= 0x30FF; }

bool TakesRuby(wchar_t ch) {
    const unsigned long c = static_cast<unsigned long>(ch);
    return (c >= 0x3040 && c <= 0x30FF) ||    // hiragana, katakana
           (c >= 0x3400 && c <= 0x4DBF) ||    // ideographs, extension A
           (c >= 0x4E00 && c <= 0x9FFF) ||    // unified ideographs
           (c >= 0xF900 && c <= 0xFAFF) ||    // compatibility ideographs
           (c >= 0x20000 && c <= 0x3FFFF) ||  // the supplementary ideographs
           c == 0x3005 || c == 0x3006;        // the iteration mark and shime
}

bool IsReadingLetter(wchar_t ch) {
    const unsigned long c = static_cast<unsigned long>(ch);
    return (c >= 0x3041 && c <= 0x3096) ||  // hiragana
           (c >= 0x30A1 && c <= 0x30FA) ||  // katakana, without the middle dot
           c == 0x30FC ||                   // the prolonged sound mark
           (c >= 0x3105 && c <= 0x312F) ||  // bopomofo
           (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') ||
           (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7);  // pinyin's letters with tones
}

bool TakesCjkFace(wchar_t c) { return static_cast<unsigned long>(c) >= 0x3000; }

bool IsEmoji(uint32_t c) {
    return (c >= 0x1F1E6 && c <= 0x1F1FF) ||  // regional indicators
           (c >= 0x1F300 && c <= 0x1F6FF) ||  // pictographs, emoticons, transport and map signs
           (c >= 0x1F900 && c <= 0x1FAFF);    // supplemental and extended pictographs
}

bool IsEastAsian(uint32_t c) {
    return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x2E80 && c <= 0x33FF) || (c >= 0x3400 && c <= 0x4DBF) ||
           (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA960 && c <= 0xA97F) || (c >= 0xAC00 && c <= 0xD7FF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) ||
           (c >= 0x20000 && c <= 0x3FFFF);
}

bool IsBullet(wchar_t c) {
    switch (c) {
    case 0x2022:  // bullet
    case 0x2023:  // triangular bullet
    case 0x2043:  // hyphen bullet
    case 0x2219:  // bullet operator
    case 0x25AA:  // small black square
    case 0x25A0:  // black square
    case 0x25A1:  // white square
    case 0x25CF:  // black circle
    case 0x25CB:  // white circle
    case 0x25E6:  // white bullet
    case 0x25BA:  // black right-pointing pointer
    case 0x27A2:  // arrowhead
    case 0xF0B7:  // the Symbol font's bullet, as Word writes it
    case 0xF0A7:  // the Wingdings square
    case L'*':
        return true;
    default:
        return false;
    }
}

namespace {

// Every letter of text is one of the numerals, all small or all capitals.
bool AllNumerals(const std::wstring& text, const wchar_t* small) {
    for (const bool capitals : {false, true}) {
        bool all = true;
        for (wchar_t c : text) {
            bool found = false;
            for (const wchar_t* l = small; *l; ++l) found = found || c == (capitals ? *l - (L'a' - L'A') : *l);
            all = all && found;
        }
        if (all) return true;
    }
    return false;
}

}  // namespace

bool IsRoman(const std::wstring& text, RomanUse use) {
    const bool item = use == RomanUse::ItemNumber;
    if (text.empty() || text.size() > (item ? 4u : 8u)) return false;
    return AllNumerals(text, item ? L"ivx" : L"ivxlcdm");
}

}  // namespace nsScript
