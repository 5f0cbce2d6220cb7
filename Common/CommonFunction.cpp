/*
 * Gathers the helpers that the conversion code shares: moving text between wide strings and UTF-8,
 * writing and packing files, formatting numbers and XML text, reading styles from font names, and
 * judging matrices and grids. Text is held as wide strings and turned to UTF-8 on its way out,
 * either through a strict encoder that stops at a bad character or through AppendAsUtf8, which
 * skips it. Paths take the same road, and an empty converted path makes the file functions refuse.
 * Nothing is remembered between calls; results go back through return values and caller-owned
 * strings, and failures are mostly reported as false.
 */
#include "Common/CommonFunction.h"

#include "Common/ZipWriter.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// --- Text encodings -------------------------------------------------------

namespace {

// Surrogates (D800 to DFFF) and values above 10FFFF have no UTF-8 form, so the decoder and the
// encoding loops all ask this before accepting a code point.
bool IsScalarValue(unsigned long cp) { return cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF); }

// Decodes one UTF-8 sequence at in[pos]; returns false on an invalid one.
bool DecodeUtf8At(const std::string& in, size_t& pos, unsigned long& cp) {
    // Where plain char is signed, a byte such as 0xE2 would be negative and pass the ASCII test
    // below; the cast prevents that.
    const unsigned char lead = static_cast<unsigned char>(in[pos]);
    int extra;
    // The smallest code point that needs this many bytes. It catches overlong forms: C0 80 decodes
    // to 0, which is below 0x80, and is refused.
    unsigned long min;
    if (lead < 0x80) {
        cp = lead;
        ++pos;
        return true;
    } else if ((lead & 0xE0) == 0xC0) {
        extra = 1, cp = lead & 0x1F, min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, cp = lead & 0x0F, min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, cp = lead & 0x07, min = 0x10000;
    } else {
        return false;
    }
    // pos + extra is the index of the last byte of the sequence, so reaching in.size() means it is
    // cut short: a three-byte lead at index 1 of a three-byte string gives 3 >= 3.
    if (pos + extra >= in.size()) return false;
    for (int i = 1; i <= extra; ++i) {
        const unsigned char c = static_cast<unsigned char>(in[pos + i]);
        if ((c & 0xC0) != 0x80) return false;
        // Each continuation byte adds six bits: E2 82 AC starts as 2, becomes 0x82, then 0x20AC.
        cp = (cp << 6) | (c & 0x3F);
    }
    if (cp < min || !IsScalarValue(cp)) return false;
    // pos moves only on success, so after a failure it still points at the bad sequence.
    pos += extra + 1;
    return true;
}

// Does no checking of its own; callers must pass a scalar value. The lead byte states the length
// and the rest carry six bits each: 0xE9 gives C3 A9.
void AppendUtf8(unsigned long cp, std::string& out) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Decodes as far as the input is valid; returns whether all of it was.
bool DecodeUtf8Prefix(const std::string& in, std::wstring& out) {
    out.clear();
    // A sequence yields one character from at least one byte, so this room is enough and the
    // string doesn't regrow in the loop.
    out.reserve(in.size());
    size_t pos = 0;
    while (pos < in.size()) {
        unsigned long cp;
        if (!DecodeUtf8At(in, pos, cp)) return false;
        // One code point goes into one wide character, with no surrogate pairs, so this relies on
        // a wchar_t that can hold 10FFFF, as on Linux.
        out += static_cast<wchar_t>(cp);
    }
    return true;
}

// Encodes as far as the input is encodable; returns whether all of it was.
bool EncodeUtf8Prefix(const std::wstring& in, std::string& out) {
    // Cleared first, so on failure out holds just the part encoded before the bad character, not a
    // mix with its old content.
    out.clear();
    out.reserve(in.size());
    for (wchar_t ch : in) {
        const unsigned long cp = static_cast<unsigned long>(static_cast<unsigned int>(ch));
        if (!IsScalarValue(cp)) return false;
        AppendUtf8(cp, out);
    }
    return true;
}

std::string Narrow(const std::wstring& path) {
    std::string out;
    EncodeUtf8Prefix(path, out);
    return out;
}

}  // namespace

// All or nothing: the result is built aside and swapped in only when the whole input was valid, so
// on bad input out keeps what it held before.
void utf8string_to_wstring(const std::string& in, std::wstring& out) {
    std::wstring result;
    if (DecodeUtf8Prefix(in, result)) out.swap(result);
}

// Has the same rule as utf8string_to_wstring: one character without a UTF-8 form leaves out
// untouched.
void wstring_to_utf8string(std::wstring in, std::string& out) {
    std::string result;
    if (EncodeUtf8Prefix(in, result)) out.swap(result);
}

void WCStrToCharStr(const std::wstring& in, std::string& out) { wstring_to_utf8string(in, out); }

// Because out starts empty, invalid input comes back as an empty string, which the caller can't
// tell from empty input.
std::wstring Utf8ToWide(const std::string& in) {
    std::wstring out;
    utf8string_to_wstring(in, out);
    return out;
}

// Returns an empty string when any character can't be encoded; SourceFileProblem uses that to
// treat such a path as a missing file.
std::string WideToUtf8(const std::wstring& in) {
    std::string out;
    wstring_to_utf8string(in, out);
    return out;
}

