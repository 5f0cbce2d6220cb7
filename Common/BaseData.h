#pragma once
// The page model: the one structure every stage of a conversion shares. The
// engine fills a CTextPage, the layout filters rearrange its objects in place,
// and the writers walk the finished page read-only.
//
// Coordinates are PDF points, origin at the page's top-left corner, y down.
// Every node is created with new and handed to exactly one owner, which
// deletes it through the virtual destructor. The node classes cannot be
// copied: they own raw pointers, and a copy would free them twice.

#include <limits>
#include <list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Common/Bidi.h"
#include "Common/SharedString.h"
#include "Common/StringWidthFunc.h"

// The kind of face a font program is, as its own tables say: what the font
// matcher takes before a descriptor's flags.
enum class EFontClass { Unknown, Serif, Sans, Mono };

namespace nsPDFData {

struct CPoint {
    float x = 0;
    float y = 0;
};

struct CSize {
    float sx = 0;  // width
    float sy = 0;  // height
};

// A rectangle: top-left corner and size.
struct CLayout {
    CPoint pos;
    CSize siz;
};

// A rectangle's right and bottom edges.
inline float Right(const CLayout& r) { return r.pos.x + r.siz.sx; }
inline float Bottom(const CLayout& r) { return r.pos.y + r.siz.sy; }

// A PDF matrix. Every owner starts it at (1, 0, 0, 1, 1, 1): e and f start at
// 1, not 0, as the captured records expect.
struct CMatrix {
    float a = 1, b = 0, c = 0, d = 1, e = 1, f = 1;
};

// Word colours run 0..1; graphics, highlight and table colours 0..255.
// Alpha 0 marks an absent colour where a field says so.
struct CColor {
    double r = 0, g = 0, b = 0, a = 0;
    CColor() = default;
    CColor(double red, double green, double blue, double alpha) : r(red), g(green), b(blue), a(alpha) {}
    bool operator==(const CColor& other) const;
    bool operator!=(const CColor& other) const { return !(*this == other); }
};

// Link type -1 none, 1 web address, 2 e-mail address, 3 jump to a page
// (target = the 1-based page number in decimal).
struct CHyperLink {
    int m_linkType = -1;
    std::wstring m_target;
};

// What few fonts carry, held apart from the font so that the words of a
// page cost no room for it; the copies of a font share it until one of
// them changes it.
struct CFontExtras {
    // The family the PDF's font program names itself where the matched
    // family stands in for it, with its PANOSE numbers (20 hexadecimal
    // digits, empty when it has none) and kind; empty when the match is the
    // font itself.
    CSharedString m_realFamily;
    CSharedString m_realPanose;
    EFontClass m_realClass = EFontClass::Unknown;
    // Outline text: 1 stroked only (an outline with no fill), 2 filled and
    // outlined in another colour; 0 none.
    int m_outline = 0;
    CColor m_outlineColor;     // 0..1, as a word's colour
    float m_outlineWidth = 0;  // the stroke's width in points
};

// A font's names are shared by the words set in it (CSharedString).
struct CFont {
    CSharedString m_faceName;    // as the PDF names it, then the matched face name
    CSharedString m_familyName;  // matched family
    CSharedString m_psName;      // matched PostScript name
    float m_size = 0;
    bool m_bBold = false;
    bool m_bItalic = false;
    bool m_bUnderline = false;
    int m_underlineType = 0;  // 1 single, 2 double, 3 single taken from a dashed line
    CColor m_underlineColor;  // 0..255, copied from the drawn line
    bool m_bStrike = false;
    int m_strikeType = 0;  // 1 single, 2 double
    bool m_bSmallCaps = false;  // small capitals: small letters set as capitals of their height

