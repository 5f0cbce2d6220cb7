/*
 * Turns pages of positioned text into worksheets or CSV files and packs a workbook at the finish.
 * For each page writePage rebuilds one table, Resolve turns it into plain cell values, and the
 * sheet or CSV text is streamed to its file. Resolve also spools shared strings and collects cell
 * formats, which the parts written at the finish depend on. In one-sheet mode the resolved pages
 * gather in m_stacked until the last page arrives. letsInitialConvert begins a job and
 * letsGenerateXlsxFile ends it; both clear the working data through abandon.
 */
#include "XlsxLib/XlsxGenerator.h"

#include <algorithm>
#include <cmath>

#include "Common/CommonFunction.h"
#include "Common/GroupedNumber.h"
#include "Common/JobStop.h"
#include "XlsxLib/CellTextLimit.h"
#include "XlsxLib/XlsxHelper.h"
#include "XlsxLib/XlsxSheetCreate.h"
#include "XlsxLib/XlsxTextHelper.h"

using namespace nsPDFData;

namespace XlsxGenerator {

namespace {

std::wstring Int(long value) { return ConvertIntToWstring(value, 10); }

const wchar_t kDeclaration[] = L"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>";

// Looks at the node's own words, not at those of its child lines, and gives null when there are
// none. Callers then fall back to an empty font name or to size 10.
const CTextWord* FirstWord(const CTextLine& line) {
    for (const CTextBase* base : line.m_lstTextWords)
        if (const CTextWord* word = dynamic_cast<const CTextWord*>(base)) return word;
    return nullptr;
}

// Line feeds before a line of a cell: one per 10 points below the reference.
int LineFeeds(float top, float reference) {
    const float dy = CappedBlankGap(top - reference, 10);
    // The negated test sends a NaN, which fails every comparison, the same way as a line that
    // starts above the reference: no line feeds.
    if (!(dy >= 0)) return 0;
    // The fraction is cut off: a gap of 25 gives 2 and a gap of 9.9 gives 0, which the callers
    // take as "follows closely".
    return TruncToInt(dy / 10.0f);
}

// The lines of a cell's text node (its child lines, or the node itself),
// each with whether it follows another and, then, the line feeds for its
// distance below the one before (none when it follows closely: the two
// lines are then joined by one blank). A first line gets no line feeds
// however far below the row's top it starts: the cell's text begins with
// its first word.
template <typename Visit>
void ForEachCellLine(const CTextLine& node, float top, Visit visit) {
    if (node.m_lstChildren.empty()) {
        visit(node, false, 0);
        return;
    }
    float reference = top;
    bool later = false;
    for (const CTextBase* child : node.m_lstChildren) {
        const CTextLine* line = dynamic_cast<const CTextLine*>(child);
        // A child that is not a line is passed over and changes neither the reference nor whether
        // the next line counts as a later one.
        if (!line) continue;
        visit(*line, later, later ? LineFeeds(line->m_layout.pos.y, reference) : 0);
        // Distances run from the bottom of one line to the top of the next. After a line at 100
        // with height 12 the reference is 112: a next line at 135 is 23 below and gets 2 line
        // feeds, one at 115 gets none and is joined.
        reference = line->m_layout.pos.y + line->m_layout.siz.sy;
        later = true;
    }
}

// The words of a line, each with whether one blank goes before it: after a
// word gap, and before the first word of a line that continues a cell.
template <typename Visit>
void ForEachJoinedWord(const CTextLine& line, bool continues, Visit visit) {
    const CTextWord* previous = nullptr;
    for (const CTextBase* base : line.m_lstTextWords) {
        // Stopping between words leaves the text short but well formed, since each visit adds a
        // finished run.
        if (StopRequested()) break;  // the job was cancelled
        const CTextWord* word = dynamic_cast<const CTextWord*>(base);
        if (!word) continue;
        // The first word has no neighbour to measure from, so the caller's "continues" decides its
        // blank. Later words ignore it and go by the gap alone.
        visit(*word, previous ? CXlsxTextHelper::IsWordGap(*previous, *word) : continues);
        previous = word;
    }
}

}  // namespace

// --- Cell text ------------------------------------------------------------------------

namespace SharedTextGenerator {

// Makes one rich-text run for one word. The blanks before the word are part of the run's own text,
// and xml:space keeps readers from dropping them. A negative count gives no blanks.
std::wstring letsGetWordString(const XlsxSetting& setting, const CTextWord& word, int blanks) {
    const std::wstring text = std::wstring(static_cast<size_t>(std::max(0, blanks)), L' ') + ConvertSpecialChar(word.m_text);
    const std::wstring font = L"<rFont val=\"" + ConvertSpecialCharForAttribute(RunFontName(word.m_font)) + L"\"/>";
    std::wstring run = L"\n\t\t<r>\n\t\t\t<rPr>";
    // Without retained attributes a run still names its font, but leaves out bold, italic,
    // underline, size and colour.
    if (setting.m_iRetainAttr == 1) {
        if (word.m_font.m_bBold) run += L"\n\t\t\t\t<b/>";
        if (word.m_font.m_bItalic) run += L"\n\t\t\t\t<i/>";
        if (word.m_font.m_bUnderline) run += L"\n\t\t\t\t<u/>";
        run += L"\n\t\t\t\t<sz val=\"" + Int(CXlsxTextHelper::RunSize(word.m_font.m_size)) + L"\"/>";
        // Colour components run from 0 to 1 and are scaled to 0 to 255. The leading FF is the
        // alpha byte of the ARGB form, fully opaque.
        run += L"\n\t\t\t\t<color rgb=\"FF" +
               ConvertColorToWstring(RoundColorComponent(word.m_color.r * 255.0),
                                     RoundColorComponent(word.m_color.g * 255.0),
                                     RoundColorComponent(word.m_color.b * 255.0)) +
               L"\"/>";
    }
    return run + font + L"\n\t\t\t</rPr>\n\t\t\t<t xml:space=\"preserve\">" + text + L"</t>\n\t\t</r>";
}

std::wstring letsGetNormalPaString(const XlsxSetting& setting, const CTextLine& line, bool continues) {
    std::wstring runs;
    ForEachJoinedWord(line, continues, [&](const CTextWord& word, bool blank) {
        runs += letsGetWordString(setting, word, blank ? 1 : 0);
    });
    return runs;
}

// Makes a run that holds line feeds and no words. It takes the font name of the line that follows,
// so the break sits in the same font as the text after it; a line without words gives an empty
// name.
std::wstring letsGetNullPaString(float size, int lineFeeds, const CTextLine& line) {
    const CTextWord* first = FirstWord(line);
    return L"\n\t\t<r>\n\t\t\t<rPr>\n\t\t\t\t<sz val=\"" + Int(CXlsxTextHelper::RunSize(size)) +
           L"\"/>\n\t\t\t\t<color rgb=\"FF000000\"/><rFont val=\"" +
           (first ? ConvertSpecialCharForAttribute(RunFontName(first->m_font)) : std::wstring()) +
           L"\"/>\n\t\t\t</rPr>\n\t\t\t<t xml:space=\"preserve\">" +
           std::wstring(static_cast<size_t>(std::max(0, lineFeeds)), L'\n') + L"</t>\n\t\t</r>";
}

// Puts exactly one line feed between the lines of a ruled cell, however far apart they stand. The
// distances ForEachCellLine works out are ignored, which is why the top passed is simply 0.
std::wstring letsGetCellLinesRuns(const XlsxSetting& setting, const CTextLine& text) {
    std::wstring runs;
    bool later = false;
    ForEachCellLine(text, 0, [&](const CTextLine& line, bool, int) {
        if (later) {
            const CTextWord* first = FirstWord(line);
            // The break takes the size of the first word after it, so the run does not bring a
            // foreign size into the line; 10 serves a line without words.
            runs += letsGetNullPaString(first ? first->m_font.m_size : 10, 1, line);
        }
        runs += letsGetNormalPaString(setting, line, false);
        later = true;
    });
    return runs;
}

std::wstring letsGetSiRuns(const XlsxSetting& setting, float top, const CTextLine& text) {
    std::wstring runs;
    ForEachCellLine(text, top, [&](const CTextLine& line, bool later, int lineFeeds) {
        // One line feed more than the distance gives: the first only ends the line before, the
        // others make the blank lines. A gap of 23 gives 2, so 3 line feeds and two blank lines.
        if (lineFeeds >= 1) runs += letsGetNullPaString(10, lineFeeds + 1, line);
        // A later line without line feeds runs on in the same line of the cell, so its first word
        // gets a blank. After line feeds that blank would indent the new line.
        runs += letsGetNormalPaString(setting, line, later && lineFeeds < 1);
    });
    return runs;
}

// The count goes up by one for each item, so the item just made has index count - 1. The caller
// has to append items in the order it asked for them, or the indexes kept in the cells point at
// other texts.
std::wstring letsGetSiItem(long& count, const std::wstring& runs) {
    ++count;
    return L"\n\t<si>" + runs + L"\n\t</si>";
}

std::wstring letsGetSiString(const XlsxSetting& setting, long& count, float top, const CTextLine& text) {
    return letsGetSiItem(count, letsGetSiRuns(setting, top, text));
}

// A quote is doubled, as CSV asks inside a quoted field: 5" becomes 5"". Commas and line feeds
// need nothing, because letsGetCellCsvText puts the whole field in quotes. A null character ends
// the word.
std::wstring letsGetCsvWordString(const CTextWord& word) {
    std::wstring text;
    for (wchar_t ch : word.m_text) {
        if (ch == L'\0') break;
        if (ch == L'"') text += L'"';
        text += ch;
    }
    return text;
}

std::wstring letsGetCsvNormalPaString(const CTextLine& line, bool continues) {
    std::wstring text;
    ForEachJoinedWord(line, continues, [&](const CTextWord& word, bool blank) {
        if (blank) text += L' ';
        text += letsGetCsvWordString(word);
    });
    return text;
}

// A ruled cell gets a line feed before each later line. Other text gets one only where the
// distance calls for it, and then a single one however large the gap, where the worksheet text
// would also show the blank lines. A cell without text gives an empty quoted field.
std::wstring letsGetCellCsvText(float top, const CShowCell& cell) {
    std::wstring text;
    if (cell.m_pText && cell.m_bCellLines)
        ForEachCellLine(*cell.m_pText, top, [&](const CTextLine& line, bool later, int) {
            if (later) text += L'\n';
            text += letsGetCsvNormalPaString(line, false);
        });
    else if (cell.m_pText)
        ForEachCellLine(*cell.m_pText, top, [&](const CTextLine& line, bool later, int lineFeeds) {
            if (lineFeeds >= 1) text += L'\n';
            text += letsGetCsvNormalPaString(line, later && lineFeeds < 1);
        });
    return L"\"" + text + L"\"";
}

}  // namespace SharedTextGenerator

// --- Job ------------------------------------------------------------------------------------

void XlsxGenerator::letsInitialConvert(int pageCount, EFileType fileType, ExcelConvertOption option,
                                       const std::wstring& outPath, const std::wstring& resourceRoot,
                                       const std::wstring& tempDir, GetStringWidthFunc measure) {
    // A cancelled job left its tables, pieces and folder; they go now.
    abandon();
    ConvertData::GetInstance()->m_pGetStringWidth = measure;
    m_iPageCount = pageCount;
    m_setting.m_fileType = fileType;
    m_setting.m_iAllInOneSheet = option.m_bAllInOneSheet ? 1 : 0;
    m_setting.m_iSheetPerPage = 1 - m_setting.m_iAllInOneSheet;
    m_setting.m_iRetainAttr = option.m_bRetainAttr ? 1 : 0;
    m_setting.m_wstrOutputPath = outPath;
    m_setting.m_pMeasure = measure;
    m_wstrOutputPath = outPath;
    // Shared-string indexes are made from this count and count from 0 in each workbook, so it has
    // to start again together with the spool.
    m_lStringCount = 0;
    m_bDefaultFormatUsed = false;
    m_formats.clear();
    m_vecSheets.clear();
    m_wstrResourceDir = resourceRoot;
    m_bOk = true;
    m_bAllInOneWritten = false;
    m_iPagesWritten = 0;
    m_iLongCells = 0;
    m_wstrPackageDir.clear();
    // CSV files go straight into the output folder. The package folder stays empty for such a job,
    // so abandon has no folder to delete.
    if (fileType != ftXlsx) {
        m_bOk = CreatePathDir(outPath);
        return;
    }
    CXlsxHelper helper;
    // A failed folder or spool is only noted in m_bOk. Pages are still accepted afterwards, and
    // the failure comes out when letsGenerateXlsxFile returns false.
    m_bOk = helper.InitialXlsxDir(tempDir, resourceRoot);
    m_wstrPackageDir = helper.GetPackageDir();
    // Beside the package folder, never in it: the folder is archived whole.
    if (!m_sharedStrings.Open(tempDir.empty() ? std::wstring() : tempDir + L"/sharedStrings.spool")) m_bOk = false;
}

void XlsxGenerator::writePage(const CTextPage& page, int pageNo) {
    ++m_iPagesWritten;
    // One area as large as the page makes the whole page one table, so exactly one pointer comes
    // back and front() is valid.
    std::vector<TableGetAttr> areas(1);
    areas[0].m_area = page.m_layout;
    std::vector<CTable*> tables;
    letsGetTablesFromTableBaseTextLayout(page, areas, tables, m_store);
    const CTable& grid = *tables.front();
    // Copied out because the grid itself goes with m_store at the end of this call, while the
    // merging figures are still to be had after it.
    m_coarse = CoarseGrid{grid.m_lWholeRows, grid.m_lWholeColumns, grid.m_lColumnsPerColumn, grid.m_lRowsPerRow};
    const bool sheet = m_setting.m_fileType == ftXlsx;
    if (m_setting.m_iAllInOneSheet != 1) {
        if (sheet) {
            // The entry is added first so that the list's new size is the sheet number. Part names
            // and ids follow this position and the visible name follows pageNo: a page 7 written
            // first is sheet 1 with the name Page7.
            m_vecSheets.emplace_back(pageNo, 1);
            if (!WriteSheet(Resolve(*tables.front(), false, true), static_cast<int>(m_vecSheets.size()))) m_bOk = false;
        } else if (!WriteCsv(Resolve(*tables.front(), true, false), pageNo)) {
            m_bOk = false;
        }
    } else {
        // The pages follow one another down the one sheet, a blank row
        // between two pages that have rows above it; the columns line up by
        // their numbers. Stacked cells measure from their own text: the
        // stacked grid's row tops are synthetic and would put the text far
        // below its row.
        ResolvedTable page = Resolve(*tables.front(), true, sheet);
        // This comes before the page's rows are moved in, so a page without text, which resolves
        // to no rows, still leaves its blank row once there are rows above.
        if (m_iPagesWritten > 1 && !m_stacked.m_rows.empty()) m_stacked.m_rows.emplace_back();
        for (ResolvedRow& row : page.m_rows) m_stacked.m_rows.push_back(std::move(row));
        // The widest page sets the width of the sheet. Rows of narrower pages keep their own
        // cells, and ForEachPosition decides what is written to the right of them.
        m_stacked.m_columns = std::max(m_stacked.m_columns, page.m_columns);
        m_stacked.m_bAnyText = m_stacked.m_bAnyText || page.m_bAnyText;
    }
    // What the sheet needs of the page is resolved: the page may go.
    m_store.Clear();
    // The one sheet is written when the page numbered m_iPageCount arrives, not after that many
    // calls, so this page has to be passed last. Without it m_bAllInOneWritten stays false and the
    // finish fails.
    if (m_setting.m_iAllInOneSheet != 1 || pageNo != m_iPageCount) return;
    const bool ok = sheet ? WriteSheet(m_stacked, 1) : WriteCsv(m_stacked, pageNo);
    if (!ok) m_bOk = false;
    m_stacked = ResolvedTable();
    m_bAllInOneWritten = true;
}

// Gives the style number of a format and adds the format when it is new. Styles 0 to 2 are fixed
// in StylesXml, so the first distinct format is 3 and the next 4. Entries of m_formats must never
// be moved or removed during a job, since cells already written hold these numbers.
int XlsxGenerator::FormatIndex(const CellFormat& format) {
    auto found = std::find(m_formats.begin(), m_formats.end(), format);
    if (found == m_formats.end()) found = m_formats.insert(m_formats.end(), format);
    return 3 + static_cast<int>(found - m_formats.begin());
}

bool XlsxGenerator::WriteSheet(const ResolvedTable& table, int sheetNo) {
    if (m_wstrPackageDir.empty()) return false;
    CTextSpool part;
    bool ok = part.Open(m_wstrPackageDir + L"/xl/worksheets/" + CXlsxHelper::SheetPartName(sheetNo));
    std::wstring text;
    // Large sheets are flushed to the part while they are built, so text holds just the unwritten
    // tail afterwards and must be appended after this call, not before.
    AppendSheetXml(table, text, &part);
    part.Append(text);
    ok = part.Keep() && ok;
    // The rId1 declared here is the one the pageSetup element at the end of each sheet refers to.
    // Each sheet points at the same printer settings part.
    const std::wstring rels = std::wstring(kDeclaration) +
                              L"\n<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                              L"\n\t<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/"
                              L"2006/relationships/printerSettings\" Target=\"../printerSettings/printerSettings1.bin\"/>"
                              L"\n</Relationships>";
    ok = fileFromString(m_wstrPackageDir + L"/xl/worksheets/_rels/" + CXlsxHelper::SheetPartName(sheetNo) + L".rels", rels) && ok;
    return ok;
}

namespace {

// The decimal mark of the table's one-word cells.
wchar_t DecimalMark(const CTable& table) {
    // All the numbers are gathered before one is judged, because a single "1,234" does not tell
    // whether its comma groups or marks decimals; the other cells of the table can.
    std::vector<std::wstring> numbers;
    for (const std::unique_ptr<CShowCell>& cell : table.m_vecShowCells) {
        if (!cell->m_pText || cell->m_pText->m_lstTextWords.size() != 1) continue;
        if (const CTextWord* word = dynamic_cast<const CTextWord*>(cell->m_pText->m_lstTextWords.front()))
            numbers.push_back(word->m_text);
    }
    return nsGroupedNumber::DecimalMarkOf(numbers);
}

// The number format of a grouped number: the built-in "#,##0" and
// "#,##0.00", else one of the job's own, numbered by its decimals.
int NumFmtId(int decimals) { return decimals == 0 ? 3 : decimals == 2 ? 4 : 164 + decimals; }

}  // namespace

// Copies what the writers need out of the table, so that the result outlives it. For a sheet it
// also changes the job: each text cell with a visible place adds shared strings and may add a
// format, so resolving a table twice would spool its texts twice.
ResolvedTable XlsxGenerator::Resolve(CTable& table, bool ownPositions, bool sheet) {
    ResolvedTable resolved;
    // The positions are column edges, one more than the columns between them: five edges make four
    // columns, and none or one makes no column.
    resolved.m_columns = table.m_vecColPos.size() >= 1 ? table.m_vecColPos.size() - 1 : 0;
    resolved.m_bAnyText = !table.m_vecShowCells.empty();
    // A sheet without text writes no cell: its shared strings are not made.
    if (!resolved.m_bAnyText || resolved.m_columns < 1) return resolved;
    resolved.m_rows.reserve(table.m_vecGrid.size());
    const wchar_t decimalMark = sheet ? DecimalMark(table) : L'.';
    for (size_t r = 0; r < table.m_vecGrid.size(); ++r) {
        const CGridRow& row = table.m_vecGrid[r];
        resolved.m_rows.emplace_back();
        resolved.m_rows.back().m_plain = row.plain();
        // This reference points into the last of m_rows and stays good while the row is filled
        // because the continued rows wait in their own vector. Pushing them into m_rows inside the
        // loop could move the row away under it.
        std::vector<std::pair<size_t, ResolvedCell>>& out = resolved.m_rows.back().m_cells;
        out.reserve(row.Cells().size());
        // Rows below this one for the text of its cells that is longer than
        // a cell holds: piece k + 1 of a cell stands in row k of them, in
        // the cell's column, so that no text is cut off.
        std::vector<ResolvedRow> continued;
        for (const auto& place : row.Cells()) {
            const size_t j = place.first;
            const CExcelCell& grid = place.second;
            out.emplace_back(j, ResolvedCell());
            ResolvedCell& cell = out.back().second;
            cell.m_lShowIndex = grid.m_lShowIndex;
            cell.m_bCovered = grid.m_bCovered;
            // Positions without a shown cell keep only their index, from which the sheet writer
            // tells an empty cell (-1) from a filler. Past this line the index is at least 1, and
            // one less is the place in m_vecShowCells.
            if (grid.m_lShowIndex < 1) continue;
            const CShowCell& shown = *table.m_vecShowCells[grid.m_lShowIndex - 1];
            // The text's own extent is kept because AppendSheetXml works out column widths and row
            // heights after the table is gone.
            cell.m_fWidth = shown.m_pText->m_layout.siz.sx;
            cell.m_fHeight = shown.m_pText->m_layout.siz.sy;
            if (!sheet) {
                // CSV takes the finished field and nothing more: no number test, no style and no
                // shared string, so the string count stays as it is.
                cell.m_value = SharedTextGenerator::letsGetCellCsvText(shown.m_pText->m_layout.pos.y, shown);
                continue;
            }
            if (grid.m_bCovered) continue;
            // Tells StylesXml to write style 2 and the formats from 3 on. Without it the cells
            // would refer to styles that the style sheet does not have.
            m_bDefaultFormatUsed = true;
            // Only a text node of exactly one word can be a number. One
            // written with grouping separators keeps them as its format.
            int decimals = -1;
            if (shown.m_pText->m_lstTextWords.size() == 1) {
                if (CTextWord* word = dynamic_cast<CTextWord*>(shown.m_pText->m_lstTextWords.front())) {
                    // A plain number keeps its text as its value and leaves decimals at -1, so it
                    // asks for no format of its own. The grouped test is tried only when this one
                    // fails, and fills both the value and the decimals.
                    if (CXlsxTextHelper::isFloathString(word->m_text)) {
                        cell.m_bNumber = true;
                        cell.m_value = word->m_text;
                    } else if (nsGroupedNumber::IsGroupedNumber(word->m_text, decimalMark, cell.m_value, decimals)) {
                        cell.m_bNumber = true;
                    }
                }
            }
            const float top = ownPositions ? shown.m_pText->m_layout.pos.y
                                           : (table.m_vecRowPos.size() > r ? table.m_vecRowPos[r] : 0);
            // The lines of a ruled cell each start a line of its value, which
            // wraps as the cell did.
            const bool lines = shown.m_bCellLines && !shown.m_pText->m_lstChildren.empty();
            if (lines || decimals >= 0) {
                CellFormat format;
                format.m_bWrap = lines;
                format.m_iDecimals = decimals;
                // A figure stands right where no rule tells otherwise.
                if (decimals >= 0) format.m_iHorizontal = shown.m_iAlign >= 0 ? shown.m_iAlign : 2;
                cell.m_iStyle = FormatIndex(format);
                cell.m_bWrap = lines;
            }
            // The first piece is taken below without a test, so SplitRuns has to return at least
            // one piece even for a cell with no runs.
            const std::vector<std::wstring> pieces = nsXlsxCellText::SplitRuns(
                shown.m_bCellLines ? SharedTextGenerator::letsGetCellLinesRuns(m_setting, *shown.m_pText)
                                   : SharedTextGenerator::letsGetSiRuns(m_setting, top, *shown.m_pText));
            // A number gets its item too, although its cell will hold the value itself. The count
            // and the items in the spool thus stay equal, which the sst element's counts rely on.
            m_sharedStrings.Append(SharedTextGenerator::letsGetSiItem(m_lStringCount, pieces.front()));
            // A text too long for one cell has to be shown as text in all its pieces, so the
            // number mark is taken back before the value is chosen.
            if (pieces.size() > 1) cell.m_bNumber = false;
            // The item was just counted, so its index is one less: the first item of the job
            // raises the count to 1 and the cell holds 0.
            if (!cell.m_bNumber) cell.m_value = Int(m_lStringCount - 1);
            if (pieces.size() > 1) ++m_iLongCells;
            for (size_t k = 1; k < pieces.size(); ++k) {
                // k grows by one each time, so one new row is always enough. A cell of three
                // pieces makes two rows, and a two-piece cell further right in the same grid row
                // shares the first of them. Columns are visited in order, which keeps these rows
                // sorted as well.
                if (continued.size() < k) continued.emplace_back();
                continued[k - 1].m_cells.emplace_back(j, ResolvedCell());
                ResolvedCell& rest = continued[k - 1].m_cells.back().second;
                rest.m_lShowIndex = cell.m_lShowIndex;
                rest.m_fWidth = cell.m_fWidth;
                rest.m_fHeight = cell.m_fHeight;
                rest.m_iStyle = cell.m_iStyle;
                m_sharedStrings.Append(SharedTextGenerator::letsGetSiItem(m_lStringCount, pieces[k]));
                rest.m_value = Int(m_lStringCount - 1);
            }
        }
        // The extra rows go directly below their own row and push all later grid rows down, so
        // from here on a row's place in m_rows need not be its place in the grid.
        for (ResolvedRow& extra : continued) resolved.m_rows.push_back(std::move(extra));
    }
    return resolved;
}

// Returns the sheet as one text, but still goes through Resolve: the shared strings and formats of
// the table join those of the running job.
std::wstring XlsxGenerator::letsGetSingleTableStr(CTable& table, bool ownPositions) {
    return SheetXml(Resolve(table, ownPositions, true));
}

namespace {

// A part written piece by piece: past a megabyte the text so far goes to the
// part's file, so that a sheet of a thousand pages is never one text.
void FlushLarge(std::wstring& text, CTextSpool* part) {
    // The limit is 1,048,576 characters. Without a part everything stays in text, which is how the
    // callers that want the whole text get it. What is left under the limit at the end is for the
    // caller to append.
    if (!part || text.size() < (1u << 20)) return;
    part->Append(text);
    text.clear();
}

// Whether a table writes its fillers: a table of more positions than one
// page's grid may have (pages stacked into one sheet) writes only what
// each row holds of its own, since a filler shows as an absent cell does.
bool WritesFillers(const ResolvedTable& table) {
    // The product is taken in double so that a large stack cannot overflow it. The bound is
    // 4,194,304 positions: 1,000 rows of 4,000 columns still write their fillers, 100,000 rows of
    // 50 columns do not.
    return static_cast<double>(table.m_rows.size()) * static_cast<double>(table.m_columns) <=
           static_cast<double>(GridBounds().m_llPositions);
}

// Calls visit(column, cell) for the positions of a row that a writer
// writes, in column order: every position of the table's columns, or
// without fillers only those before the row's m_plain and the cells kept
// after it.
template <typename Visit>
void ForEachPosition(const ResolvedRow& row, size_t columns, bool fillers, Visit visit) {
    static const ResolvedCell kFiller;
    static const ResolvedCell kEmpty = [] {
        ResolvedCell cell;
        cell.m_lShowIndex = -1;
        return cell;
    }();
    // With 10 columns, m_plain 4 and one cell kept at column 7, fillers make this 10 and all
    // columns are visited. Without them it is 4: columns 0 to 3 are visited here and column 7 by
    // the loop below.
    const size_t dense = fillers ? columns : std::min(row.m_plain, columns);
    // One index walks the kept cells beside the columns, which works only while m_cells is sorted
    // by column. A cell out of order would hold up all those after it.
    size_t next = 0;
    for (size_t j = 0; j < dense; ++j) {
        if (next < row.m_cells.size() && row.m_cells[next].first == j)
            visit(j, row.m_cells[next++].second);
        else
            visit(j, j < row.m_plain ? kEmpty : kFiller);
    }
    // With fillers the first loop has already taken the cells within the width, and nothing is
    // left to visit here. Cells past the table's width are left out.
    for (; next < row.m_cells.size() && row.m_cells[next].first < columns; ++next)
        visit(row.m_cells[next].first, row.m_cells[next].second);
}

}  // namespace

std::wstring XlsxGenerator::SheetXml(const ResolvedTable& table) const {
    std::wstring text;
    AppendSheetXml(table, text, nullptr);
    return text;
}

// Builds the whole worksheet element. Given a part, it sends full stretches there while it works
// and leaves the tail in text; given null, text ends up with everything.
void XlsxGenerator::AppendSheetXml(const ResolvedTable& table, std::wstring& text, CTextSpool* part) const {
    text += kDeclaration;
    text += L"\n<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
            L"xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">";
    const int columns = static_cast<int>(table.m_columns);
    const int rows = static_cast<int>(table.m_rows.size());
    const bool fillers = WritesFillers(table);
    // Only the middle of the sheet differs here. The page setup below closes both kinds, so a page
    // without text still gives a valid sheet.
    if (!table.m_bAnyText || columns < 1) {
        text += L"\n\t<dimension ref=\"A1\"/>\n\t<sheetViews>\n\t\t<sheetView workbookViewId=\"0\"/>\n\t</sheetViews>"
                L"\n\t<sheetFormatPr defaultRowHeight=\"13.5\"/><sheetData/>";
    } else {
        text += L"\n\t<dimension ref=\"A1:";
        // Column names are asked for by a 0-based index, row numbers are 1-based: 5 columns and 20
        // rows give A1:E20.
        text += CXlsxSheetCreate::ConvertColumnNameToExcel(columns - 1);
        AppendLongToWstring(rows, 10, text);
        text += L"\"/>\n\t<sheetViews>\n\t\t<sheetView tabSelected=\"1\" workbookViewId=\"0\">"
                L"\n\t\t\t<selection activeCell=\"A1\" sqref=\"A1\"/>\n\t\t</sheetView>\n\t</sheetViews>"
                L"\n\t<sheetFormatPr defaultRowHeight=\"13.5\"/>\n\t<cols>";
        std::vector<float> widest(static_cast<size_t>(columns), 0.0f);
        for (const ResolvedRow& row : table.m_rows)
            for (const auto& place : row.m_cells) {
                const ResolvedCell& cell = place.second;
                if (place.first >= widest.size() || cell.m_bCovered || cell.m_lShowIndex < 1) continue;
                widest[place.first] = std::max(widest[place.first], cell.m_fWidth);
            }
        for (int j = 0; j < columns; ++j) {
            // An extent of 140 gives a width of 20. The negated test raises narrow columns and a
            // NaN alike to 8.38.
            float width = widest[static_cast<size_t>(j)] / 7.0f;
            if (!(width >= 8.38f)) width = 8.38f;
            // The last column gets a fifth more and no upper bound, the others stop at 25.14. An
            // extent of 350 gives 50: cut to 25.14 inside the table, raised to 60 in the last
            // column.
            if (j == columns - 1)
                width *= 1.2f;
            else if (width > 25.14f)
                width = 25.14f;
            text += L"\n\t\t<col min=\"";
            AppendLongToWstring(j + 1, 10, text);
            text += L"\" max=\"";
            AppendLongToWstring(j + 1, 10, text);
            text += L"\" width=\"";
            text += ConvertFloatToWstring(width);
            text += L"\" customWidth=\"1\"/>";
        }
        text += L"\n\t</cols>\n\t<sheetData>";
        for (int r = 0; r < rows; ++r) {
            const ResolvedRow& row = table.m_rows[static_cast<size_t>(r)];
            float tallest = 0, wrapped = 0;
            for (const auto& place : row.m_cells) {
                const ResolvedCell& cell = place.second;
                if (!cell.m_bCovered && cell.m_lShowIndex >= 1) tallest = std::max(tallest, cell.m_fHeight);
                if (!cell.m_bCovered && cell.m_lShowIndex >= 1 && cell.m_bWrap)
                    wrapped = std::max(wrapped, cell.m_fHeight);
            }
            // A row of wrapped lines is as tall as they stood, up to the
            // tallest row a sheet takes.
            const float height = std::max(std::min(27.0f, std::max(13.5f, tallest)), std::min(409.0f, wrapped));
            text += L"\n\t\t<row r=\"";
            AppendLongToWstring(r + 1, 10, text);
            text += L"\" spans=\"1:";
            AppendLongToWstring(columns, 10, text);
            text += L"\" ht=\"";
            text += ConvertFloatToWstring(height);
            text += L"\" customHeight=\"1\">";
            ForEachPosition(row, static_cast<size_t>(columns), fillers, [&](size_t j, const ResolvedCell& cell) {
                // A covered position writes no cell element at all. Each cell names its own
                // reference, so the cells after it keep their places.
                if (cell.m_bCovered) return;
                text += L"\n\t\t\t<c r=\"";
                text += CXlsxSheetCreate::ConvertColumnNameToExcel(static_cast<int>(j));
                AppendLongToWstring(r + 1, 10, text);
                // Style 1 has borders and style 0 has none, so an empty place inside a table's
                // grid shows its box while a filler beside or below it stays bare.
                if (cell.m_lShowIndex == -1) {
                    text += L"\" s=\"1\"/>";
                } else if (cell.m_lShowIndex < 1) {
                    text += L"\" s=\"0\"/>";
                } else {
                    text += L"\" s=\"";
                    AppendLongToWstring(cell.m_iStyle, 10, text);
                    // A number stands in the cell as its value. Otherwise t="s" makes the reader
                    // take the value as an index into the shared strings, so leaving it out would
                    // show the index as a figure.
                    text += cell.m_bNumber ? L"\">\n\t\t\t\t<v>" : L"\" t=\"s\">\n\t\t\t\t<v>";
                    text += cell.m_value;
                    text += L"</v>\n\t\t\t</c>";
                }
            });
            text += L"\n\t\t</row>";
            // Tested once for each row, so the text can pass the limit by one row at most before
            // it is sent off.
            FlushLarge(text, part);
        }
        text += L"\n\t</sheetData>";
    }
    text += L"\n\t<phoneticPr fontId=\"1\" type=\"noConversion\"/>"
            L"\n\t<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" footer=\"0.3\"/>"
            L"\n\t<pageSetup paperSize=\"9\" orientation=\"portrait\" horizontalDpi=\"200\" verticalDpi=\"200\" "
            L"r:id=\"rId1\"/>\n</worksheet>";
}

// Lines are measured from the text's own top, and no shared string or format is added, so this can
// be called without touching the workbook data of a job.
std::wstring XlsxGenerator::letsGetSingleTableCsvStr(CTable& table) {
    return CsvText(Resolve(table, true, false));
}

std::wstring XlsxGenerator::CsvText(const ResolvedTable& table) {
    std::wstring text;
    AppendCsvText(table, text, nullptr);
    return text;
}

void XlsxGenerator::AppendCsvText(const ResolvedTable& table, std::wstring& text, CTextSpool* part) {
    // A table without text still gives one empty quoted field, so its file is not empty.
    if (!table.m_bAnyText) {
        text += L"\"\"";
        return;
    }
    const bool fillers = WritesFillers(table);
    for (const ResolvedRow& row : table.m_rows) {
        size_t written = 0;
        ForEachPosition(row, table.m_columns, fillers, [&](size_t j, const ResolvedCell& cell) {
            // Fields of no text between the row's kept cells.
            for (; written < j; ++written) text += L',';
            if (cell.m_lShowIndex >= 1) text += cell.m_value;
            // Each field is closed by a comma, the last one too, so a dense row of three columns
            // has three commas. A row written without fillers ends after its last visited cell and
            // may have fewer.
            text += L',';
            written = j + 1;
        });
        text += L'\n';
        FlushLarge(text, part);
    }
}

bool XlsxGenerator::WriteCsv(const ResolvedTable& table, int pageNo) {
    // In CSV jobs the output path is a folder. Page 7 goes to Page7.csv in it, and all pages
    // stacked into one go to sheet.csv.
    const std::wstring name = m_setting.m_iAllInOneSheet == 1 ? std::wstring(L"sheet.csv") : L"Page" + Int(pageNo) + L".csv";
    if (m_setting.m_wstrOutputPath.empty()) return false;
    CTextSpool file;
    const bool opened = file.Open(m_setting.m_wstrOutputPath + L"/" + name);
    std::wstring text;
    AppendCsvText(table, text, &file);
    file.Append(text);
    // Keep stands first so that it is called whether or not the file could be opened; the result
    // needs both.
    return file.Keep() && opened;
}

int XlsxGenerator::SheetCount() const {
    // One-sheet mode never fills m_vecSheets, so its count is fixed. Otherwise it is the number of
    // pages written so far, which makes the part texts below right only after the last page.
    return m_setting.m_iAllInOneSheet == 1 ? 1 : static_cast<int>(m_vecSheets.size());
}

std::wstring XlsxGenerator::ContentTypesXml() const {
    const std::wstring ct = L"application/vnd.openxmlformats-officedocument.";
    std::wstring text = std::wstring(kDeclaration) +
                        L"\n<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                        L"\n\t<Default Extension=\"bin\" ContentType=\"" + ct + L"spreadsheetml.printerSettings\"/>"
                        L"\n\t<Override PartName=\"/xl/theme/theme1.xml\" ContentType=\"" + ct + L"theme+xml\"/>"
                        L"\n\t<Override PartName=\"/xl/styles.xml\" ContentType=\"" + ct + L"spreadsheetml.styles+xml\"/>"
                        L"\n\t<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                        L"\n\t<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                        L"\n\t<Override PartName=\"/xl/workbook.xml\" ContentType=\"" + ct + L"spreadsheetml.sheet.main+xml\"/>"
                        L"\n\t<Override PartName=\"/docProps/app.xml\" ContentType=\"" + ct + L"extended-properties+xml\"/>";
    // Each worksheet part needs its own entry; under the general xml type a reader would not take
    // it for a worksheet.
    for (int k = 1; k <= SheetCount(); ++k)
        text += L"\n\t<Override PartName=\"/xl/worksheets/" + CXlsxHelper::SheetPartName(k) + L"\" ContentType=\"" + ct +
                L"spreadsheetml.worksheet+xml\"/>";
    return text + L"\n\t<Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"" + ct +
           L"spreadsheetml.sharedStrings+xml\"/>"
           L"\n\t<Override PartName=\"/docProps/core.xml\" ContentType=\"application/vnd.openxmlformats-package.core-properties+xml\"/>"
           L"\n</Types>";
}

std::wstring XlsxGenerator::AppXml() const {
    const int s = SheetCount();
    std::wstring text = std::wstring(kDeclaration) +
                        L"\n<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties\" "
                        L"xmlns:vt=\"http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes\">"
                        L"\n\t<Application>Microsoft Excel</Application>\n\t<DocSecurity>0</DocSecurity>"
                        L"\n\t<ScaleCrop>false</ScaleCrop>\n\t<HeadingPairs>\n\t\t<vt:vector size=\"2\" baseType=\"variant\">"
                        L"\n\t\t\t<vt:variant><vt:lpstr>Worksheets</vt:lpstr></vt:variant>\n\t\t\t<vt:variant>\n\t\t\t\t<vt:i4>" +
                        Int(s) +
                        L"</vt:i4>\n\t\t\t</vt:variant>\n\t\t</vt:vector>\n\t</HeadingPairs>\n\t<TitlesOfParts>"
                        L"\n\t\t<vt:vector size=\"" + Int(s) + L"\" baseType=\"lpstr\">";
    // The titles have to come in the order of the workbook's sheets and number exactly s, the size
    // written just above. Both ways of naming match those in WorkBookXml.
    if (m_setting.m_iAllInOneSheet == 1)
        text += L"\n\t\t\t<vt:lpstr>Sheet1</vt:lpstr>";
    else
        for (const auto& sheet : m_vecSheets) text += L"\n\t\t\t<vt:lpstr>Page" + Int(sheet.first) + L"</vt:lpstr>";
    return text + L"\n\t\t</vt:vector>\n\t</TitlesOfParts>\n\t<Company></Company>\n\t<LinksUpToDate>false</LinksUpToDate>"
                  L"\n\t<SharedDoc>false</SharedDoc>\n\t<HyperlinksChanged>false</HyperlinksChanged>"
                  L"\n\t<AppVersion>12.0000</AppVersion>\n</Properties>";
}

std::wstring XlsxGenerator::WorkBookXmlRel() const {
    const std::wstring type = L"http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    auto rel = [&type](long id, const wchar_t* kind, const std::wstring& target) {
        return L"\n\t<Relationship Id=\"rId" + Int(id) + L"\" Type=\"" + type + kind + L"\" Target=\"" + target + L"\"/>";
    };
    std::wstring text = std::wstring(kDeclaration) +
                        L"\n<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    const int s = SheetCount();
    // Sheets take ids 1 to s, then come theme, styles and shared strings. Two pages give rId1 and
    // rId2, theme rId3, styles rId4 and shared strings rId5. WorkBookXml uses the same ids for its
    // sheets.
    for (int k = s; k >= 1; --k) text += rel(k, L"worksheet", L"worksheets/" + CXlsxHelper::SheetPartName(k));
    text += rel(s + 3, L"sharedStrings", L"sharedStrings.xml") + rel(s + 2, L"styles", L"styles.xml") +
            rel(s + 1, L"theme", L"theme/theme1.xml");
    return text + L"\n</Relationships>";
}