// Adds to out without clearing it. Unlike EncodeUtf8Prefix, it drops a character that has no UTF-8
// form and carries on with the next.
void AppendAsUtf8(const wchar_t* text, size_t length, std::string& out) {
    // Encoded through a small buffer appended in pieces: a page of body text
    // is millions of characters, and a size check per byte costs more than
    // the encoding itself.
    char buffer[8192];
    // The bulk loops below may fill the buffer exactly to 8188; the four spare bytes then take one
    // character of the longest form, ending at 8192.
    const size_t room = sizeof buffer - 4;  // the longest form always fits
    size_t used = 0;
    for (size_t i = 0; i < length; ++i) {
        // ASCII, nearly all of any XML part, eight characters a step where
        // the processor has the vector instructions, else four.
#if defined(__SSE2__)
        if (sizeof(wchar_t) == 4) {
            // Every bit except the low seven, in each 32-bit lane; a character with one of these
            // set isn't ASCII.
            const __m128i notAscii = _mm_set1_epi32(~0x7F);
            while (i + 8 <= length && used + 8 <= room) {
                const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
                const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i + 4));
                // Combining both halves tests eight characters with one comparison: a high bit in
                // either half survives here.
                const __m128i bits = _mm_and_si128(_mm_or_si128(low, high), notAscii);
                // An all-zero lane compares as all ones, so the mask is 0xFFFF only if no lane had
                // a high bit. Otherwise the slower steps below take over from the same i.
                if (_mm_movemask_epi8(_mm_cmpeq_epi32(bits, _mm_setzero_si128())) != 0xFFFF) break;
                // Narrows 32 bits to 16 and then to 8. Both packs saturate, which changes nothing
                // here because the values are known to be at most 0x7F.
                const __m128i units = _mm_packs_epi32(low, high);
                _mm_storel_epi64(reinterpret_cast<__m128i*>(buffer + used), _mm_packus_epi16(units, units));
                used += 8;
                i += 8;
            }
        }
#endif
        while (i + 4 <= length && used + 4 <= room) {
            const unsigned int a = static_cast<unsigned int>(text[i]), b = static_cast<unsigned int>(text[i + 1]),
                               c = static_cast<unsigned int>(text[i + 2]), d = static_cast<unsigned int>(text[i + 3]);
            // The combined value reaches 0x80 exactly when at least one of the four does, so one
            // test covers them all.
            if ((a | b | c | d) >= 0x80) break;
            buffer[used] = static_cast<char>(a);
            buffer[used + 1] = static_cast<char>(b);
            buffer[used + 2] = static_cast<char>(c);
            buffer[used + 3] = static_cast<char>(d);
            used += 4;
            i += 4;
        }
        // The bulk loops may have moved i to the end already, and text[i] would then lie past the
        // input.
        if (i >= length) break;
        const unsigned long cp = static_cast<unsigned int>(text[i]);
        if (cp < 0x80) {
            buffer[used++] = static_cast<char>(cp);
        } else if (!IsScalarValue(cp)) {
            // Nothing is stored for this character; the loop's own ++i steps over it.
            continue;
        } else if (cp < 0x800) {
            buffer[used++] = static_cast<char>(0xC0 | (cp >> 6));
            buffer[used++] = static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            buffer[used++] = static_cast<char>(0xE0 | (cp >> 12));
            buffer[used++] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            buffer[used++] = static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            buffer[used++] = static_cast<char>(0xF0 | (cp >> 18));
            buffer[used++] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            buffer[used++] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            buffer[used++] = static_cast<char>(0x80 | (cp & 0x3F));
        }
        if (used >= room) {
            out.append(buffer, used);
            used = 0;
        }
    }
    // Brings over whatever has gathered since the last flush, including the case where the bulk
    // loops used up the input.
    out.append(buffer, used);
}

// Keeps the valid part before the first bad sequence, unlike utf8string_to_wstring. A null src
// gives an empty string.
void MultiBytesToWideChar(const char* src, std::wstring& out, int /*max*/) {
    out.clear();
    if (!src) return;
    DecodeUtf8Prefix(src, out);
}

// Returns 0 after copying, -1 for a null src or a character that can't be encoded, and otherwise
// the room needed with the terminator. A call with a null dst therefore asks for the size: five
// bytes of text give 6.
int WideCharToMultiBytes(const wchar_t* src, char* dst, int dstLen) {
    if (!src) return -1;
    std::string bytes;
    if (!EncodeUtf8Prefix(src, bytes)) return -1;
    const long n = static_cast<long>(bytes.size());
    // Strictly greater, because the terminator needs a byte too: five bytes of text fit only if
    // dstLen is 6 or more. A dst that is too small isn't touched.
    if (dst && dstLen > n) {
        std::memcpy(dst, bytes.data(), bytes.size());
        dst[n] = '\0';
        return 0;
    }
    return static_cast<int>(std::min<long>(n + 1, INT_MAX));
}

void MultiBytesStringToWideString(const std::string& in, std::wstring& out) {
    // A NUL in the input ends the text, as it would in a C string.
    DecodeUtf8Prefix(in.substr(0, in.find('\0')), out);
}

// Ends at the first NUL, or earlier at a character without a UTF-8 form. With no NUL, find returns
// npos and substr takes the whole string.
void WideStringToMultiBytesString(const std::wstring& in, std::string& out) {
    EncodeUtf8Prefix(in.substr(0, in.find(L'\0')), out);
}

// --- File writing -------------------------------------------------------------

namespace {

// Opens path with the given stdio mode and writes prefix, then data. Data may be null when length
// is 0, since it isn't read then; the file is still created.
bool WriteBytes(const std::wstring& path, const char* mode, const std::string& prefix, const char* data,
                size_t length) {
    const std::string narrow = Narrow(path);
    if (narrow.empty()) return false;
    FILE* file = std::fopen(narrow.c_str(), mode);
    if (!file) return false;
    bool ok = true;
    if (!prefix.empty()) ok = std::fwrite(prefix.data(), 1, prefix.size(), file) == prefix.size();
    if (ok && length > 0) ok = std::fwrite(data, 1, length, file) == length;
    // Stdio buffers the output, so a full disk may show up only when the last bytes are flushed
    // here. The close must run even after a failed write, or the handle would leak.
    if (std::fclose(file) != 0) ok = false;
    return ok;
}

}  // namespace

bool fileFromString(const std::wstring& path, const std::wstring& text) {
    std::string bytes;
    return fileFromString(path, text, bytes);
}