    // The real family and the outline (CFontExtras); the defaults (none of
    // either) where nothing was set.
    const CFontExtras& Extras() const { return m_pExtras ? *m_pExtras : NoExtras(); }
    bool HasExtras() const { return m_pExtras != nullptr; }
    // The extras to change: this font's own copy of them.
    CFontExtras& SetExtras();
    // Takes the extras other holds, shared.
    void ShareExtras(const CFont& other) { m_pExtras = other.m_pExtras; }

private:
    static const CFontExtras& NoExtras();
    std::shared_ptr<CFontExtras> m_pExtras;  // null until SetExtras
};

enum EFileType {
    ftDocx = 1,
    ftPptx = 2,
    ftXlsx = 3,
    ftCsv = 4,
    ftTxt = 5,
    ftEpub = 6,
    ftHtml = 7,
    ftImage = 8,
    ftRtf = 9,
    ftDoc = 10,
    ftPages = 11,
    ftNumbers = 12,
    ftKeynote = 13,
};

// Word layout option: 1 flowing text, 2 every run in black, 3 every block an
// absolutely placed text box.
enum EWordOption {
    woNone = 0,
    woFlow = 1,
    woBlack = 2,
    woTextBox = 3,
};

// Line spacing of a section: 1 single, 2 exact (points), 3 multiple (twelfths
// of a line).
enum ELineMode {
    lmSingle = 1,
    lmExact = 2,
    lmMultiple = 3,
};

struct ExcelConvertOption {
    int m_detectMethod = 1;  // 1 tables found by the engine, other values: cells from text positions
    bool m_bAllInOneSheet = false;
    bool m_bRetainAttr = false;
    bool m_bWriteTableOnly = false;
};

// The stop a word's tab goes to: tkLeft, the next word starts at it;
// tkRight, the next word ends at it; tkRightDots, the same with a dot
// leader filling the gap (a table of contents' page number).
enum ETabKind {
    tkLeft = 0,
    tkRight = 1,
    tkRightDots = 2,
};

class CTextBase {
public:
    enum eTextType {
        emWord = 0,
        emLine = 1,
        emSection = 2,
        emTable = 3,
        emBlock = 4,
        emFlow = 5,
        emPage = 6,
    };

    CTextBase() = default;
    explicit CTextBase(int type) : m_type(type) {}
    virtual ~CTextBase() = default;
    CTextBase(const CTextBase&) = delete;
    CTextBase& operator=(const CTextBase&) = delete;

    int m_type = emWord;
    CLayout m_layout;
};

class CTextWord : public CTextBase {
public:
    CTextWord() : CTextBase(emWord) {}