std::wstring XlsxGenerator::WorkBookXml() const {
    std::wstring text = std::wstring(kDeclaration) +
                        L"\n<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                        L"xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                        L"\n\t<fileVersion appName=\"xl\" lastEdited=\"4\" lowestEdited=\"4\" rupBuild=\"4505\"/>"
                        L"\n\t<workbookPr filterPrivacy=\"1\" defaultThemeVersion=\"124226\"/>"
                        L"\n\t<bookViews><workbookView xWindow=\"0\" yWindow=\"90\" windowWidth=\"19200\" "
                        L"windowHeight=\"11640\"/></bookViews>\n\t<sheets>";
    if (m_setting.m_iAllInOneSheet == 1) {
        text += L"\n\t\t<sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/>";
    } else {
        // The name carries the page number, while sheetId and r:id carry the position from 1. The
        // relationship id therefore finds the right part even when page numbers do not begin at 1.
        for (size_t k = 0; k < m_vecSheets.size(); ++k)
            text += L"\n\t\t<sheet name=\"Page" + Int(m_vecSheets[k].first) + L"\" sheetId=\"" + Int(k + 1) +
                    L"\" r:id=\"rId" + Int(k + 1) + L"\"/>";
    }
    return text + L"\n\t</sheets>\n\t<calcPr calcId=\"125725\"/>\n</workbook>";
}