// Empty text is refused before the file is opened, so an existing file stays as it was. bytes is
// the caller's scratch space: passing the same string again lets its memory be reused, and it
// holds the encoded text afterwards.
bool fileFromString(const std::wstring& path, const std::wstring& text, std::string& bytes) {
    if (text.empty()) return false;
    bytes.clear();
    // Characters that have no UTF-8 form are left out rather than losing the part.
    AppendAsUtf8(text.data(), text.size(), bytes);
    return WriteBytes(path, "wb", std::string(), bytes.data(), bytes.size());
}

void ReservePageRoom(std::wstring& text, std::string& bytes) {
    // Four million characters: the parts of nearly every page fit.
    constexpr size_t kCharacters = size_t(1) << 22;
    // Asks only when the capacity is smaller, so repeated calls cost next to nothing. With a
    // four-byte wchar_t this is 16 MiB for text, and 4 MiB for bytes.
    if (text.capacity() < kCharacters) text.reserve(kCharacters);
    if (bytes.capacity() < kCharacters) bytes.reserve(kCharacters);
}

bool fileFromString(const std::wstring& path, const char* data, unsigned long length) {
    // A null pointer is accepted together with length 0, which makes an empty file.
    if (!data && length > 0) return false;
    return WriteBytes(path, "wb", std::string(), data, length);
}

// Unlike fileFromString, this accepts empty text and writes an empty file.
bool csvfileFromString(const std::wstring& path, const std::wstring& text) {
    if (path.empty()) return false;
    std::string bytes;
    // A character with no UTF-8 form is left out; it must not end the file.
    AppendAsUtf8(text.data(), text.size(), bytes);
    return WriteBytes(path, "wb", std::string(), bytes.data(), bytes.size());
}

bool textfileFromString(const std::wstring& path, const std::wstring& text) {
    std::string bytes;
    EncodeUtf8Prefix(text, bytes);
    return WriteBytes(path, "ab", "\xEF\xBB\xBF", bytes.data(), bytes.size());
}

// Loops because write may take fewer bytes than it is offered. The descriptor stays the caller's
// to close, and after a failure part of the data may already be written.
bool writeAllBytes(int fd, const char* data, size_t length) {
    while (length > 0) {
        const ssize_t put = ::write(fd, data, length);
        if (put < 0) {
            // A signal arriving before anything was written isn't an error; the same bytes are
            // offered again.
            if (errno == EINTR) continue;
            return false;
        }
        // If 60 of 100 bytes were taken, the next turn offers the remaining 40 from where they
        // start.
        data += put;
        length -= static_cast<size_t>(put);
    }
    return true;
}

// --- Formatting ---------------------------------------------------------------

void AppendLongToWstring(long value, unsigned short base, std::wstring& out) {
    // For any other base nothing is appended, so ConvertLongToWstring returns an empty string.
    if (base != 10 && base != 16) return;
    // Work on the unsigned magnitude so that LONG_MIN has one too.
    unsigned long magnitude = value < 0 ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
    static const wchar_t digits[] = L"0123456789abcdef";
    // Plenty of room: a 64-bit long needs at most 19 decimal digits and a sign.
    wchar_t buffer[32];
    int pos = 32;
    // Digits come out lowest first and so fill the buffer from its end: 254 in base 16 gives e,
    // then f, read as "fe". Testing at the bottom lets zero still produce "0".
    do {
        buffer[--pos] = digits[magnitude % base];
        magnitude /= base;
    } while (magnitude > 0);
    // The sign goes before the magnitude in either base, so -255 in base 16 is "-ff", not two's
    // complement.
    if (value < 0) buffer[--pos] = L'-';
    out.append(buffer + pos, buffer + 32);
}

std::wstring ConvertLongToWstring(long value, unsigned short base) {
    std::wstring text;
    AppendLongToWstring(value, base, text);
    return text;
}

std::wstring ConvertIntToWstring(long value, unsigned short base) { return ConvertLongToWstring(value, base); }

// Writes three decimals, cut off rather than rounded. For -2.75, whole is -2 and fraction -0.75,
// giving 750 thousandths and "-2.750".
std::wstring ConvertFloatToWstring(float value) {
    if (std::isnan(value)) return L"0.000";
    if (value >= 2147483647.0f) value = 2147483520.0f;  // the largest float below INT_MAX
    // Both limits must come before the cast to int, which is undefined for a float outside the int
    // range.
    if (value <= -2147483648.0f) value = -2147483648.0f;
    const int whole = static_cast<int>(value);
    const float fraction = value - static_cast<float>(whole);
    const float scaled = fraction * 1000.0f;
    int thousandths = static_cast<int>(scaled);
    if (thousandths < 0) thousandths = -thousandths;
    std::wstring text;
    // The sign is taken from value, not from whole: for -0.5 the whole part is 0 and would lose
    // it.
    if (value < 0) text += L'-';
    // Widened before negating, because -2147483648 has no positive counterpart in an int.
    text += ConvertLongToWstring(whole < 0 ? -static_cast<long>(whole) : whole, 10);
    text += L'.';
    wchar_t digits[4] = {static_cast<wchar_t>(L'0' + thousandths / 100 % 10),
                         static_cast<wchar_t>(L'0' + thousandths / 10 % 10),
                         static_cast<wchar_t>(L'0' + thousandths % 10), 0};
    text += digits;
    return text;
}

// Joins the components as lower-case hex without a leading mark: 255, 128, 5 gives "ff8005".
// Negative components count as 0.
std::wstring ConvertColorToWstring(int r, int g, int b) {
    std::wstring text;
    for (int component : {r, g, b}) {
        if (component < 0) component = 0;
        std::wstring hex = ConvertLongToWstring(component, 16);
        // Keeps two digits for small components; without the zero, the digits after it would shift
        // into the wrong component.
        if (hex.size() == 1) text += L'0';
        text += hex;
    }
    return text;
}

