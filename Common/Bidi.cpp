#include "Common/Bidi.h"

#include <algorithm>
#include <iterator>

namespace nsBidi {

namespace {

struct CTypeRange {
    wchar_t first, last;
    EBidiType type;
};

// The types of the characters that are not L, in the ranges right-to-left
// text meets: the Latin and general punctuation, the Hebrew, Arabic,
// Syriac, Thaana, N'Ko, Samaritan and Mandaic blocks, the presentation forms
// and the right-to-left planes. Ordered by first character; a character
// in no range is L.
const CTypeRange kTypes[] = {
    {0x0000, 0x0008, EBidiType::BN}, {0x0009, 0x0009, EBidiType::S},    {0x000A, 0x000A, EBidiType::B},
    {0x000B, 0x000B, EBidiType::S},  {0x000C, 0x000C, EBidiType::WS},   {0x000D, 0x000D, EBidiType::B},
    {0x000E, 0x001B, EBidiType::BN}, {0x001C, 0x001E, EBidiType::B},    {0x001F, 0x001F, EBidiType::S},
    {0x0020, 0x0020, EBidiType::WS}, {0x0021, 0x0022, EBidiType::ON},   {0x0023, 0x0025, EBidiType::ET},
    {0x0026, 0x002A, EBidiType::ON}, {0x002B, 0x002B, EBidiType::ES},   {0x002C, 0x002C, EBidiType::CS},
    {0x002D, 0x002D, EBidiType::ES}, {0x002E, 0x002F, EBidiType::CS},   {0x0030, 0x0039, EBidiType::EN},
    {0x003A, 0x003A, EBidiType::CS}, {0x003B, 0x0040, EBidiType::ON},   {0x005B, 0x0060, EBidiType::ON},
    {0x007B, 0x007E, EBidiType::ON}, {0x007F, 0x0084, EBidiType::BN},   {0x0085, 0x0085, EBidiType::B},
    {0x0086, 0x009F, EBidiType::BN}, {0x00A0, 0x00A0, EBidiType::CS},   {0x00A1, 0x00A1, EBidiType::ON},
    {0x00A2, 0x00A5, EBidiType::ET}, {0x00A6, 0x00A9, EBidiType::ON},   {0x00AB, 0x00AC, EBidiType::ON},
    {0x00AD, 0x00AD, EBidiType::BN}, {0x00AE, 0x00AF, EBidiType::ON},   {0x00B0, 0x00B1, EBidiType::ET},
    {0x00B2, 0x00B3, EBidiType::EN}, {0x00B4, 0x00B4, EBidiType::ON},   {0x00B6, 0x00B8, EBidiType::ON},
    {0x00B9, 0x00B9, EBidiType::EN}, {0x00BB, 0x00BF, EBidiType::ON},   {0x00D7, 0x00D7, EBidiType::ON},
    {0x00F7, 0x00F7, EBidiType::ON}, {0x0300, 0x036F, EBidiType::NSM},  {0x0483, 0x0489, EBidiType::NSM},
    {0x058A, 0x058A, EBidiType::ON}, {0x058D, 0x058E, EBidiType::ON},   {0x058F, 0x058F, EBidiType::ET},
    {0x0590, 0x0590, EBidiType::R},  {0x0591, 0x05BD, EBidiType::NSM},  {0x05BE, 0x05BE, EBidiType::R},
    {0x05BF, 0x05BF, EBidiType::NSM}, {0x05C0, 0x05C0, EBidiType::R},   {0x05C1, 0x05C2, EBidiType::NSM},
    {0x05C3, 0x05C3, EBidiType::R},  {0x05C4, 0x05C5, EBidiType::NSM},  {0x05C6, 0x05C6, EBidiType::R},
    {0x05C7, 0x05C7, EBidiType::NSM}, {0x05C8, 0x05FF, EBidiType::R},   {0x0600, 0x0605, EBidiType::AN},
    {0x0606, 0x0607, EBidiType::ON}, {0x0608, 0x0608, EBidiType::AL},   {0x0609, 0x060A, EBidiType::ET},
    {0x060B, 0x060B, EBidiType::AL}, {0x060C, 0x060C, EBidiType::CS},   {0x060D, 0x060D, EBidiType::AL},
    {0x060E, 0x060F, EBidiType::ON}, {0x0610, 0x061A, EBidiType::NSM},  {0x061B, 0x064A, EBidiType::AL},
    {0x064B, 0x065F, EBidiType::NSM}, {0x0660, 0x0669, EBidiType::AN},  {0x066A, 0x066A, EBidiType::ET},
    {0x066B, 0x066C, EBidiType::AN}, {0x066D, 0x066F, EBidiType::AL},   {0x0670, 0x0670, EBidiType::NSM},
    {0x0671, 0x06D5, EBidiType::AL}, {0x06D6, 0x06DC, EBidiType::NSM},  {0x06DD, 0x06DD, EBidiType::AN},
    {0x06DE, 0x06DE, EBidiType::ON}, {0x06DF, 0x06E4, EBidiType::NSM},  {0x06E5, 0x06E6, EBidiType::AL},
    {0x06E7, 0x06E8, EBidiType::NSM}, {0x06E9, 0x06E9, EBidiType::ON},  {0x06EA, 0x06ED, EBidiType::NSM},
    {0x06EE, 0x06EF, EBidiType::AL}, {0x06F0, 0x06F9, EBidiType::EN},   {0x06FA, 0x0710, EBidiType::AL},
    {0x0711, 0x0711, EBidiType::NSM}, {0x0712, 0x072F, EBidiType::AL},  {0x0730, 0x074A, EBidiType::NSM},
    {0x074B, 0x07A5, EBidiType::AL}, {0x07A6, 0x07B0, EBidiType::NSM},  {0x07B1, 0x07BF, EBidiType::AL},
    {0x07C0, 0x07EA, EBidiType::R},  {0x07EB, 0x07F3, EBidiType::NSM},  {0x07F4, 0x07F5, EBidiType::R},
    {0x07F6, 0x07F9, EBidiType::ON}, {0x07FA, 0x07FC, EBidiType::R},    {0x07FD, 0x07FD, EBidiType::NSM},
    {0x07FE, 0x0815, EBidiType::R},  {0x0816, 0x082D, EBidiType::NSM},  {0x082E, 0x0858, EBidiType::R},
    {0x0859, 0x085B, EBidiType::NSM}, {0x085C, 0x085F, EBidiType::R},   {0x0860, 0x088F, EBidiType::AL},
    {0x0890, 0x0891, EBidiType::AN}, {0x0892, 0x0897, EBidiType::AL},   {0x0898, 0x089F, EBidiType::NSM},
    {0x08A0, 0x08C9, EBidiType::AL}, {0x08CA, 0x08E1, EBidiType::NSM},  {0x08E2, 0x08E2, EBidiType::AN},
    {0x08E3, 0x08FF, EBidiType::NSM}, {0x1680, 0x1680, EBidiType::WS},  {0x1AB0, 0x1AFF, EBidiType::NSM},
    {0x1DC0, 0x1DFF, EBidiType::NSM}, {0x2000, 0x200A, EBidiType::WS},  {0x200B, 0x200D, EBidiType::BN},
    {0x200F, 0x200F, EBidiType::R},  {0x2010, 0x2027, EBidiType::ON},   {0x2028, 0x2028, EBidiType::WS},
    {0x2029, 0x2029, EBidiType::B},  {0x202A, 0x202E, EBidiType::BN},   {0x202F, 0x202F, EBidiType::CS},
    {0x2030, 0x2034, EBidiType::ET}, {0x2035, 0x2043, EBidiType::ON},   {0x2044, 0x2044, EBidiType::CS},
    {0x2045, 0x205E, EBidiType::ON}, {0x205F, 0x205F, EBidiType::WS},   {0x2060, 0x206F, EBidiType::BN},
    {0x2070, 0x2070, EBidiType::EN}, {0x2074, 0x2079, EBidiType::EN},   {0x207A, 0x207B, EBidiType::ES},
    {0x207C, 0x207E, EBidiType::ON}, {0x2080, 0x2089, EBidiType::EN},   {0x208A, 0x208B, EBidiType::ES},
    {0x208C, 0x208E, EBidiType::ON}, {0x20A0, 0x20CF, EBidiType::ET},   {0x20D0, 0x20FF, EBidiType::NSM},
    {0x2190, 0x2211, EBidiType::ON}, {0x2212, 0x2212, EBidiType::ES},   {0x2213, 0x2213, EBidiType::ET},
    {0x2214, 0x2335, EBidiType::ON}, {0x2460, 0x2487, EBidiType::ON},   {0x2488, 0x249B, EBidiType::EN},
    {0x24EA, 0x26AB, EBidiType::ON}, {0x26AD, 0x27FF, EBidiType::ON},   {0x2900, 0x2B73, EBidiType::ON},
    {0x2E00, 0x2E5D, EBidiType::ON}, {0x3000, 0x3000, EBidiType::WS},   {0x3001, 0x3004, EBidiType::ON},
    {0x3008, 0x3020, EBidiType::ON}, {0xFB1D, 0xFB1D, EBidiType::R},    {0xFB1E, 0xFB1E, EBidiType::NSM},
    {0xFB1F, 0xFB28, EBidiType::R},  {0xFB29, 0xFB29, EBidiType::ES},   {0xFB2A, 0xFB4F, EBidiType::R},
    {0xFB50, 0xFD3D, EBidiType::AL}, {0xFD3E, 0xFD3F, EBidiType::ON},   {0xFD40, 0xFDFF, EBidiType::AL},
    {0xFE00, 0xFE0F, EBidiType::NSM}, {0xFE10, 0xFE19, EBidiType::ON},  {0xFE20, 0xFE2F, EBidiType::NSM},
    {0xFE30, 0xFE4F, EBidiType::ON}, {0xFE50, 0xFE50, EBidiType::CS},   {0xFE51, 0xFE51, EBidiType::ON},
    {0xFE52, 0xFE52, EBidiType::CS}, {0xFE54, 0xFE54, EBidiType::ON},   {0xFE55, 0xFE55, EBidiType::CS},
    {0xFE56, 0xFE5E, EBidiType::ON}, {0xFE5F, 0xFE5F, EBidiType::ET},   {0xFE60, 0xFE61, EBidiType::ON},
    {0xFE62, 0xFE63, EBidiType::ES}, {0xFE64, 0xFE66, EBidiType::ON},   {0xFE68, 0xFE68, EBidiType::ON},
    {0xFE69, 0xFE6A, EBidiType::ET}, {0xFE6B, 0xFE6B, EBidiType::ON},   {0xFE70, 0xFEFE, EBidiType::AL},
    {0xFEFF, 0xFEFF, EBidiType::BN}, {0xFF01, 0xFF02, EBidiType::ON},   {0xFF03, 0xFF05, EBidiType::ET},
    {0xFF06, 0xFF0A, EBidiType::ON}, {0xFF0B, 0xFF0B, EBidiType::ES},   {0xFF0C, 0xFF0C, EBidiType::CS},
    {0xFF0D, 0xFF0D, EBidiType::ES}, {0xFF0E, 0xFF0F, EBidiType::CS},   {0xFF10, 0xFF19, EBidiType::EN},
    {0xFF1A, 0xFF1A, EBidiType::CS}, {0xFF1B, 0xFF20, EBidiType::ON},   {0xFF3B, 0xFF40, EBidiType::ON},
    {0xFF5B, 0xFF65, EBidiType::ON}, {0xFFE0, 0xFFE1, EBidiType::ET},   {0xFFE2, 0xFFE4, EBidiType::ON},
    {0xFFE5, 0xFFE6, EBidiType::ET}, {0xFFE8, 0xFFEE, EBidiType::ON},   {0xFFF9, 0xFFFD, EBidiType::ON},
};

// The Hebrew, Phoenician, Kharoshthi ... and Adlam planes read right to
// left; the Arabic mathematical letters are Arabic.
EBidiType PlaneType(wchar_t c) {
    if (c >= 0x10800 && c <= 0x10FFF) return EBidiType::R;
    if (c >= 0x1E800 && c <= 0x1EDFF) return EBidiType::R;
    if (c >= 0x1EE00 && c <= 0x1EEFF) return EBidiType::AL;
    return EBidiType::L;
}

bool Attaches(EBidiType t) { return t == EBidiType::NSM || t == EBidiType::BN; }

bool IsNeutral(EBidiType t) {
    return t == EBidiType::B || t == EBidiType::S || t == EBidiType::WS || t == EBidiType::ON;
}

// Reverses order[begin, end) by its clusters: a character and the marks
// placed after it stay in that order.
void ReverseClusters(std::vector<size_t>& order, size_t begin, size_t end, const std::vector<EBidiType>& types) {
    std::vector<size_t> reversed;
    reversed.reserve(end - begin);
    size_t stop = end;
    while (stop > begin) {
        size_t start = stop - 1;
        while (start > begin && Attaches(types[order[start]])) --start;
        reversed.insert(reversed.end(), order.begin() + static_cast<std::ptrdiff_t>(start),
                        order.begin() + static_cast<std::ptrdiff_t>(stop));
        stop = start;
    }
    std::copy(reversed.begin(), reversed.end(), order.begin() + static_cast<std::ptrdiff_t>(begin));
}

// The weak and neutral types resolved along text read in seq, in a line
// of the given direction (rules W1..W7, N1, N2), and the levels that follow
// (I1, I2, L1), each for its place in seq.
std::vector<unsigned char> ResolveLevels(const std::vector<EBidiType>& original, const std::vector<size_t>& seq,
                                         bool rightToLeft) {
    const size_t n = seq.size();
    const EBidiType sos = rightToLeft ? EBidiType::R : EBidiType::L;
    std::vector<EBidiType> t(n);
    for (size_t k = 0; k < n; ++k) t[k] = original[seq[k]];
    // W1: a mark is of the type before it.
    for (size_t k = 0; k < n; ++k)
        if (Attaches(t[k])) t[k] = k > 0 ? t[k - 1] : sos;
    // W2, W3: digits after Arabic letters are Arabic numbers; Arabic letters are R.
    EBidiType strong = sos;
    for (size_t k = 0; k < n; ++k) {
        if (t[k] == EBidiType::L || t[k] == EBidiType::R || t[k] == EBidiType::AL) strong = t[k];
        if (t[k] == EBidiType::EN && strong == EBidiType::AL) t[k] = EBidiType::AN;
    }
    for (EBidiType& type : t)
        if (type == EBidiType::AL) type = EBidiType::R;
    // W4: one separator inside a number belongs to it.
    for (size_t k = 1; k + 1 < n; ++k) {
        if (t[k - 1] != t[k + 1]) continue;
        if (t[k - 1] == EBidiType::EN && (t[k] == EBidiType::ES || t[k] == EBidiType::CS)) t[k] = EBidiType::EN;
        if (t[k - 1] == EBidiType::AN && t[k] == EBidiType::CS) t[k] = EBidiType::AN;
    }
    // W5: terminators next to European digits are digits.
    for (size_t k = 0; k < n;) {
        if (t[k] != EBidiType::ET) {
            ++k;
            continue;
        }
        size_t end = k;
        while (end < n && t[end] == EBidiType::ET) ++end;
        if ((k > 0 && t[k - 1] == EBidiType::EN) || (end < n && t[end] == EBidiType::EN))
            for (size_t j = k; j < end; ++j) t[j] = EBidiType::EN;
        k = end;
    }
    // W6: the separators and terminators left are neutral.
    for (EBidiType& type : t)
        if (type == EBidiType::ES || type == EBidiType::ET || type == EBidiType::CS) type = EBidiType::ON;
    // W7: European digits in left-to-right text are left to right.
    strong = sos;
    for (size_t k = 0; k < n; ++k) {
        if (t[k] == EBidiType::L || t[k] == EBidiType::R) strong = t[k];
        if (t[k] == EBidiType::EN && strong == EBidiType::L) t[k] = EBidiType::L;
    }
    // N1, N2: neutrals between text of one direction take it (numbers count
    // as right to left); others take the line's.
    auto direction = [](EBidiType type) { return type == EBidiType::L ? EBidiType::L : EBidiType::R; };
    for (size_t k = 0; k < n;) {
        if (!IsNeutral(t[k])) {
            ++k;
            continue;
        }
        size_t end = k;
        while (end < n && IsNeutral(t[end])) ++end;
        const EBidiType before = k > 0 ? direction(t[k - 1]) : sos;
        const EBidiType after = end < n ? direction(t[end]) : sos;
        const EBidiType resolved = before == after ? before : sos;
        for (size_t j = k; j < end; ++j) t[j] = resolved;
        k = end;
    }
    // I1, I2.
    const unsigned char base = rightToLeft ? 1 : 0;
    std::vector<unsigned char> levels(n, base);
    for (size_t k = 0; k < n; ++k) {
        if (!rightToLeft)
            levels[k] = t[k] == EBidiType::R ? 1 : (t[k] == EBidiType::AN || t[k] == EBidiType::EN) ? 2 : 0;
        else
            levels[k] = t[k] == EBidiType::R ? 1 : 2;
    }
    // L1: tabs, and the blanks before them and at the line's end, stand at
    // the line's level.
    bool blanksReset = true;
    for (size_t k = n; k-- > 0;) {
        const EBidiType type = original[seq[k]];
        if (type == EBidiType::S || type == EBidiType::B) {
            levels[k] = base;
            blanksReset = true;
        } else if (blanksReset && (type == EBidiType::WS || type == EBidiType::BN)) {
            levels[k] = base;
        } else {
            blanksReset = false;
        }
    }
    return levels;
}

struct CForm {
    wchar_t form;
    const wchar_t* letters;
};

// Each presentation form's compatibility decomposition, a leading blank of
// the isolated marks left out.
const CForm kForms[] = {
#include "Common/ArabicForms.inc"
};

}  // namespace

EBidiType TypeOf(wchar_t c) {
    if (c > 0xFFFF) return PlaneType(c);
    const CTypeRange* end = std::end(kTypes);
    const CTypeRange* at =
        std::upper_bound(std::begin(kTypes), end, c, [](wchar_t v, const CTypeRange& r) { return v < r.first; });
    if (at == std::begin(kTypes)) return EBidiType::L;
    --at;
    return c <= at->last ? at->type : EBidiType::L;
}

bool IsRightToLeft(wchar_t c) {
    const EBidiType t = TypeOf(c);
    return t == EBidiType::R || t == EBidiType::AL;
}

bool HasRightToLeft(const std::wstring& text) {
    for (wchar_t c : text)
        // No right-to-left letter stands below the Hebrew block.
        if (c >= 0x0590 && IsRightToLeft(c)) return true;
    return false;
}

bool HasStrongLetter(const std::wstring& text) {
    for (wchar_t c : text) {
        const EBidiType t = TypeOf(c);
        if (t == EBidiType::L || t == EBidiType::R || t == EBidiType::AL) return true;
    }
    return false;
}

EReading LineReading(const std::wstring& placed, ESetAgainst side) {
    bool rtl = false;
    EBidiType leftmost = EBidiType::ON, rightmost = EBidiType::ON;
    for (wchar_t c : placed) {
        EBidiType t = TypeOf(c);
        if (t == EBidiType::AL) t = EBidiType::R;
        if (t != EBidiType::R && t != EBidiType::L) continue;
        rtl = rtl || t == EBidiType::R;
        if (leftmost == EBidiType::ON) leftmost = t;
        rightmost = t;
    }
    if (!rtl) return EReading::LeftToRight;
    const bool readFromLeft = leftmost == EBidiType::L;
    const bool readFromRight = rightmost == EBidiType::R;
    if (readFromLeft != readFromRight) return readFromRight ? EReading::RightToLeft : EReading::LeftToRight;
    if (side != ESetAgainst::Neither) return side == ESetAgainst::Right ? EReading::RightToLeft : EReading::LeftToRight;
    return EReading::Either;
}

bool ReadsRightToLeft(const std::wstring& placed, ESetAgainst side) {
    const EReading reading = LineReading(placed, side);
    if (reading != EReading::Either) return reading == EReading::RightToLeft;
    size_t rtl = 0, ltr = 0;
    for (wchar_t c : placed) {
        const EBidiType t = TypeOf(c);
        if (t == EBidiType::R || t == EBidiType::AL) ++rtl;
        if (t == EBidiType::L) ++ltr;
    }
    return rtl >= ltr;
}

std::vector<size_t> ReadingOrder(const std::wstring& placed, bool* rightToLeft, std::vector<unsigned char>* levels) {
    const bool reversed = ReadsRightToLeft(placed);
    if (rightToLeft) *rightToLeft = reversed;
    return ReadingOrderIn(placed, reversed, levels);
}

std::vector<size_t> ReadingOrderIn(const std::wstring& placed, bool reversed, std::vector<unsigned char>* levels) {
    const size_t n = placed.size();
    std::vector<EBidiType> types(n);
    for (size_t i = 0; i < n; ++i) types[i] = TypeOf(placed[i]);

    // Read right to left, a line of that direction has its letters in
    // order, and only its runs of the other direction reversed, which the
    // weak and neutral rules treat alike either way.
    std::vector<size_t> seq(n);
    for (size_t i = 0; i < n; ++i) seq[i] = i;
    if (reversed) ReverseClusters(seq, 0, n, types);
    const std::vector<unsigned char> resolved = ResolveLevels(types, seq, reversed);
    std::vector<unsigned char> placedLevels(n, 0);
    for (size_t k = 0; k < n; ++k) placedLevels[seq[k]] = resolved[k];

    // Placing reverses every run at or above each level, from the highest
    // down to the lowest odd one; reading undoes that from the lowest up.
    std::vector<size_t> order(n);
    for (size_t i = 0; i < n; ++i) order[i] = i;
    unsigned char highest = 0;
    for (unsigned char level : placedLevels) highest = std::max(highest, level);
    for (unsigned char level = 1; level <= highest; ++level) {
        for (size_t k = 0; k < n;) {
            if (placedLevels[order[k]] < level) {
                ++k;
                continue;
            }
            size_t end = k;
            while (end < n && placedLevels[order[end]] >= level) ++end;
            ReverseClusters(order, k, end, types);
            k = end;
        }
    }
    if (levels) *levels = std::move(placedLevels);
    return order;
}

namespace {

// The brackets that pair up, each opening one before its closing one.
constexpr wchar_t kBracketPairs[][2] = {
    {L'(', L')'}, {L'[', L']'}, {L'{', L'}'}, {L'<', L'>'}, {0x00AB, 0x00BB}, {0x2039, 0x203A},
};

// 1 for an opening bracket, -1 for a closing one, 0 for any other character;
// mirror, when given, gets its mirror image.
int BracketSide(wchar_t c, wchar_t* mirror = nullptr) {
    for (const auto& pair : kBracketPairs) {
        if (c == pair[0] || c == pair[1]) {
            if (mirror) *mirror = c == pair[0] ? pair[1] : pair[0];
            return c == pair[0] ? 1 : -1;
        }
    }
    return 0;
}

// Whether the brackets, as read, open and close in pairs.
bool PairUp(const std::wstring& brackets) {
    std::vector<wchar_t> open;
    for (wchar_t c : brackets) {
        wchar_t mirror = 0;
        if (BracketSide(c, &mirror) > 0) {
            open.push_back(mirror);
        } else {
            if (open.empty() || open.back() != c) return false;
            open.pop_back();
        }
    }
    return open.empty();
}

}  // namespace

void MirrorShapedBrackets(std::wstring& placed, const std::vector<size_t>& order,
                          const std::vector<unsigned char>& levels) {
    std::vector<size_t> at;
    std::wstring asRead, mirrored;
    for (size_t p : order) {
        wchar_t mirror = 0;
        if (p >= placed.size() || p >= levels.size() || levels[p] % 2 == 0 || !BracketSide(placed[p], &mirror))
            continue;
        at.push_back(p);
        asRead += placed[p];
        mirrored += mirror;
    }
    if (at.empty() || PairUp(asRead) || !PairUp(mirrored)) return;
    for (size_t k = 0; k < at.size(); ++k) placed[at[k]] = mirrored[k];
}

std::wstring BaseLetters(wchar_t c) {
    if (c < 0xFB50 || c > 0xFEFF) return std::wstring(1, c);
    const CForm* end = std::end(kForms);
    const CForm* at = std::lower_bound(std::begin(kForms), end, c, [](const CForm& f, wchar_t v) { return f.form < v; });
    if (at == end || at->form != c) return std::wstring(1, c);
    return at->letters;
}

}  // namespace nsBidi