std::wstring XlsxGenerator::NumFmtsXml() const {
    // The job's own number formats, by their numbers.
    std::vector<int> own;
    // Formats with 0 or 2 decimals use built-in ids and need no definition. The others are defined
    // here, or their id in the cell format would point at nothing.
    if (m_bDefaultFormatUsed)
        for (const CellFormat& format : m_formats)
            if (format.m_iDecimals >= 0 && NumFmtId(format.m_iDecimals) >= 164) own.push_back(format.m_iDecimals);
    std::sort(own.begin(), own.end());
    // Two formats may differ only in alignment or wrapping and share their decimals. Sorting first
    // brings equal counts together, so each id is defined once: two formats with 3 decimals give
    // one entry, 167.
    own.erase(std::unique(own.begin(), own.end()), own.end());
    // Without formats of its own the job gets no numFmts element at all, rather than one with
    // count 0.
    if (own.empty()) return std::wstring();
    std::wstring text = L"\n\t<numFmts count=\"" + Int(static_cast<long>(own.size())) + L"\">";
    for (int decimals : own)
        text += L"\n\t\t<numFmt numFmtId=\"" + Int(NumFmtId(decimals)) + L"\" formatCode=\"" +
                nsGroupedNumber::GroupedFormatCode(decimals) + L"\"/>";
    return text + L"\n\t</numFmts>";
}