namespace {

bool IsXmlChar(wchar_t ch) {
    const unsigned long cp = static_cast<unsigned int>(ch);
    // Tab, line feed and carriage return are the only control characters below 0x20 that XML 1.0
    // allows, even in escaped form.
    if (cp < 0x20) return cp == 0x09 || cp == 0x0A || cp == 0x0D;
    if (cp == 0xFFFE || cp == 0xFFFF) return false;
    return IsScalarValue(cp);
}

void AppendEscaped(const std::wstring& text, std::wstring& out, bool attribute) {
    out.reserve(out.size() + text.size());
    for (wchar_t ch : text) {
        // A NUL ends the text as in a C string; anything after it is left out.
        if (ch == L'\0') break;
        switch (ch) {
            case L'&': out += L"&amp;"; break;
            case L'<': out += L"&lt;"; break;
            case L'>': out += L"&gt;"; break;
            // A double quote needs escaping only where it could close a quoted attribute value; in
            // element text it stands as it is.
            case L'"':
                if (attribute) {
                    out += L"&quot;";
                } else {
                    out += ch;
                }
                break;
            default:
                // Characters that XML forbids are dropped silently, since one of them would make
                // the whole part unreadable to a parser.
                if (IsXmlChar(ch)) out += ch;
                break;
        }
    }
}

}  // namespace

// text and out must be different strings, as out is cleared before text is read.
void ConvertSpecialChar(const std::wstring& text, std::wstring& out) {
    out.clear();
    AppendEscaped(text, out, false);
}

std::wstring ConvertSpecialChar(const std::wstring& text) {
    std::wstring out;
    AppendEscaped(text, out, false);
    return out;
}

// Keeps what out already holds, so markup can be built up piece by piece. Passing the same string
// as both arguments would change it while it is being read.
void AppendSpecialChar(const std::wstring& text, std::wstring& out) { AppendEscaped(text, out, false); }

void ConvertSpecialCharForAttribute(const std::wstring& text, std::wstring& out) {
    out.clear();
    AppendEscaped(text, out, true);
}

std::wstring ConvertSpecialCharForAttribute(const std::wstring& text) {
    std::wstring out;
    AppendEscaped(text, out, true);
    return out;
}

void AppendSpecialCharForAttribute(const std::wstring& text, std::wstring& out) { AppendEscaped(text, out, true); }

namespace {

// A null name becomes an empty string, so the searches below simply find nothing.
std::string UpperAscii(const char* name) {
    std::string copy = name ? name : "";
    for (char& c : copy) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return copy;
}

}  // namespace

// Matches anywhere in the name, even inside the family's own word: "Kobold" counts as bold.
// FontNameStyle is stricter, comparing whole words and passing over the first.
bool FindBoldString(const char* name) {
    const std::string upper = UpperAscii(name);
    return upper.find("BOLD") != std::string::npos || upper.find("BD") != std::string::npos;
}

bool FindItalicString(const char* name) {
    const std::string upper = UpperAscii(name);
    return upper.find("OBLIQUE") != std::string::npos || upper.find("ITAL") != std::string::npos ||
           upper.find("OBLIQU") != std::string::npos;
}

namespace {

// The words of font names that state a face, in capitals; a stated weight
// has its word here, and so has every slant. "MEDI" is left out: URW's
// "-Medi" faces (NimbusRomNo9L-Medi) are the bold of their families.
const char* const kBoldNameWords[] = {
    "BOLD",      "BD",       "BLD",        "DEMI",      "DEMIBOLD",  "DEMIBD",     "SEMIBOLD",   "SEMIBD",
    "SEMIBLD",   "SMBD",     "HEAVY",      "HV",        "HVY",       "BLACK",      "BLK",        "EXTRABOLD",
    "EXTRABD",   "XBOLD",    "XBD",        "ULTRABOLD", "ULTRABLACK", "EXTRABLACK"};
// Light, thin and medium faces count as regular, since the weight is sorted only into bold,
// regular or unstated. Entries in these lists must be plain capitals A to Z, because NameWords
// produces nothing else.
const char* const kRegularNameWords[] = {
    "ROMAN", "ROMA",     "REGULAR",    "REG",        "REGU",      "RG",        "BOOK",  "BK",   "LIGHT",
    "LIGH",  "MEDIUM",   "MED",        "NORMAL",     "NORM",      "PLAIN",     "THIN",  "HAIRLINE",
    "EXTRALIGHT", "ULTRALIGHT", "SEMILIGHT", "DEMILIGHT", "XLIGHT"};
const char* const kItalicNameWords[] = {"ITALIC", "ITAL", "ITA",     "IT",       "OBLIQUE", "OBLIQ",
                                        "OBL",    "SLANTED", "SLANT", "KURSIV", "INCLINED"};
// Short entries such as "SC" are usable because words are compared whole; a search inside the name
// would find them by accident.
const char* const kSmallCapsNameWords[] = {"SC", "CAPS", "SMALLCAPS", "SMCP", "SMALLCAP"};
// A first half that joins the next word ("Semi" "Bold", "Extra" "Light").
const char* const kNameWordPrefixes[] = {"SEMI", "DEMI", "EXTRA", "ULTRA", "X"};

// Takes the array by reference so that its length is deduced; a list can grow without a count to
// keep in step.
template <size_t N>
bool IsNameWord(const std::string& word, const char* const (&words)[N]) {
    for (const char* w : words)
        if (word == w) return true;
    return false;
}

// Compares against ASCII only, whatever the locale. It is false for the terminating NUL, which
// NameWords relies on when it looks one character ahead.
bool IsUpperAscii(char c) { return c >= 'A' && c <= 'Z'; }
bool IsLowerAscii(char c) { return c >= 'a' && c <= 'z'; }

// The name's words in capitals: letters split where a small letter is
// followed by a capital, before the last of a run of capitals followed by a
// small letter ("LMRoman": "LM", "ROMAN"), and at anything else.
std::vector<std::string> NameWords(const char* name) {
    std::vector<std::string> words;
    std::string word;
    for (const char* p = name; *p; ++p) {
        const char c = *p;
        // Digits, hyphens, spaces and bytes of non-ASCII letters end a word and aren't kept.
        if (!IsUpperAscii(c) && !IsLowerAscii(c)) {
            if (!word.empty()) words.push_back(word);
            word.clear();
            continue;
        }
        // A non-empty word means the previous character was a letter, so p[-1] exists, and p[1] is
        // at worst the terminator. "ArialMT" splits before M, which follows a small letter, but
        // not before T, which has no small letter after it: "ARIAL", "MT".
        if (!word.empty() && IsUpperAscii(c) &&
            (IsLowerAscii(p[-1]) || (IsUpperAscii(p[-1]) && IsLowerAscii(p[1])))) {
            words.push_back(word);
            word.clear();
        }
        word.push_back(IsLowerAscii(c) ? static_cast<char>(c - 'a' + 'A') : c);
    }
    if (!word.empty()) words.push_back(word);
    return words;
}

}  // namespace

