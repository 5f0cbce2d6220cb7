/*
 * Turns words placed on a page into rich-text runs for a worksheet cell, and holds the tests the
 * sheet writer uses for numbers, links and alignment. GetTextWordsStr is the main path: it
 * measures a blank in the previous word's font, settles which blanks go before the word, escapes
 * the text and lets CreateSharedStringElementWStr build the markup. Measuring goes through the
 * callback given to the constructor. The object keeps only its settings, so the end of the
 * previous word and the gap are carried by the caller from word to word.
 */
#include "XlsxLib/XlsxTextHelper.h"

#include <algorithm>
#include <cmath>

#include "Common/CommonFunction.h"
#include "Common/WordGap.h"

using namespace nsPDFData;

CXlsxTextHelper::CXlsxTextHelper(GetStringWidthFunc measure, bool cellLineBreak, bool leadingSpace)
    : m_pGetStringWidth(measure), m_bCellLineBreak(cellLineBreak), m_bLeadingSpace(leadingSpace) {}

std::wstring CXlsxTextHelper::GetTextWordsStr(const CTextWord* word, const CTextWord* previous, float previousEnd,
                                              bool spaceFlag, float& gap, bool retainAttr, bool firstInLine,
                                              bool moreLinesFollow, bool lastInLine) const {
    float blankWidth = 0, blankHeight = 0;
    GetWordWidAndHei(previous, blankWidth, blankHeight, true);
    std::wstring blanks;
    // For a later word only the gap filled in here counts, as its blanks are replaced below. A
    // first word without leading space skips the call, so gap keeps the caller's value.
    if (!firstInLine || m_bLeadingSpace) blanks = GetSpaceStr(word->m_layout.pos.x, previousEnd, blankWidth, gap);
    // Between words the page's own gap decides, not the measured widths.
    if (!firstInLine) blanks = IsWordGap(*previous, *word) ? L" " : L"";
    std::wstring text = blanks + ConvertSpecialChar(word->m_text);
    // Joins a continued line to the one before it; without this blank the last word of one line
    // and the first of the next would run together.
    if (spaceFlag && blanks.empty()) text = L" " + text;
    const CFont& font = word->m_font;
    return CreateSharedStringElementWStr(RunFontName(font), font.m_size, font.m_bBold, font.m_bItalic, font.m_bUnderline,
                                         font.m_underlineType, font.m_bStrike, text,
                                         static_cast<float>(word->m_color.r), static_cast<float>(word->m_color.g),
                                         static_cast<float>(word->m_color.b), retainAttr, moreLinesFollow, lastInLine);
}

bool CXlsxTextHelper::IsWordGap(const CTextWord& previous, const CTextWord& word) {
    return ::IsWordGap(previous, word);
}

double CXlsxTextHelper::SlantedGap(const CTextWord& previous, const CTextWord& word) {
    return ::SlantedGap(previous, word);
}

// With the previous end at 38, the word at 50 and a blank of 5, gap is 12 and 12 / 5 truncates to
// 2 blanks. A gap of 3, or one below zero, still gives one blank.
std::wstring CXlsxTextHelper::GetSpaceStr(float wordLeft, float previousEnd, float blankWidth, float& gap) {
    gap = wordLeft - previousEnd;
    // An unmeasurable blank must not become a division by zero.
    if (!(blankWidth > 0)) return gap < 0 ? L" " : L"";
    if (gap >= blankWidth) return std::wstring(static_cast<size_t>(TruncToInt(gap / blankWidth)), L' ');
    return L" ";
}

int CXlsxTextHelper::RunSize(float size) {
    // 1..409 points is what spreadsheet readers accept; a 0.6 pt word would
    // otherwise give a size of 0.
    int value = TruncToInt(size);
    if (value < 1) return 1;
    if (value > 409) return 409;
    return value;
}

std::wstring CXlsxTextHelper::CreateSharedStringElementWStr(const std::wstring& faceName, float size, bool bold,
                                                            bool italic, bool underline, int underlineType,
                                                            bool strike, const std::wstring& text, float red,
                                                            float green, float blue, bool retainAttr,
                                                            bool moreLinesFollow, bool lastInLine) const {
    std::wstring colour = L"000000";
    if (retainAttr) colour = m_xml.ConvertRGBColorToWstring(red * 255.0f, green * 255.0f, blue * 255.0f);
    std::wstring properties;
    if (retainAttr && bold) properties += L"<b/>";
    if (retainAttr && italic) properties += L"<i/>";
    if (retainAttr && underline) properties += underlineType == 2 ? L"<u val=\"double\"/>" : L"<u/>";
    if (retainAttr && strike) properties += L"<strike/>";
    // Without attributes the size is 10, the same size the writer then uses for measuring and for
    // the cell's font.
    properties += L"<sz val=\"" + ConvertIntToWstring(retainAttr ? RunSize(size) : 10, 10) + L"\"/>";
    properties += L"<color rgb=\"FF" + colour + L"\"/>";
    properties += L"<rFont val=\"" + ConvertSpecialCharForAttribute(faceName) + L"\"/>";
    std::wstring runText = text;
    // The break goes into the run of the line's last word, so a line gets one break and the cell's
    // last line gets none.
    if (m_bCellLineBreak && moreLinesFollow && lastInLine) runText += L"\r\n";
    return L"<r><rPr>" + properties + L"</rPr><t xml:space=\"preserve\">" + runText + L"</t></r>";
}