    std::wstring m_text;
    std::vector<CSize> m_vecCharSizes;  // each character's size, in text order
    CFont m_font;
    CHyperLink m_hyperLink;
    CColor m_color{0, 0, 0, 1};  // 0..1
    int m_seqNum = 0;
    // Painting order on the page in one count with the shapes' and images'
    // m_paintOrder (the word's last glyph); -1 when unknown.
    int m_paintOrder = -1;
    bool m_bHighlight = false;
    CColor m_highlightColor;  // 0..255
    CSize m_textSize;         // measured text size; 0 = not measured yet
    CSize m_spaceSize;        // measured size of one space in the word's font
    // How far the word's glyphs reach up and down the page as drawn (their
    // outlines, not the font's box); equal when not known (recognised text,
    // fonts without outlines).
    float m_inkTop = 0;
    float m_inkBottom = 0;
    // The baseline's turn on the page in whole degrees (0 upright, 270 read
    // upward); words of a slanted line have their gaps judged along it.
    int m_angle = 0;
    // A space glyph was drawn between the word painted just before this one
    // (m_seqNum one less) and this one: they stand apart by a word gap,
    // however close their boxes (condensed text, overstated advances).
    bool m_spaceBefore = false;
    // The letter spacing capture found the word set in (tracking), in em of
    // its size; 0 for text set close.
    float m_tracking = 0;
    // Where the word's baseline stands down the page, for text that runs
    // left to right unturned; NaN where not known (recognised or turned
    // text).
    float m_baseline = std::numeric_limits<float>::quiet_NaN();
    // Set from the baselines of the word's line, read by the word writers:
    // 1 a smaller word raised off its line's baseline (a note mark, an
    // exponent), 2 a smaller word lowered below it, both written in the
    // format's script form; otherwise 0, with
    // m_baselineShift (points, up positive) for a word of the line's size
    // that stands off its baseline.
    int m_script = 0;
    float m_scriptSize = 0;  // the line's text size, which a script word's run is written in
    float m_baselineShift = 0;
    // Set by line compression, read by the word writers.
    float m_charSpacing = 0;
    float m_spaceSpacing = 0;
    int m_scale = 100;
    int m_spaceScale = 100;
    int m_spaceCount = 1;  // -1: the next word starts at m_tabPos
    // The scale of the blanks after the word that carries m_spaceSpacing as
    // well, 0 when there is none. LibreOffice spaces every character of a
    // run but its last, so a run of one blank gets no spacing at all there
    // and a compressed line wraps; a scale reaches every character.
    int m_blankScale = 0;
    // The same for the word's own characters: the scale that carries
    // m_charSpacing as well, 0 when the word is written with its spacing.
    // Word spaces a run's last character too, LibreOffice does not, so a
    // spaced word differs between them by its spacing; a scale does not.
    int m_letterScale = 0;
    float m_tabPos = 0;
    // With m_spaceCount -1, how the stop at m_tabPos aligns (ETabKind).
    int m_tabKind = 0;
    // One of the dots of a leader that the tab before it draws: the
    // flowing writers leave it out.
    bool m_bLeaderDots = false;
    // The reading (ruby) set beside this word's characters, and its size;
    // empty where the word has none.
    std::wstring m_ruby;
    float m_rubySize = 0;
    // The word reads right to left (its text is in reading order; its box
    // is where the page shows it).
    bool m_bRightToLeft = false;
    // The word starts where the clip of the text before it ends (a sheet
    // clips each cell's text at the cell's edge): it starts a new word and
    // a new cell however close it stands.
    bool m_bClipStart = false;
};

struct CTextBox;

// What few paragraphs (sections) carry, held apart from the line so that
// the many lines, blocks and flows of a page cost no room for it.
struct CSectionMarks {
    // A paragraph whose first lines stand beside an initial (a drop capital
    // that capture set apart as a text box): on the section of those lines,
    // the box and its letter (not owned); m_bBelowInitial on the next
    // section, which carries the paragraph on below the initial. Writers
    // with drop capitals of their own set one paragraph and no text box.
    const CTextBox* m_pInitialBox = nullptr;
    const CTextWord* m_pInitialWord = nullptr;
    bool m_bBelowInitial = false;
    // A rule drawn above a paragraph (a section), written as its top border so
    // that it moves with the paragraph: its width in points (0: none), its
    // colour (0..255) and its distance above the paragraph's text.
    float m_topRuleWidth = 0;
    CColor m_topRuleColor{0, 0, 0, 255};
    float m_topRuleSpace = 0;
    // A rule shorter than the paragraph's width (a footnote rule) is drawn as
    // a line anchored to the paragraph instead, from m_topRuleLeft to
    // m_topRuleRight (page points), since a border spans the whole width.
    bool m_topRuleAsLine = false;
    float m_topRuleLeft = 0;
    float m_topRuleRight = 0;
};

// The generic node for lines, sections, blocks and flows; m_type tells which.
class CTextLine : public CTextBase {
public:
    // Made without a type: a line whose gaps are not compressed.
    CTextLine();
    explicit CTextLine(int type);
    ~CTextLine() override;

