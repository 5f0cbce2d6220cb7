#pragma once
// The control words of the RTF writer: section breaks and paper sizes, table
// entries, columns, paragraph properties and character runs. A run writes
// only what changed since the previous run of its line, and opens and closes
// the link, underline, strike, highlight and outline groups as the words go
// by; every group opened in a line is closed within it.

#include <memory>
#include <string>

// One run's character attributes.
struct TextAttri {
    int fontNo = 0;
    std::wstring linkTarget;
    int linkType = -1;
    float fontSize = 0;
    int colorNo = 0;
    bool bold = false;
    bool italic = false;
    bool smallCaps = false;
    bool strike = false;
    bool link = false;
    bool underline = false;
    int strikeType = 0;
    int underlineType = 0;
    int underlineColorNo = 0;
    bool highlight = false;
    int highlightColorNo = 0;
    bool outline = false;
    bool rightToLeft = false;
};

// The inputs of one run, as the page writer passes them.
struct RTFRunInput {
    std::wstring text;  // escaped
    int fontNo = 0;
    float fontSize = 0;
    int colorPos = 0;  // position in the colour table (the run writes it + 1)
    bool bold = false, italic = false, underline = false, strike = false;
    bool smallCaps = false;
    bool link = false;
    int linkType = -1;
    std::wstring linkTarget;
    int wordCount = 1;
    int underlineType = 0;
    int underlineColorNo = 0;
    int strikeType = 0;
    bool highlight = false;
    int highlightColorNo = 0;
    // Text only stroked: drawn as an outline (\outl), in its colour.
    bool outline = false;
    int spaceCount = 0;
    float tabPos = 0;
    int tabKind = 0;  // ETabKind of the stop at tabPos
    int scale = 100;
    int spaceScale = 100;
    float charSpacing = 0;
    float spaceSpacing = 0;
    // 1 superscript, 2 subscript, written in scriptSize; otherwise the text
    // moved up (positive) or down by shiftHalfPoints.
    int script = 0;
    float scriptSize = 0;
    int shiftHalfPoints = 0;
    // Text that reads right to left (\rtlch).
    bool rightToLeft = false;
};

class RTFCreate {
public:
    std::wstring CreateSectStr(bool unused, int pageNo, float width, float height);
    // The properties of a paragraph that holds no text, only a section's
    // break after a table or the room before a table that starts a section
    // (nsPageFoot): height points exact, not the default line, so that it
    // pushes nothing at the page's foot to the next page.
    static std::wstring CreateMarkParagraphStr(float height);
    std::wstring CreatePaperInfoStr(float width, float height);
    std::wstring CreateFontTableStr(int fontNo, const std::wstring& name);
    std::wstring CreateColorTableStr(double r, double g, double b, bool scale);
    std::wstring CreateColumnsStr(int column, float width, bool withGap, float gap);
    std::wstring CreateParagraphInfoStrWithoutEndParFlag(float spaceBefore, float spaceAfter, float leftIndent,
                                                         float rightIndent, float firstIndent, float lineSpacing,
                                                         int lineMode, bool inTable, float unused = 0);
    std::wstring GetLineModeNameStr(int lineMode, float lineSpacing);
    std::wstring CreateParagraphInfoEndFlagWithParaStr(const std::wstring& s) { return s + L"\\par"; }
    std::wstring CreateEmptyLineStr(float spaceBefore, float spaceAfter, float leftIndent, float rightIndent,
                                    float firstIndent, float lineSpacing, int lineMode, bool inTable,
                                    float unused = 0);
    std::wstring CreateTextStr(const RTFRunInput& run);
    std::wstring CreateRaisedTextStr(const RTFRunInput& run);
    // Ends a line: the next run starts with a full set of properties.
    void RealseStructTextAttri();

    std::wstring CreateHyperLinkStr(const std::wstring& target, int linkType);
    // The bookmark at the top of output page pageNo (1-based), which page
    // jumps name: "PageMark" and the page number.
    static std::wstring CreatePageBookmarkStr(int pageNo);
    static std::wstring PageBookmarkName(const std::wstring& page);
    std::wstring CreateUnderLineStr(int type, int colorNo);
    std::wstring CreateStrickOutStr(int type);
    std::wstring CreateHighLightStr(int colorNo);
    std::wstring CreateWordCompressAndTigtenStr(float spacing, int scale);
    // A tab to a stop at tabPos. A left-aligned stop (kind 0) is defined
    // with the tab; a right-aligned one (kind 1), or one with a dot leader
    // (kind 2), is the paragraph's, written by CreateTabStopStr.
    std::wstring CreateWordTabStr(float tabPos, int kind = 0);
    // The definition of a paragraph's stop at tabPos of that kind, for its
    // paragraph properties.
    static std::wstring CreateTabStopStr(float tabPos, int kind);
    std::wstring CreateWordSpaceStr(int count, int scale, float spacing);

private:
    std::unique_ptr<TextAttri> m_pTextAttri;  // the previous run of the line
    int m_nWordIndex = 1;
    bool m_bNewTextAttri = false;
};