// Strips the mark that PDF puts on subset fonts, six capitals and a plus: "ABCDEF+Arial" gives
// "Arial". The result points into name and lives only as long as it does.
const char* WithoutSubsetTag(const char* name) {
    if (!name) return name;
    for (int i = 0; i < 6; ++i)
        if (!IsUpperAscii(name[i])) return name;
    // Reached only after six capitals, so index 6 is at worst the terminator; shorter names have
    // already returned from the loop.
    return name[6] == '+' ? name + 7 : name;
}

CFontNameStyle FontNameStyle(const char* name) {
    CFontNameStyle style;
    if (!name) return style;
    const std::vector<std::string> words = NameWords(WithoutSubsetTag(name));
    bool bold = false, regular = false;
    // The first word is the family's own ("Book" of BookAntiqua).
    for (size_t i = 1; i < words.size(); ++i) {
        std::string word = words[i];
        // Tries the prefix together with the next word first. "Foo-DemiLight" splits into FOO,
        // DEMI, LIGHT, and DEMI alone would count as bold, while DEMILIGHT is found among the
        // regular words.
        if (i + 1 < words.size() && IsNameWord(word, kNameWordPrefixes)) {
            const std::string joined = word + words[i + 1];
            if (IsNameWord(joined, kBoldNameWords) || IsNameWord(joined, kRegularNameWords)) {
                word = joined;
                // The second half has been used up by the joined word and must not be judged again
                // on its own.
                ++i;
            }
        }
        bold = bold || IsNameWord(word, kBoldNameWords);
        regular = regular || IsNameWord(word, kRegularNameWords);
        style.italic = style.italic || IsNameWord(word, kItalicNameWords);
        style.smallCaps = style.smallCaps || IsNameWord(word, kSmallCapsNameWords) ||
                          (word == "SMALL" && i + 1 < words.size() && words[i + 1] == "CAPS");
    }
    // TeX's caps and small caps carry the code in the family's own word.
    style.smallCaps = style.smallCaps || (!words.empty() && words[0] == "CMCSC");
    // Bold wins when a name states both, as in "Foo-BoldRoman". Unstated is kept apart from
    // Regular so a caller can tell a silent name from one that says regular.
    style.weight = bold ? ENameWeight::Bold : regular ? ENameWeight::Regular : ENameWeight::Unstated;
    return style;
}

// Tells whether a decimal written as text would come back unchanged after being stored as a
// double. Only plain notation passes: an optional sign, digits and at most one point, with no
// exponent or grouping.
bool NumberKeepsEveryDigit(const std::wstring& number) {
    // A double holds any decimal of 15 significant digits exactly enough to
    // show it again; the point may stand far left of them only as far as
    // the smallest normal double.
    constexpr size_t kMostDigits = 15, kMostFractionZeros = 300;
    size_t start = !number.empty() && (number[0] == L'-' || number[0] == L'+') ? 1 : 0;
    const size_t point = number.find(L'.', start);
    const size_t integerEnd = point == std::wstring::npos ? number.size() : point;
    // At least one digit must stand before the point, so "", "-" and ".5" are refused.
    if (integerEnd == start) return false;
    for (size_t i = start; i < number.size(); ++i)
        if (i != point && (number[i] < L'0' || number[i] > L'9')) return false;
    // Leading zeros would vanish in a number, so "007" is refused, while a single zero as in "0.5"
    // passes.
    if (integerEnd - start > 1 && number[start] == L'0') return false;
    // Zeros at the end of the fraction aren't counted as significant digits. Those of an integer
    // are kept: 1500 counts four digits, 1.500 two.
    size_t end = number.size();
    if (point != std::wstring::npos)
        while (end > point + 1 && number[end - 1] == L'0') --end;
    size_t first = start;
    while (first < end && (number[first] == L'0' || number[first] == L'.')) ++first;
    if (first == end) return true;  // zero
    // The point is taken off the count only if it lies between the first and last counted digit.
    // For "-12.340", first is 1 and end is 6 after the last zero is dropped, so 6 - 1 - 1 leaves 4
    // digits.
    const size_t digits = end - first - (point != std::wstring::npos && first < point && point < end ? 1 : 0);
    if (digits > kMostDigits) return false;
    // For a number below 1 this counts the zeros after the point: in "0.05" first is 3 and point
    // is 1, which gives one.
    return point == std::wstring::npos || first < point || first - point - 1 <= kMostFractionZeros;
}

// --- Folders, files and packages ---------------------------------------------

