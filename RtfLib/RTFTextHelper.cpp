/*
 * Turns wide strings into ASCII that can stand in an RTF body, font table or link field, and
 * builds the words that set or reset columns. Text and font names share one escaping path: each
 * character is copied, backslash-escaped or written as signed UTF-16 units. Link targets are
 * percent-encoded instead, which leaves no backslash or brace to escape. Nothing is stored between
 * calls; the column flag belongs to the caller.
 */
#include "RtfLib/RTFTextHelper.h"

#include <type_traits>

#include "Common/CommonFunction.h"
#include "RtfLib/RTFNumber.h"

namespace {

// "\uN?" for one UTF-16 unit, N signed as RTF wants it.
void AppendUnit(unsigned unit, std::string& out) {
    // Units from 0x8000 up wrap to negative: 0xFF08 is 65288, written as -248.
    const int value = unit >= 0x8000 ? static_cast<int>(unit) - 0x10000 : static_cast<int>(unit);
    out += "\\u";
    out += std::to_string(value);
    out += '?';
}

void AppendEscape(unsigned long c, std::string& out) {
    // A lone surrogate or a value past Unicode has no UTF-16 form.
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = 0xFFFD;
    if (c >= 0x10000) {
        // U+1F600 leaves 0xF600 here; its top bits 0x3D give 0xD83D and its low ten bits 0x200
        // give 0xDE00.
        c -= 0x10000;
        AppendUnit(0xD800 + static_cast<unsigned>(c >> 10), out);
        AppendUnit(0xDC00 + static_cast<unsigned>(c & 0x3FF), out);
    } else {
        AppendUnit(static_cast<unsigned>(c), out);
    }
}

}  // namespace

void RTFTextHelper::TranslateRtfText(const std::wstring& text, std::string& out) {
    out.clear();
    out.reserve(text.size());
    for (wchar_t ch : text) {
        const unsigned long c = static_cast<unsigned long>(static_cast<std::make_unsigned<wchar_t>::type>(ch));
        if (c == 0) break;
        if (c == L'\\') {
            out += "\\\\";
        } else if (c == L'{') {
            out += "\\{";
        } else if (c == L'}') {
            out += "\\}";
        } else if (c == 0xA0) {
            out += ' ';
        } else if (c == 0xFF08 || c == 0xFF09) {
            // One fallback character follows each escape, matching the single '?' that AppendUnit
            // writes.
            out += "\\uc1";
            AppendEscape(c, out);
        } else if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            AppendEscape(c, out);
        }
    }
}

std::wstring RTFTextHelper::TranslateFontName(const std::wstring& name) {
    std::wstring kept;
    for (wchar_t ch : name) {
        if (ch == 0) break;
        if (ch == L';' || static_cast<unsigned long>(ch) < 0x20 || ch == 0x7F) continue;
        kept += ch;
    }
    std::string escaped;
    TranslateRtfText(kept, escaped);
    // Widening byte by byte loses nothing, since the escaped text is ASCII only.
    return std::wstring(escaped.begin(), escaped.end());
}

std::wstring RTFTextHelper::TranslateLinkTarget(const std::wstring& target) {
    static const char kHex[] = "0123456789ABCDEF";
    std::wstring out;
    for (wchar_t ch : target) {
        if (ch == 0) break;
        const unsigned long c = static_cast<unsigned long>(ch);
        const bool plain = c > 0x20 && c < 0x7F && c != '"' && c != '\\' && c != '{' && c != '}';
        if (plain) {
            out += ch;
            continue;
        }
        std::string bytes;
        // Characters without a UTF-8 form are encoded as U+FFFD.
        if (!((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)) wstring_to_utf8string(std::wstring(1, ch), bytes);
        if (bytes.empty()) bytes = "\xEF\xBF\xBD";
        // The unsigned type keeps b >> 4 within 0 to 15 for bytes above 0x7F: U+00E9 is C3 A9 and
        // becomes %C3%A9.
        for (unsigned char b : bytes) {
            out += L'%';
            out += static_cast<wchar_t>(kHex[b >> 4]);
            out += static_cast<wchar_t>(kHex[b & 0xF]);
        }
    }
    return out;
}

bool RTFTextHelper::HasMultiColumns(int blocks, std::wstring& out) {
    // out stays untouched here, so the caller's string must start empty.
    if (blocks < 2) return false;
    out = L"\\cols" + RtfNumber(blocks);
    return true;
}

std::wstring RTFTextHelper::GetResetColumnAttributeStr(int pageNo, int blocks, bool& multiColumns, float pageWidth) {
    // multiColumns must still describe the previous flow, so GetPdfTextBlocksStr calls this before
    // HasMultiColumns gives the flag its new value.
    if (pageNo > 1 && multiColumns && blocks <= 1) {
        multiColumns = false;
        return L"\\cols1\\colno1\\colw" + RtfNumber(POUNDS_TO_T(pageWidth));
    }
    return std::wstring();
}