bool CXlsxTextHelper::GetWordWidAndHei(const CTextWord* word, float& width, float& height, bool blank) const {
    return GetFontWidthFunc(blank ? std::wstring(L" ") : word->m_text, word->m_font.m_faceName, word->m_font.m_size,
                            word->m_font.m_bBold, word->m_font.m_bItalic, width, height);
}

bool CXlsxTextHelper::GetFontWidthFunc(const std::wstring& text, const std::wstring& face, float size, bool bold,
                                       bool italic, float& width, float& height) const {
    width = 0;
    height = 0;
    // Both sizes are already 0 here, so a caller that ignores the result still works with defined
    // numbers.
    if (!m_pGetStringWidth) return false;
    const bool ok = m_pGetStringWidth(text, face, size, bold, italic, width, height);
    if (!std::isfinite(width)) width = 0;
    if (!std::isfinite(height)) height = 0;
    return ok;
}

bool CXlsxTextHelper::IsAddPar(bool inTable, const CTextLine* block, std::list<CTextBase*>::const_iterator position) {
    return inTable && block->m_lstChildren.size() > 1 && position != block->m_lstChildren.begin();
}

bool CXlsxTextHelper::IsFirstWord(bool inTable, const CTextLine* block, std::list<CTextBase*>::const_iterator position,
                                  const CTextLine* line, std::list<CTextBase*>::const_iterator word) {
    // Outside a table each line has its own first word; inside one only the first line's counts,
    // since the whole cell takes a single font from it.
    if (word != line->m_lstTextWords.begin()) return false;
    return !inTable || position == block->m_lstChildren.begin();
}

bool CXlsxTextHelper::IsExistHyperLinkEle(const std::wstring& cell, const std::vector<XlsxHyperLink>& links) {
    for (const XlsxHyperLink& link : links)
        if (link.first == cell) return true;
    return false;
}

bool CXlsxTextHelper::isNumberString(std::wstring text) {
    if (text.empty()) return false;
    for (wchar_t ch : text)
        if (ch < L'0' || ch > L'9') return false;
    return true;
}

// Traced for "-.25": the sign is taken off, the integer part is empty and counts as "0", the rest
// becomes "0.25", and the sign goes back on for "-0.25". A plus sign is dropped for good.
bool CXlsxTextHelper::isFloathString(std::wstring& text) {
    std::wstring rest = text;
    bool negative = false;
    if (!rest.empty() && (rest[0] == L'+' || rest[0] == L'-')) {
        negative = rest[0] == L'-';
        rest.erase(0, 1);
    }
    const size_t point = rest.find(L'.');
    if (point == std::wstring::npos) {
        if (!isNumberString(rest)) return false;
    } else {
        std::wstring integer = rest.substr(0, point);
        if (integer.empty()) integer = L"0";
        // Digits are required after the point, so "5." is no number, while ".5" is.
        if (!isNumberString(integer) || !isNumberString(rest.substr(point + 1))) return false;
        if (point == 0) rest = L"0" + rest;
    }
    std::wstring normal = negative ? L"-" + rest : rest;
    // "007" or twenty digits stay text: as a number they would show otherwise.
    if (!NumberKeepsEveryDigit(normal)) return false;
    // The caller's text changes only on success; a rejected text stays as it was for the test that
    // follows.
    text = std::move(normal);
    return true;
}

int CXlsxTextHelper::AlignmentIn(float left, float right, float cellLeft, float cellRight) {
    // The most a sheet pads a cell's text on either side (2 to 3 points).
    constexpr float kCellPadding = 3.0f;
    if (!(right > left)) return -1;
    const float before = left - cellLeft, after = cellRight - right;
    // Text that leaves 6 points or less in total tells nothing about its alignment.
    if (!(before + after > kCellPadding * 2)) return -1;
    // Centred when the two gaps differ by less than a fifth of them.
    if (std::fabs(before - after) < 0.2f * (before + after)) return 1;
    return before < after ? 0 : 2;
}