    std::list<CTextBase*> m_lstTextWords;  // words of a line; owns
    std::list<CTextBase*> m_lstChildren;   // child nodes; owns
    std::vector<CLayout*> m_vecWhiteSpaces;  // owns
    int m_seqNum = 0;
    bool m_bHasLink = false;
    bool m_bBlank = false;
    bool m_bCompressLine = false;
    bool m_bCompressGaps = true;
    // A line, or a section or block of lines, that reads right to left: its
    // words are in reading order, right to left on the page.
    bool m_bRightToLeft = false;
    // The edge of its column a paragraph (a section) is set against, as its
    // last line stands there; where its letters fit either direction, the
    // edge its reading starts from.
    nsBidi::ESetAgainst m_setAgainst = nsBidi::ESetAgainst::Neither;
    // Gaps up to this width (points) are the stretched blanks of a justified
    // line, however wide; 0: the line is not justified.
    float m_justifiedGap = 0;
    // A paragraph (section) that a column's foot cuts: m_bRunsOn on the
    // piece at the foot of one column, m_bContinues on the piece at the top
    // of the next. The writers set one paragraph with a column break in it.
    bool m_bRunsOn = false;
    bool m_bContinues = false;
    // A paragraph that a page's foot cuts: m_bRunsOnPage on the paragraph at
    // the foot of a page's body whose last line is full (it may go on at the
    // top of the next page), m_bContinuesPage on the first paragraph of the
    // next page's body when it carries that one on. The text sections after
    // the one and before the other in their block are the pages' furniture
    // (running head, footer, page number).
    bool m_bRunsOnPage = false;
    bool m_bContinuesPage = false;
    // A heading, and the blank room between it and the paragraph or table
    // it heads in its column: the writers keep it on that one's page.
    bool m_bKeepNext = false;
    // A flow of columns whose first column starts at its text and whose last
    // ends at its text, every column's sections indented from its own edges:
    // the writers set the columns inside the page's margins.
    bool m_bColumnsAtText = false;
    float m_spaceBefore = 0;
    float m_spaceAfter = 0;
    float m_leftIndent = 0;
    float m_rightIndent = 0;
    float m_firstIndent = 0;  // negative: hanging indent
    ELineMode m_lineMode = lmSingle;
    float m_lineSpacing = 0;
    // The initial and the rule above, set on few paragraphs (CSectionMarks);
    // the defaults (none of either) where nothing was set.
    const CSectionMarks& Marks() const { return m_pMarks ? *m_pMarks : NoMarks(); }
    CSectionMarks& SetMarks();

private:
    static const CSectionMarks& NoMarks();
    std::unique_ptr<CSectionMarks> m_pMarks;  // owns; null until SetMarks
};

// A node that may share its words with another node. Only type-1 copies hold
// words; a copy deletes them only when m_bOwnWords is set, and then passes
// ownership down to its children before deleting them.
class CTextLineCopy : public CTextLine {
public:
    // Copies the structure of source: a line shares its word pointers, a block
    // or flow gets a copy of every child, any other node stays empty.
    explicit CTextLineCopy(const CTextLine* source);
    // An empty node of the given type that does not own words.
    explicit CTextLineCopy(int type);
    ~CTextLineCopy() override;

    bool m_bOwnWords = false;
};

// Declared for completeness; every flow and block is a CTextLine of type 5 or
// 4, and code walking the tree tests m_type, never the class.
class CTextFlow : public CTextBase {
public:
    CTextFlow() : CTextBase(emFlow) {}
    ~CTextFlow() override;
    std::list<CTextBase*> m_lstChildren;  // owns
};

class CTextBlock : public CTextBase {
public:
    CTextBlock() : CTextBase(emBlock) {}
    ~CTextBlock() override;
    std::list<CTextBase*> m_lstChildren;  // owns
};

// Text that runs at an angle; owns its text node.
struct CTextBox {
    CTextBox() = default;
    ~CTextBox();
    CTextBox(const CTextBox&) = delete;
    CTextBox& operator=(const CTextBox&) = delete;