bool CreatePathDir(const std::wstring& path) {
    const std::string narrow = Narrow(path);
    if (narrow.empty()) return false;
    // Makes just the last folder of the path; its parent must exist already.
    if (::mkdir(narrow.c_str(), 0755) == 0) return true;
    struct stat st;
    // EEXIST is also reported when a file has the name, so stat has to confirm a folder. errno is
    // tested first because stat may overwrite it.
    return errno == EEXIST && ::stat(narrow.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

namespace {

// Removes an entry relative to an open folder without following links.
bool RemoveAt(int dirFd, const char* name) {
    struct stat st;
    // An entry that is already gone counts as removed, so deleting twice succeeds.
    if (::fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT;
    // A link is unlinked itself, even one that points at a folder; the target stays.
    if (!S_ISDIR(st.st_mode)) return ::unlinkat(dirFd, name, 0) == 0 || errno == ENOENT;
    // O_NOFOLLOW repeats the link check, because the entry may have been replaced since fstatat.
    // One descriptor stays open for each level of nesting.
    const int fd = ::openat(dirFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return false;
    }
    bool ok = true;
    // The names are gathered before anything is deleted, so the listing isn't read while its
    // folder changes.
    std::vector<std::string> names;
    while (struct dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.emplace_back(entry->d_name);
    }
    // The call stands before "&& ok" so that one failure doesn't stop the other children from
    // being removed. fd now belongs to dir, so this must finish before closedir.
    for (const std::string& child : names) ok = RemoveAt(fd, child.c_str()) && ok;
    ::closedir(dir);
    // A folder can be removed only once it is empty, so it goes last; a child's earlier failure
    // still makes the result false.
    return (::unlinkat(dirFd, name, AT_REMOVEDIR) == 0 || errno == ENOENT) && ok;
}

}  // namespace

// A relative path is taken from the working directory. A file or link at the path is removed as
// well, and a missing path counts as success.
bool deletePathDir(const std::wstring& path) {
    const std::string narrow = Narrow(path);
    if (narrow.empty()) return false;
    return RemoveAt(AT_FDCWD, narrow.c_str());
}

// Returns an empty string when the file can be opened for reading, and otherwise a phrase to show
// the user.
std::string SourceFileProblem(const std::wstring& path) {
    const std::string bytes = WideToUtf8(path);
    if (bytes.empty()) return "there is no such file";
    struct stat info;
    if (::stat(bytes.c_str(), &info) != 0)
        return errno == ENOENT || errno == ENOTDIR ? "there is no such file" : std::strerror(errno);
    if (S_ISDIR(info.st_mode)) return "it is a folder";
    if (!S_ISREG(info.st_mode)) return "it is not a regular file (a device, a pipe or a socket)";
    // Without blocking: the name may have been given to a pipe since.
    const int fd = ::open(bytes.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::strerror(errno);
    // Checks the descriptor itself, so the verdict is about the file that was actually opened
    // rather than what stat saw earlier under that name.
    const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    ::close(fd);
    return regular ? std::string() : "it is not a regular file (a device, a pipe or a socket)";
}

bool deleteFile(const std::wstring& path) {
    const std::string narrow = Narrow(path);
    if (narrow.empty()) return false;
    struct stat st;
    // lstat looks at the link itself, so a link to a folder passes the test below and is unlinked,
    // while a real folder is refused.
    if (::lstat(narrow.c_str(), &st) != 0) return errno == ENOENT;
    if (S_ISDIR(st.st_mode)) return false;
    return ::unlink(narrow.c_str()) == 0 || errno == ENOENT;
}

bool copyFile(const std::wstring& source, const std::wstring& destination) {
    const std::string from = Narrow(source);
    std::string to = Narrow(destination);
    if (from.empty() || to.empty()) return false;
    struct stat st;
    if (::stat(from.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    struct stat dst;
    // When the destination is an existing folder, the source's file name is added: "a/b.txt"
    // copied to "out" becomes "out/b.txt".
    if (::stat(to.c_str(), &dst) == 0 && S_ISDIR(dst.st_mode)) {
        const size_t slash = from.find_last_of('/');
        to += "/" + (slash == std::string::npos ? from : from.substr(slash + 1));
    }
    FILE* in = std::fopen(from.c_str(), "rb");
    if (!in) return false;
    FILE* out = std::fopen(to.c_str(), "wb");
    if (!out) {
        std::fclose(in);
        return false;
    }
    bool ok = true;
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) {
        if (std::fwrite(buffer, 1, n, out) != n) {
            ok = false;
            break;
        }
    }
    // fread returns 0 both at the end and on an error, and only ferror tells them apart.
    if (std::ferror(in)) ok = false;
    std::fclose(in);
    // The last buffered bytes are written here, so a failing close means an incomplete copy.
    if (std::fclose(out) != 0) ok = false;
    return ok;
}

namespace {

// Adds the entries below folder (a path relative to dirFd, name its place in
// the archive) the way the zip tool walked them: each folder's entry, then
// its contents in the folder's own listing order, hidden names included.
// Only files and folders are packed: the writers make nothing else, so
// anything else is not part of the package.
bool AddEntriesBelow(CZipWriter& zip, int dirFd, const std::string& name, std::vector<char>& buffer);

// Reads the first block before beginning the part, because its bytes decide whether the entry is
// compressed. The buffer must not be empty: a read of size 0 would look like the end of the file.
bool AddFileEntry(CZipWriter& zip, int dirFd, const char* path, const std::string& name, const struct stat& st,
                  std::vector<char>& buffer) {
    const int fd = ::openat(dirFd, path, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = true;
    bool begun = false;
    for (;;) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ok = false;
            break;
        }
        if (!begun) {
            // An empty part or a picture is stored, the rest deflated.
            const bool compress = n > 0 && !IsCompressedImage(buffer.data(), static_cast<size_t>(n));
            // The size comes from the earlier fstatat because the choice is made before the data
            // has been read through.
            ok = zip.BeginPart(name, compress, st.st_mtime, CZipWriter::NeedsLarge(static_cast<unsigned long long>(st.st_size)));
            begun = true;
        }
        // Tested after BeginPart, so an empty file still gets its entry.
        if (n == 0 || !ok) break;
        ok = zip.Write(buffer.data(), static_cast<size_t>(n));
    }
    ::close(fd);
    return ok && zip.EndPart();
}

// Anything that is neither a file nor a folder, a link included, returns false and so stops the
// packing.
bool AddEntry(CZipWriter& zip, int dirFd, const char* path, const std::string& name, std::vector<char>& buffer) {
    struct stat st;
    if (::fstatat(dirFd, path, &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
    if (S_ISREG(st.st_mode)) return AddFileEntry(zip, dirFd, path, name, st, buffer);
    // The trailing slash is how a zip archive marks an entry as a folder.
    if (!S_ISDIR(st.st_mode) || !zip.AddFolder(name + "/", st.st_mtime)) return false;
    const int fd = ::openat(dirFd, path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    // Hands over fd, which AddEntriesBelow closes on each of its paths; closing it here too would
    // be a double close.
    return AddEntriesBelow(zip, fd, name, buffer);
}

// Takes over dirFd.
bool AddEntriesBelow(CZipWriter& zip, int dirFd, const std::string& name, std::vector<char>& buffer) {
    DIR* dir = ::fdopendir(dirFd);
    if (!dir) {
        ::close(dirFd);
        return false;
    }
    std::vector<std::string> children;
    while (struct dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            children.emplace_back(entry->d_name);
    }
    bool ok = true;
    // Stops at the first failure, unlike RemoveAt, since an archive lacking an entry is of no use.
    for (size_t i = 0; ok && i < children.size(); ++i)
        ok = AddEntry(zip, ::dirfd(dir), children[i].c_str(), name + "/" + children[i], buffer);
    ::closedir(dir);
    return ok;
}

}  // namespace

bool AddFolderEntries(CZipWriter& zip, const std::wstring& folder, const std::function<bool(const std::string&)>& take,
                      size_t* added) {
    if (added) *added = 0;
    const std::string dir = Narrow(folder);
    if (dir.empty()) return false;
    DIR* handle = ::opendir(dir.c_str());
    if (!handle) return false;
    std::vector<std::string> names;
    while (struct dirent* entry = ::readdir(handle)) {
        // At this top level names beginning with a dot are left out and take decides on the rest;
        // neither test is applied inside subfolders.
        if (entry->d_name[0] != '.' && take(entry->d_name)) names.emplace_back(entry->d_name);
    }
    // Byte order of the UTF-8 names: "[Content_Types].xml" comes before
    // "_rels" and the lower-case folders, where the packages' readers look
    // for it first.
    std::sort(names.begin(), names.end());
    // One block of 256 KiB, passed down and reused for each file, instead of an allocation per
    // file.
    std::vector<char> buffer(names.empty() ? 0 : 1 << 18);
    bool ok = true;
    for (size_t i = 0; ok && i < names.size(); ++i) ok = AddEntry(zip, ::dirfd(handle), names[i].c_str(), names[i], buffer);
    ::closedir(handle);
    // Counts the top-level names that were chosen, even if adding one of them failed, so it means
    // little unless the result is true.
    if (added) *added = names.size();
    return ok;
}

bool writeZipFile(const std::wstring& folder, const std::wstring& archive, const std::wstring& /*unused*/) {
    const std::string target = Narrow(archive);
    if (folder.empty() || target.empty()) return false;
    CZipWriter zip;
    if (!zip.Open(target)) return false;
    size_t added = 0;
    // The filter accepts every name it is shown, but AddFolderEntries still passes over top-level
    // names that begin with a dot.
    const bool ok = AddFolderEntries(zip, folder, [](const std::string&) { return true; }, &added);
    // An empty package is no package.
    return ok && added > 0 && zip.Commit();
}

// --- Units and geometry -------------------------------------------------------

int POUNDS_TO_T(float points) {
    // Converts points to twentieths of a point. The small nudge away from zero offsets float error
    // before the cut: 11.999999 would give 239, but nudged it gives 240.
    if (std::isnan(points)) return 0;
    float nudged = points;
    if (points > 0) nudged = static_cast<float>(static_cast<double>(points) + 0.0001);
    if (points < 0) nudged = static_cast<float>(static_cast<double>(points) - 0.0001);
    const float twips = nudged * 20.0f;
    // Clamp before converting: a float outside the int range has no int value.
    if (twips >= 2147483520.0f) return 2147483520;
    if (twips <= -2147483648.0f) return INT_MIN;
    return static_cast<int>(twips);
}

// Cuts towards zero (2.9 gives 2, -2.9 gives -2) and holds at the int limits, because casting a
// double outside them is undefined. NaN becomes 0.
int TruncToInt(double value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0) return INT_MAX;
    if (value <= -2147483648.0) return INT_MIN;
    return static_cast<int>(value);
}

// Returns a reference into font, so the font must outlive its use.
const std::wstring& RunFontName(const nsPDFData::CFont& font) {
    return font.m_familyName.empty() ? font.m_faceName : font.m_familyName;
}

float CappedBlankGap(float gap, float unit) {
    // Written as negated comparisons so that NaN in either argument returns gap unchanged. Gaps
    // shorter than one unit past the limit are left alone too.
    if (!(unit > 0) || !(gap / unit >= static_cast<float>(kMostBlankParagraphs + 1))) return gap;
    const float most = unit * static_cast<float>(kMostBlankParagraphs);
    // Drops whole units but keeps the remainder: with a unit of 12 and a limit of N, a gap of 12 *
    // (N + 5) + 7 becomes 12 * N + 7. An infinite gap has no remainder, as fmod would return NaN.
    return std::isfinite(gap) ? most + std::fmod(gap, unit) : most;
}

// Cuts the fraction off, so 254.9 gives 254, where RoundColorComponent gives 255.
int ClampColorComponent(double value) {
    const int component = TruncToInt(value);
    if (component < 0) return 0;
    if (component > 255) return 255;
    return component;
}

int RoundColorComponent(double value) {
    // The negated test also sends NaN to 0, before it could reach the cast.
    if (!(value > 0)) return 0;
    if (value >= 255) return 255;
    return static_cast<int>(std::floor(value + 0.5));
}

bool HasJpeg(const nsPDFData::CImage& image) {
    // FF D8 is the marker that opens a JPEG stream. The pointer and size are tested first, so the
    // bytes are read only when present.
    return image.m_pData && image.m_dataSize >= 4 && image.m_pData[0] == 0xFF && image.m_pData[1] == 0xD8;
}

// The tolerance matters only for values very near zero: around 1, neighbouring floats are already
// some 6e-8 apart, so ordinary values must match exactly. NaN equals nothing.
bool IsFloatEqual(float a, float b) {
    const float diff = a - b;
    return std::fabs(diff) < 1e-13f;
}

// Gives the turn in radians, from 0 up to but not including a full turn. acos covers just half a
// turn, so the sign of b picks the half: a = 0, b = -1, c = 1, d = 0 gives a quarter turn from
// acos, then 6.283 - 1.571 = 4.712.
void getMatrixRotateValue(const nsPDFData::CMatrix& m, float& angle) {
    // The squares are summed in double, as a large float squared could overflow.
    const float sx = std::sqrt(static_cast<float>(static_cast<double>(m.a) * m.a + static_cast<double>(m.c) * m.c));
    const float sy = std::sqrt(static_cast<float>(static_cast<double>(m.b) * m.b + static_cast<double>(m.d) * m.d));
    if (!(sx > 0) || !std::isfinite(sx)) {
        angle = 0;
        return;
    }
    float cosine = m.a / sx;
    // Rounding can push the quotient slightly past 1, where acos returns NaN.
    cosine = std::max(-1.0f, std::min(1.0f, cosine));
    float value = std::acos(cosine);
    if (sy > 0 && m.b / sy < 0) value = 6.2831855f - value;
    // Folds a full turn back to 0 and catches NaN, keeping the promised range.
    if (!(value >= 0) || value >= 6.2831855f) value = 0;
    angle = value;
}

bool IsSlantedTurn(int degrees) {
    // Reduces to a quarter turn, with the second step correcting C++'s negative remainder: -45
    // gives 45 and is slanted, while 95 gives 5 and is not.
    const int turn = ((degrees % 90) + 90) % 90;
    return turn >= 10 && turn <= 80;
}

bool IsSlantedMatrix(const nsPDFData::CMatrix& matrix) {
    float radians = 0;
    getMatrixRotateValue(matrix, radians);
    const float degrees = 360 - radians * 360 / 6.2831855f;
    // Tested for being finite before the cast, which is undefined for NaN. A turn of 45 degrees
    // arrives here as 315, which IsSlantedTurn folds to 45.
    return std::isfinite(degrees) && IsSlantedTurn(static_cast<int>(degrees));
}

namespace {

// The smallest painting-order number of the words under node, or INT_MAX.
int FirstPainted(const nsPDFData::CTextBase* node) {
    int first = std::numeric_limits<int>::max();
    if (node == nullptr) return first;
    // The type tag is what makes the static_cast valid; other nodes go through dynamic_cast, and
    // those that aren't lines count as having no words.
    if (node->m_type == nsPDFData::CTextBase::emWord)
        return static_cast<const nsPDFData::CTextWord*>(node)->m_seqNum;
    const auto* line = dynamic_cast<const nsPDFData::CTextLine*>(node);
    if (line == nullptr) return first;
    // Both lists are searched to their full depth, since the painting order needn't follow the
    // order in the tree.
    for (const nsPDFData::CTextBase* word : line->m_lstTextWords) first = std::min(first, FirstPainted(word));
    for (const nsPDFData::CTextBase* child : line->m_lstChildren) first = std::min(first, FirstPainted(child));
    return first;
}

}  // namespace

bool PaintedBeforeFlows(const nsPDFData::CTextBox& box, const nsPDFData::CTextPage& page) {
    const int own = FirstPainted(box.m_pText);
    int flows = std::numeric_limits<int>::max();
    for (const nsPDFData::CTextBase* flow : page.m_lstTexts) flows = std::min(flows, FirstPainted(flow));
    // INT_MAX on either side means no words were found there, and then there is no order to
    // compare, so the answer is false.
    return own != std::numeric_limits<int>::max() && flows != std::numeric_limits<int>::max() && own < flows;
}

bool StandsBehindText(const nsPDFData::CTextBox& box, const nsPDFData::CTextPage& page) {
    // The cheap matrix test comes first, so the walk through the page's text is made only for
    // slanted boxes.
    return IsSlantedMatrix(box.m_matrix) && PaintedBeforeFlows(box, page);
}

int ClockwiseTurnDegrees(const nsPDFData::CMatrix& matrix) {
    float radians = 0;
    getMatrixRotateValue(matrix, radians);
    const long degrees = std::lround(radians / 6.2831855f * 360.0f);
    // Rounding can yield 360, as for 359.7 degrees, and the remainder brings that back to 0.
    return static_cast<int>(((degrees % 360) + 360) % 360);
}

nsPDFData::CLayout CentredOn(const nsPDFData::CLayout& frame, float width, float height) {
    nsPDFData::CLayout out;
    // Matches the middles: a frame at 10 and 100 wide with a width of 40 gives 10 + 50 - 20 = 40.
    // A size larger than the frame sticks out equally on both sides.
    out.pos.x = frame.pos.x + frame.siz.sx / 2 - width / 2;
    out.pos.y = frame.pos.y + frame.siz.sy / 2 - height / 2;
    out.siz.sx = width;
    out.siz.sy = height;
    return out;
}

bool LogicCellInsideGrid(const nsPDFData::CLogicUnitCell& cell, int rows, int columns,
                         const std::vector<float>& rowPos, const std::vector<float>& colPos) {
    // Rows and columns count from 1 and the last ones are included, so a last row equal to rows is
    // still inside.
    if (cell.m_firstRow < 1 || cell.m_lastRow > rows || cell.m_firstCol < 1 || cell.m_lastCol > columns) return false;
    // The last row and column serve directly as indexes, so a cell ending in row 3 needs at least
    // four entries in rowPos. The sign is tested before the cast to an unsigned size.
    return cell.m_lastRow >= 0 && cell.m_lastCol >= 0 && static_cast<size_t>(cell.m_lastRow) < rowPos.size() &&
           static_cast<size_t>(cell.m_lastCol) < colPos.size();
}