std::wstring XlsxGenerator::StylesXml() const {
    // Every rebuilt cell has the default format: no fill, four thin black
    // sides, left and top aligned; it is cell style 2 once a text cell uses it.
    std::wstring text = std::wstring(kDeclaration) +
                        L"\n<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" +
                        NumFmtsXml() + L"\n\t<fonts count=\"1\">\n\t\t<font>\n\t\t\t<sz val=\"10\"/>\n\t\t\t<name val=\"Verdana\"/>"
                        L"\n\t\t</font>\n\t</fonts>\n\t<fills count=\"2\">"
                        L"\n\t\t<fill><patternFill patternType=\"none\"/></fill>"
                        L"\n\t\t<fill><patternFill patternType=\"gray125\"/></fill>\n\t</fills>\n\t<borders count=\"2\">"
                        L"\n\t\t<border>\n\t\t\t<left/>\n\t\t\t<right/>\n\t\t\t<top/>\n\t\t\t<bottom/>\n\t\t</border>"
                        L"\n\t\t<border>\n\t\t\t<left style=\"thin\"><color rgb=\"FF000000\"/></left>"
                        L"\n\t\t\t<right style=\"thin\"><color rgb=\"FF000000\"/></right>"
                        L"\n\t\t\t<top style=\"thin\"><color rgb=\"FF000000\"/></top>"
                        L"\n\t\t\t<bottom style=\"thin\"><color rgb=\"FF000000\"/></bottom>\n\t\t</border>\n\t</borders>"
                        L"\n\t<cellStyleXfs count=\"2\">"
                        L"\n\t\t<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"><alignment vertical=\"center\"/></xf>"
                        L"\n\t\t<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" applyNumberFormat=\"0\" "
                        L"applyFill=\"0\" applyBorder=\"0\" applyAlignment=\"0\" applyProtection=\"0\"><alignment "
                        L"vertical=\"top\"/><protection locked=\"0\"/></xf>\n\t</cellStyleXfs>\n\t<cellXfs count=\"" +
                        Int(m_bDefaultFormatUsed ? 3 + static_cast<long>(m_formats.size()) : 2) +
                        L"\">\n\t\t<xf fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\">\n\t\t\t<alignment "
                        L"vertical=\"center\" />\n\t\t</xf>\n\t\t<xf fontId=\"0\" fillId=\"0\" borderId=\"1\" xfId=\"0\">"
                        L"\n\t\t\t<alignment vertical=\"center\" />\n\t\t</xf>";
    // A cell's style number is the position of its entry in cellXfs, so this must stay third,
    // after the two fixed ones. The count written above is 2 without text cells and 3 plus the
    // job's formats with them; an entry added here has to be added there.
    if (m_bDefaultFormatUsed)
        text += L"\n\t\t<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"1\" xfId=\"0\" applyBorder=\"1\" "
                L"applyAlignment=\"1\"><alignment horizontal=\"left\" vertical=\"top\"/></xf>";
    // Written in the order of m_formats, because FormatIndex gave out 3 plus the position in that
    // list.
    if (m_bDefaultFormatUsed)
        for (const CellFormat& format : m_formats) {
            text += L"\n\t\t<xf numFmtId=\"";
            // Id 0 is the general format, used for a format that exists only for its wrapping.
            text += Int(format.m_iDecimals >= 0 ? NumFmtId(format.m_iDecimals) : 0);
            text += format.m_iDecimals >= 0 ? L"\" fontId=\"0\" fillId=\"0\" borderId=\"1\" xfId=\"0\" applyNumberFormat=\"1\" "
                                            : L"\" fontId=\"0\" fillId=\"0\" borderId=\"1\" xfId=\"0\" ";
            text += L"applyBorder=\"1\" applyAlignment=\"1\"><alignment horizontal=\"";
            text += format.m_iHorizontal == 2 ? L"right" : format.m_iHorizontal == 1 ? L"center" : L"left";
            text += L"\" vertical=\"top\"";
            if (format.m_bWrap) text += L" wrapText=\"1\"";
            text += L"/></xf>";
        }
    // The named style "Normal" over cell style format 0: readers that build
    // cells from named styles (openpyxl) otherwise warn and make their own.
    return text + L"\n\t</cellXfs>\n\t<cellStyles count=\"1\">\n\t\t<cellStyle name=\"Normal\" xfId=\"0\" "
                  L"builtinId=\"0\"/>\n\t</cellStyles>\n\t<dxfs count=\"0\"/>\n\t<tableStyles count=\"0\" "
                  L"defaultTableStyle=\"TableStyleMedium9\" defaultPivotStyle=\"PivotStyleLight16\"/>\n</styleSheet>";
}