    CTextBase* m_pText = nullptr;  // owns
    CLayout m_layout;
    CMatrix m_matrix;
    // One line of vertical writing: upright glyphs set top to bottom.
    bool m_bVerticalWriting = false;
    // Text that opaque fills painted after it hide on the page: it stands
    // behind them and takes no room in the text around it.
    bool m_bCovered = false;
};

// The last paragraph of block runs on at the top of next, the block after
// it in their flow: one paragraph with a column break in it.
bool RunsOnInto(const CTextLine& block, const CTextLine& next);
// The empty lines that stand for the room above head, a paragraph carried
// on at the top of a page (m_bContinuesPage), where the writers set it
// after the page's break: the page's top down to its first line, in lines
// of its pitch (its first line's height when it has one line).
int RoomLinesAbove(const CTextLine& head);
// The section that carries child's paragraph on below its initial (next,
// the node after it), when child holds the lines beside one; null else.
const CTextLine* BelowInitial(const CTextLine* child, const CTextBase* next);
class CTextPage;

// The initials of page that its paragraphs carry as drop capitals (a
// section beside one, followed by the section below it): writers that set
// them so write no text box for them.
std::vector<const CTextBox*> DropCapBoxes(const CTextPage& page);
// The margins (left, right) of a flow of columns on a page pageWidth wide:
// where its first column starts and where its last ends, when the layout set
// the columns around their text (m_bColumnsAtText); {0, 0} otherwise (the
// columns span the page).
std::pair<float, float> FlowColumnMargins(const CTextLine& flow, float pageWidth);
// The margins (left, right) every section of a page takes, given its flows
// in order: those of its flows of columns set at their text, where they agree
// and every other flow is one column without a table (measured from the
// page's edges, so that its indents can be taken from the margins); {0, 0}
// otherwise. Word and LibreOffice keep one pair of margins down a page:
// sections of other margins on it set their text elsewhere than the PDF.
std::pair<float, float> PageSectionMargins(const std::vector<const CTextLine*>& flows, float pageWidth);

// The middle baseline of a line's upright words of its text size (the size
// most of its characters have; their m_baseline); false where none of them
// has one.
bool LineBaseline(const CTextLine& line, float* baseline);
// How far the baseline of next stands below that of line, when the two are
// set tighter than next's box is tall (display type whose leading is less
// than its font's line: the layout cuts such boxes where they meet, each
// by its own amount): the distance a reader must set them at. 0 otherwise,
// and where either has no baseline.
float TightLinePitch(const CTextLine& line, const CTextLine& next);

// Puts lines of vertical writing in the order they are read: the lines
// whose heights overlap form a column, columns top to bottom, and the lines
// of one column right to left.
void OrderVerticalLines(std::vector<const CTextBox*>& boxes);

// The table builder's view of a line.
struct struTableLine {
    CLayout m_layout;  // the line as a rectangle, thickened by the stroke width
    std::vector<class CLineObject*> m_vecSubLines;    // merged into this one; not owned
    std::vector<class CLineObject*> m_vecOtherLines;  // stays empty; not owned
    bool m_bMerged = false;
    bool m_bHorizontal = false;
    bool m_bFlag1 = false, m_bFlag2 = false, m_bFlag3 = false, m_bFlag4 = false, m_bFlag5 = false,
         m_bFlag6 = false;
};

// One segment of a shape, or one ruling line of a table frame.
class CLineObject {
public:
    CLineObject() = default;
    // A copy of every field except the deleted ranges, which start empty.
    explicit CLineObject(const CLineObject* source);
    CLineObject(const CLineObject&) = delete;
    CLineObject& operator=(const CLineObject&) = delete;

    CPoint m_ptStart;
    CPoint m_ptEnd;
    CPoint m_ptCtrl1;
    CPoint m_ptCtrl2;
    CColor m_color;  // 0..255; alpha 255 when stroked
    float m_width = 0;
    CLayout m_bbox;
    bool m_bCurve = false;
    bool m_bStroked = false;
    bool m_bFake = false;
    bool m_bTableBorder = false;
    int m_dashType = 0;  // 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot
    // The stroke's dash array (lengths on, off, on, ... in points, empty
    // when solid) and where along it the stroke starts.
    std::vector<float> m_dashArray;
    float m_dashPhase = 0;
    int m_seqNum = 0;
    struTableLine m_tableLine;
    // Stretches (from, to) along the line that table building cut out.
    std::list<std::pair<float, float>> m_lstDeletedRanges;
};

// One vector shape of the page; owns its segments.
class CGraphicsLine {
public:
    CGraphicsLine() = default;
    ~CGraphicsLine();
    CGraphicsLine(const CGraphicsLine&) = delete;
    CGraphicsLine& operator=(const CGraphicsLine&) = delete;

    std::vector<CLineObject*> m_vecLines;  // owns
    CColor m_fillColor{0, 0, 0, 1};        // 0..255; alpha 255 when filled
    bool m_bClosed = false;                // never set
    bool m_bFilled = true;
    bool m_bAbsorbed = false;  // taken over as a cell fill, underline or highlight
    CLayout m_layout;
    CMatrix m_matrix;
    int m_seqNum = 0;
    CHyperLink m_hyperLink;
    // Painting order in one count with the words' m_paintOrder; -1 when unknown.
    int m_paintOrder = -1;
    // The part of the page the fill paints over whatever lies below it (its
    // box inside the clip in force); empty when it lets the page show
    // through or is not filled.
    CLayout m_opaqueBox;
};

// One image of the page; owns its data (pixels while cropping, then JPEG bytes).
class CImage {
public:
    CImage() = default;
    ~CImage();
    CImage(const CImage&) = delete;
    CImage& operator=(const CImage&) = delete;

