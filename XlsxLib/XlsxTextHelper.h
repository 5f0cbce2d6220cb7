#pragma once
// The rich-text runs of a worksheet cell (one run per word, with the blanks
// its position asks for) and the number test both spreadsheet writers share.

#include <list>
#include <string>
#include <vector>

#include "Common/BaseData.h"
#include "XlsxLib/XlsxSheetCreate.h"
#include "XlsxLib/XmlHelper.h"

class CXlsxTextHelper {
public:
    CXlsxTextHelper(GetStringWidthFunc measure, bool cellLineBreak, bool leadingSpace);

    // The word's run with the blank before it, when a word gap precedes it.
    // previousEnd is where the previous word ended as measured (the line's
    // start for a first word); gap receives the distance to the word
    // whenever blanks are computed for it.
    std::wstring GetTextWordsStr(const nsPDFData::CTextWord* word, const nsPDFData::CTextWord* previous,
                                 float previousEnd, bool spaceFlag, float& gap, bool retainAttr, bool firstInLine,
                                 bool moreLinesFollow, bool lastInLine) const;
    // True when the page shows a word gap between two neighbouring words of
    // a line: they stand apart by more than a kerning step, 0.11 of the
    // second word's size, along the line (across the page, down it for
    // vertical text, along the slant for a slanted line). Words of one cell
    // are joined by one blank there and by nothing elsewhere, however wide
    // the gap: "L" "A" "TEX" is LATEX. Words turned more than 10 degrees
    // apart always have a gap.
    static bool IsWordGap(const nsPDFData::CTextWord& previous, const nsPDFData::CTextWord& word);
    // The gap between two words of a slanted line (turned by 10..80 degrees
    // from upright or vertical, as both words are), along the line; NaN
    // for other words and where the boxes cannot tell (a turn near 45
    // degrees, with a single letter on each side).
    static double SlantedGap(const nsPDFData::CTextWord& previous, const nsPDFData::CTextWord& word);
    // gap / blankWidth blanks, at least one; none for a gap of 0 or more when
    // the blank could not be measured.
    static std::wstring GetSpaceStr(float wordLeft, float previousEnd, float blankWidth, float& gap);
    std::wstring CreateSharedStringElementWStr(const std::wstring& faceName, float size, bool bold, bool italic,
                                               bool underline, int underlineType, bool strike,
                                               const std::wstring& text, float red, float green, float blue,
                                               bool retainAttr, bool moreLinesFollow, bool lastInLine) const;
    bool GetWordWidAndHei(const nsPDFData::CTextWord* word, float& width, float& height, bool blank) const;
    bool GetFontWidthFunc(const std::wstring& text, const std::wstring& face, float size, bool bold, bool italic,
                          float& width, float& height) const;
    // In a table cell of several lines, every line after the first.
    static bool IsAddPar(bool inTable, const nsPDFData::CTextLine* block,
                         std::list<nsPDFData::CTextBase*>::const_iterator position);
    static bool IsFirstWord(bool inTable, const nsPDFData::CTextLine* block,
                            std::list<nsPDFData::CTextBase*>::const_iterator position, const nsPDFData::CTextLine* line,
                            std::list<nsPDFData::CTextBase*>::const_iterator word);
    static bool IsExistHyperLinkEle(const std::wstring& cell, const std::vector<XlsxHyperLink>& links);

    // At least one character, all of them ASCII digits.
    static bool isNumberString(std::wstring text);
    // A decimal number with an optional sign that keeps every digit as a
    // number (NumberKeepsEveryDigit); when it is one, text becomes its
    // normal form ("+7" 7, ".5" 0.5, "-.25" -0.25).
    static bool isFloathString(std::wstring& text);

    // How a text from left to right stands in a cell from cellLeft to
    // cellRight: 0 left, 1 centred, 2 right; -1 when it fills the cell but
    // for the padding a sheet gives it, which tells nothing.
    static int AlignmentIn(float left, float right, float cellLeft, float cellRight);
    // A run's size: the word's size truncated, kept to what Office accepts.
    static int RunSize(float size);

private:
    CXmlHelper m_xml;
    GetStringWidthFunc m_pGetStringWidth;
    bool m_bCellLineBreak;
    bool m_bLeadingSpace;
};
