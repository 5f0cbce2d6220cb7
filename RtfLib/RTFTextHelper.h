#pragma once
// Text escaping and the column words of a flow. Everything this writer puts
// into a document passes through here or is made of digits and fixed words,
// which is what keeps the file 7-bit ASCII.

#include <string>

class RTFTextHelper {
public:
    // out = text with "\", "{" and "}" escaped and every character beyond
    // ASCII as "\uN?" of its UTF-16 units. Reads up to the first U+0000.
    static void TranslateRtfText(const std::wstring& text, std::string& out);
    // A font name as the font table carries it: escaped as text, with ";"
    // (the entry's end) and control characters dropped.
    static std::wstring TranslateFontName(const std::wstring& name);
    // A link target as one quoted field argument: non-ASCII characters (as
    // UTF-8), controls, blanks, '"', '\', '{' and '}' percent-encoded; '%'
    // stays, so a target that is already encoded keeps its meaning.
    static std::wstring TranslateLinkTarget(const std::wstring& target);
    // True for two or more blocks; out then holds "\cols" and the count.
    static bool HasMultiColumns(int blocks, std::wstring& out);
    // "\cols1\colno1\colw" and the page width after a flow with columns, from
    // page 2 on; clears multiColumns then. Empty otherwise.
    static std::wstring GetResetColumnAttributeStr(int pageNo, int blocks, bool& multiColumns, float pageWidth);
};