    float m_width = 0;
    float m_height = 0;
    long m_dataSize = 0;
    unsigned char* m_pData = nullptr;  // owns, released as an array
    CLayout m_layout;
    CMatrix m_matrix;
    int m_seqNum = 0;
    CHyperLink m_hyperLink;
    int m_paintOrder = -1;  // as for CGraphicsLine
    CLayout m_opaqueBox;    // as for CGraphicsLine
    std::string m_filePath;  // UTF-8 path of the JPEG file in the temporary folder
};

// Borders by side: 0 left, 1 right, 2 top, 3 bottom.
struct CUnitCellBorderAttributes {
    CColor m_color[4];   // 0..255; alpha 0 = no border
    int m_style[4] = {0, 0, 0, 0};
    float m_width[4] = {0, 0, 0, 0};
};

struct CUnitCellFillAttributes {
    CColor m_color;  // 0..255; alpha 0 = no fill
};

// One merged cell; owns its content.
class CLogicUnitCell {
public:
    CLogicUnitCell() = default;
    ~CLogicUnitCell();
    CLogicUnitCell(const CLogicUnitCell&) = delete;
    CLogicUnitCell& operator=(const CLogicUnitCell&) = delete;

    CTextBase* m_pContent = nullptr;  // owns; null for an empty cell
    int m_firstRow = 0;               // 1-based, inclusive
    int m_firstCol = 0;
    int m_lastRow = 0;
    int m_lastCol = 0;
    CUnitCellBorderAttributes m_border;
    CUnitCellFillAttributes m_fill;
    CHyperLink m_hyperLink;
};

// The character formatting of one word, as a style builder records it.
struct CharacterInfo {
    std::wstring m_fontName;
    float m_fontSize = 0;
    bool m_bBold = false;
    bool m_bItalic = false;
    bool m_bStrike = false;
    bool m_bUnderline = false;
    CColor m_underlineColor;
    CColor m_color;  // the text colour, 0..1
    int m_underlineType = 0;
    int m_strikeType = 0;
    CColor m_highlightColor;  // 0..255
    int m_script = 0;  // as the word's m_script, m_scriptSize and m_baselineShift
    float m_scriptSize = 0;
    float m_baselineShift = 0;
    bool m_bSmallCaps = false;
};

// A table: a node of type 3 with its grid positions and merged cells.
class CLogicTable : public CTextLine {
public:
    CLogicTable(const std::vector<float>& rowPos, const std::vector<float>& colPos);
    ~CLogicTable() override;

    std::vector<float> m_vecRowPos;  // rows + 1 values, top to bottom
    std::vector<float> m_vecColPos;  // columns + 1 values, left to right
    std::vector<CLogicUnitCell*> m_vecCells;  // owns
};

// A table grid or an image area, drawn by the user or found by detection.
class CGrid {
public:
    CGrid() = default;
    // Copies the area, page and type, and the grid lines with their table
    // records; the copy starts without real lines and without a table.
    explicit CGrid(const CGrid* source);
    ~CGrid();
    CGrid(const CGrid&) = delete;
    CGrid& operator=(const CGrid&) = delete;