// Equal texts are not merged, so both counts are the number of items. They are known only at the
// end of the job, which is why the head is made at the finish and put before the spooled items.
std::wstring XlsxGenerator::SharedStringsHead() const {
    return std::wstring(kDeclaration) + L"<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" count=\"" +
           Int(m_lStringCount) + L"\" uniqueCount=\"" + Int(m_lStringCount) + L"\">";
}

// Gives the same content as the part written at the finish, but as one text in memory.
std::wstring XlsxGenerator::SharedStringsXml() {
    return SharedStringsHead() + Utf8ToWide(m_sharedStrings.Contents()) + L"\n</sst>";
}

// For CSV the files are already written page by page, so this only tells whether all went well and
// clears up. For a workbook it writes the remaining parts and packs the folder.
bool XlsxGenerator::letsGenerateXlsxFile(const std::wstring& destDir) {
    bool ok = m_bOk && m_iPageCount >= 1 && m_iPagesWritten == m_iPageCount;
    // Every sheet the job declared must exist.
    if (m_setting.m_iAllInOneSheet == 1 ? !m_bAllInOneWritten : static_cast<int>(m_iPagesWritten) != m_iPageCount)
        ok = false;
    if (m_setting.m_fileType == ftXlsx) {
        // After a failure in the job no further part is written and nothing is packed, so no
        // incomplete workbook is made from it.
        if (ok) {
            const std::wstring& dir = m_wstrPackageDir;
            ok = fileFromString(dir + L"/[Content_Types].xml", ContentTypesXml());
            // Each write is called before ok is looked at, so a failed part does not keep the
            // later ones from being tried, yet it still prevents the packing.
            ok = fileFromString(dir + L"/docProps/app.xml", AppXml()) && ok;
            ok = fileFromString(dir + L"/xl/_rels/workbook.xml.rels", WorkBookXmlRel()) && ok;
            ok = fileFromString(dir + L"/xl/workbook.xml", WorkBookXml()) && ok;
            ok = fileFromString(dir + L"/xl/styles.xml", StylesXml()) && ok;
            ok = m_sharedStrings.WritePart(dir + L"/xl/sharedStrings.xml", SharedStringsHead(), L"\n</sst>") && ok;
        }
        if (ok) ok = writeZipFile(m_wstrPackageDir, m_wstrOutputPath, destDir);
    }
    // The working folder goes whether or not the packing succeeded, so a failed job cannot be
    // finished by a second call; it has to be started anew.
    abandon();
    return ok;
}

// May be called at any time and more than once: the folder's name is cleared after the deletion,
// and an empty name is never passed on to it. Counts, formats and the sheet list stay as they are
// until letsInitialConvert resets them.
void XlsxGenerator::abandon() {
    m_stacked = ResolvedTable();
    m_store.Clear();
    m_sharedStrings.Close();
    if (!m_wstrPackageDir.empty()) deletePathDir(m_wstrPackageDir);
    m_wstrPackageDir.clear();
}

}  // namespace XlsxGenerator
