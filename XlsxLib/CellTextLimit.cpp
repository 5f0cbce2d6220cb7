#include "XlsxLib/CellTextLimit.h"

#include <cwchar>
#include <cwctype>

namespace nsXlsxCellText {

namespace {

// The length in the text of the character (or entity) at i, and its units.
size_t CharacterAt(const std::wstring& text, size_t i, size_t end, size_t& units) {
    const unsigned long c = static_cast<unsigned long>(text[i]);
    units = c > 0xFFFF ? 2 : 1;
    // A pair of surrogates left in the text as two units stays together.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < end && static_cast<unsigned long>(text[i + 1]) >= 0xDC00 &&
        static_cast<unsigned long>(text[i + 1]) <= 0xDFFF) {
        units = 2;
        return 2;
    }
    if (c != L'&') return 1;
    const size_t semicolon = text.find(L';', i);
    // Our escaping writes short entities only; a lone ampersand is itself.
    if (semicolon == std::wstring::npos || semicolon >= end || semicolon - i > 12) return 1;
    if (i + 1 < semicolon && text[i + 1] == L'#') {
        const bool hex = i + 2 < semicolon && (text[i + 2] == L'x' || text[i + 2] == L'X');
        const std::wstring digits = text.substr(i + (hex ? 3 : 2), semicolon - i - (hex ? 3 : 2));
        const unsigned long code = std::wcstoul(digits.c_str(), nullptr, hex ? 16 : 10);
        units = code > 0xFFFF ? 2 : 1;
    }
    return semicolon + 1 - i;
}

size_t Units(const std::wstring& text, size_t begin, size_t end) {
    size_t total = 0;
    for (size_t i = begin; i < end;) {
        size_t units = 0;
        i += CharacterAt(text, i, end, units);
        total += units;
    }
    return total;
}

// Where the text element of the run [begin, end) holds its text: false for
// a run without one.
bool FindText(const std::wstring& runs, size_t begin, size_t end, size_t& textBegin, size_t& textEnd) {
    for (size_t at = runs.find(L"<t", begin); at != std::wstring::npos && at < end; at = runs.find(L"<t", at + 2)) {
        const wchar_t next = at + 2 < runs.size() ? runs[at + 2] : L'\0';
        if (next != L' ' && next != L'>') continue;  // another element, such as a colour
        const size_t open = runs.find(L'>', at);
        if (open == std::wstring::npos || open >= end) return false;
        if (runs[open - 1] == L'/') {  // an empty, self-closing text element
            textBegin = textEnd = open + 1;
            return false;
        }
        const size_t close = runs.find(L"</t>", open);
        if (close == std::wstring::npos || close > end) return false;
        textBegin = open + 1;
        textEnd = close;
        return true;
    }
    return false;
}

}  // namespace

size_t TextUnits(const std::wstring& escaped) { return Units(escaped, 0, escaped.size()); }

std::vector<std::wstring> SplitRuns(const std::wstring& runs, size_t limit) {
    std::vector<std::wstring> pieces;
    if (limit == 0) limit = 1;
    std::wstring current;
    size_t used = 0;
    auto startPiece = [&] {
        pieces.push_back(current);
        current.clear();
        used = 0;
    };
    size_t pos = 0;
    while (pos < runs.size()) {
        const size_t start = runs.find(L"<r>", pos);
        const size_t close = start == std::wstring::npos ? std::wstring::npos : runs.find(L"</r>", start);
        if (close == std::wstring::npos) {
            current.append(runs, pos, std::wstring::npos);  // no further run: the rest goes as it is
            break;
        }
        const size_t end = close + 4;
        size_t textBegin = 0, textEnd = 0;
        if (!FindText(runs, start, end, textBegin, textEnd)) {
            current.append(runs, pos, end - pos);
            pos = end;
            continue;
        }
        const std::wstring head = runs.substr(pos, textBegin - pos);
        const std::wstring tail = runs.substr(textEnd, end - textEnd);
        size_t from = textBegin;
        size_t left = Units(runs, from, textEnd);
        while (used + left > limit && from < textEnd) {
            // As much of the run as the piece takes, cut between characters.
            size_t at = from, taken = 0;
            while (at < textEnd) {
                size_t units = 0;
                const size_t length = CharacterAt(runs, at, textEnd, units);
                // A fresh piece takes at least one character, whatever the limit.
                if (used + taken + units > limit && (used > 0 || at > from)) break;
                at += length;
                taken += units;
            }
            // A cut inside a word moves back to the white space before it,
            // so that the cells below go on with whole words.
            if (at < textEnd && at > from && !std::iswspace(runs[at]) && !std::iswspace(runs[at - 1])) {
                size_t blank = at - 1;
                while (blank > from && !std::iswspace(runs[blank])) --blank;
                if (std::iswspace(runs[blank]) && blank + 1 > from) {
                    at = blank + 1;
                    taken = Units(runs, from, at);
                }
            }
            if (at > from) {
                current += head;
                current.append(runs, from, at - from);
                current += tail;
            }
            if (!current.empty()) startPiece();
            from = at;
            left -= taken;
        }
        // A run cut to its very end leaves no empty run behind.
        if (from < textEnd || from == textBegin) {
            current += head;
            current.append(runs, from, textEnd - from);
            current += tail;
            used += left;
        }
        pos = end;
    }
    pieces.push_back(current);
    return pieces;
}

}  // namespace nsXlsxCellText