    CLayout m_layout;
    int m_pageNum = -1;
    int m_gridType = 1;  // 1 table grid, 2 image area
    std::list<CLineObject*> m_lstHoriLines;      // owns
    std::list<CLineObject*> m_lstVertLines;      // owns
    std::list<CLineObject*> m_lstRealHoriLines;  // drawn lines inside; not owned
    std::list<CLineObject*> m_lstRealVertLines;  // not owned
    CLineObject* m_pLeftLine = nullptr;
    CLineObject* m_pTopLine = nullptr;
    CLineObject* m_pRightLine = nullptr;
    CLineObject* m_pBottomLine = nullptr;
    CLogicTable* m_pLogicTable = nullptr;  // owns
};

struct CBaseUnitCellNum {
    int m_iRowNum = -1;
    int m_iColNum = -1;
};

// The user's cell selection in a grid on the page preview.
struct CSelectedCellInfo {
    CBaseUnitCellNum m_startUnitCell;
    CBaseUnitCellNum m_endUnitCell;
    CPoint m_ptStart;
    CPoint m_ptEnd;
    CGrid* m_pGrid = nullptr;                    // not owned
    std::vector<CLogicUnitCell*> m_vecLogicCells;  // not owned
};

// A group of shapes for the graphics filter; owns its child groups.
struct sGraphics {
    sGraphics() = default;
    ~sGraphics();
    sGraphics(const sGraphics&) = delete;
    sGraphics& operator=(const sGraphics&) = delete;

    std::list<CGraphicsLine*> m_lstGraphics;  // not owned
    std::list<sGraphics*> m_lstChildren;      // owns
    CLayout m_layout;
};

// A connected area of ruling lines for table detection; owns its sub-areas.
struct sLineObjects {
    sLineObjects() = default;
    ~sLineObjects();
    sLineObjects(const sLineObjects&) = delete;
    sLineObjects& operator=(const sLineObjects&) = delete;

    std::list<sLineObjects*> m_lstChildren;  // owns
    std::list<CLineObject*> m_lstHoriLines;  // not owned
    std::list<CLineObject*> m_lstVertLines;  // not owned
    CLayout m_layout;
};

// The paragraph at the foot of a page's body that may run on into the next
// page (m_bRunsOnPage), as the next page's first line is judged against it.
struct CPageFoot {
    bool m_bAny = false;  // the page has one
    CSize m_pageSize;
    float m_bodyLeft = 0;   // the body's left text edge
    float m_bodyRight = 0;  // the right edge its justified lines share
    float m_indent = 0;     // its last line's left from the body's left
    float m_pitch = 0;      // from one of its lines to the next
    CFont m_firstFont;      // its last line's first word's
    CFont m_lastFont;       // its last line's last word's
};

// One page. Owns its text nodes, shapes, images and text boxes; the grids and
// ruling lines it lists belong to others.
class CTextPage : public CTextBase {
public:
    CTextPage() : CTextBase(emPage) {}
    // Deletes the page-image file, if any, then everything the page owns.
    ~CTextPage() override;

    int getSeqNum() { return m_nextSeqNum++; }

    std::list<CTextBase*> m_lstTexts;          // owns
    std::vector<CGraphicsLine*> m_vecGraphics;  // owns, painting order
    std::list<CImage*> m_lstImages;            // owns
    std::vector<CTextBox*> m_vecTextBoxes;     // owns
    std::vector<CGrid*> m_vecTableGrids;       // not owned
    int m_nextSeqNum = 1;
    int m_pageNum = 0;
    CLayout m_contentBox;
    std::wstring m_imagePath;  // temporary page-image file, deleted with the page
    std::vector<CGrid*> m_vecImageGrids;        // lent by the engine; not owned
    std::list<CLineObject*> m_lstHoriLines;    // ruling lines; not owned
    std::list<CLineObject*> m_lstVertLines;    // not owned
    bool m_bLinesExtracted = false;
    // The cells of the page's ruled tables, recorded for the sheets whose
    // cells are rebuilt from text positions (no table is built for them).
    std::vector<CLayout> m_vecRuledCells;
    // Set when the text-line filter's budget ran out on the page: some of
    // its drawn lines and fills stay drawn instead of marking their words.
    bool m_bShapesLeftDrawn = false;
    GetStringWidthFunc m_pGetStringWidth = nullptr;
    // The paragraph building's: the foot of this page, and that of the page
    // before it in the document when the engine read that one just before.
    CPageFoot m_runOnFoot;
    CPageFoot m_footBefore;
};

// Process-wide settings of the running job that per-word code reads.
class ConvertData {
public:
    static ConvertData* GetInstance();
    static void Release();

    EWordOption m_wordOption = woNone;
    GetStringWidthFunc m_pGetStringWidth = nullptr;

private:
    ConvertData() = default;
    static ConvertData* s_pInstance;
};

}  // namespace nsPDFData
