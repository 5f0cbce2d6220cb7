// The per-file record, the frozen file list with the driver's questions, and
// the password check on the engine's fixtures.

#include <gtest/gtest.h>

#include <cstring>

#include "App/Core/FileList.h"
#include "App/Core/PasswordCheck.h"
#include "App/Core/Texts.h"
#include "PdfLib/Engine/MuInterface.h"

namespace {

// Builds a record with a path and a size text but no page entries; tests that need pages set the
// count themselves. The caller owns it until it is moved into a list.
std::unique_ptr<PDFFileInfo> Record(const std::wstring& path, const std::string& size = "4 KB") {
    auto record = std::make_unique<PDFFileInfo>();
    record->setFilePathName(path);
    record->setFileSize(size);
    return record;
}

std::wstring Fixture(const char* name) {
    // The empty wide literal makes the whole joined literal wide, fixture folder included. The
    // name is widened character by character, which works for the plain ASCII names used here.
    return std::wstring(L"" FOLVANE_ENGINE_FIXTURES "/") + std::wstring(name, name + strlen(name));
}

}  // namespace

TEST(CFileRecordTest, NewRecordHasTheDefaultsOfEveryType) {
    PDFFileInfo record;
    EXPECT_EQ(record.state(), L"docx");
    EXPECT_EQ(record.convertRealPages(), "All");
    // Rows are numbered from 1 once a record is in a list, so 0 marks a record that has no row
    // yet.
    EXPECT_EQ(record.index(), 0u);
    EXPECT_EQ(record.imageDPI(), 96);
    EXPECT_EQ(record.imageQuality(), 100);
    EXPECT_EQ(record.imageFormat(), 2);
    EXPECT_FALSE(record.useOCR());
    EXPECT_STREQ(record.ocrLanguageString(), "eng");
    EXPECT_EQ(record.excelOption().m_detectMethod, 2);
    // The number given at construction decides the starting detection method: 1 leads to method 1,
    // while 3 keeps method 2, the same as a record made without a number.
    EXPECT_EQ(PDFFileInfo(1).excelOption().m_detectMethod, 1);
    EXPECT_EQ(PDFFileInfo(3).excelOption().m_detectMethod, 2);
    EXPECT_TRUE(record.numbersOption().bOnePageOneSheet);
    EXPECT_EQ(record.numbersOption().tableOption, 1);
    EXPECT_TRUE(record.pagesUseTextbox());
}

TEST(CFileRecordTest, RangeTextReadsAllOrPart) {
    const struct {
        const char* text;
        const char* kind;
        std::vector<int> pages;
    } cases[] = {{"All", "All", {1, 2, 3}}, {"aLl", "All", {1, 2, 3}}, {"", "Part", {1, 2, 3}},
                 {"2-3", "Part", {2, 3}},   {" all", "Part", {}}};
    for (const auto& c : cases) {
        PDFFileInfo record;
        record.setPageCount(3);
        record.setConvertPages(c.text);
        // Only the whole word "all", in any case, counts as All. Empty text is Part but still
        // selects every page, whereas " all" with its leading blank is read as a range and yields
        // no pages.
        EXPECT_EQ(record.convertPages(), c.kind) << c.text;
        std::vector<int> pages;
        record.getConvertPagesIndex(pages);
        EXPECT_EQ(pages, c.pages) << c.text;
    }
}

TEST(CFileRecordTest, PageCountAppendsPageEntriesWithoutRemoving) {
    PDFFileInfo record;
    record.setPageCount(0);
    record.setPageCount(-2);
    EXPECT_TRUE(record.autoDetectTable(1));  // no entries: start values
    record.setPageCount(1);                  // the lock's placeholder
    // The count becomes 12, but twelve entries are added to the placeholder's one, which makes
    // thirteen. Page count and number of entries may therefore differ, and the entries decide
    // which page numbers are accepted.
    record.setPageCount(12);
    EXPECT_EQ(record.pageCount(), 12);
    record.setPageImageRotation(13, 90);  // the 13th entry exists
    EXPECT_EQ(record.pageImageRotation(13), 90);
    record.setPageImageRotation(14, 90);  // past the entries: ignored
    EXPECT_EQ(record.pageImageRotation(14), 0);
    // An entry that was never rotated reads 0, as does a page without an entry, so the rotation of
    // page 13 has not spread to its neighbour.
    EXPECT_EQ(record.pageImageRotation(12), 0);
}

TEST(CFileRecordTest, ChangingTheTypeWaitsButKeepingItKeepsTheState) {
    PDFFileInfo record;
    record.setDestFilePathName(L"/x/report.docx");
    record.setStateIndex(6);
    EXPECT_TRUE(record.stateIsLink());
    // Type 1 is what the record already has, so the result link stays. Only a real change, to type
    // 3 below, moves the state back to 2.
    record.setDestType(1);
    EXPECT_EQ(record.stateIndex(), 6);  // still a result link
    EXPECT_EQ(record.state(), L"docx");
    record.setDestType(3);
    EXPECT_EQ(record.stateIndex(), 2);
    // State 2 normally reads "Waiting", but right after a change of type the text is the new
    // type's extension.
    EXPECT_EQ(record.state(), L"xlsx");
}

TEST(CFileRecordTest, StateTextsByIndex) {
    const struct {
        int index;
        const wchar_t* text;
    } cases[] = {{1, L"docx"},       {2, L"Waiting"}, {3, L"Skipped"},   {4, L"Skipped"},
                 {5, L"Converting"}, {7, L"Failed"},  {8, L"Cancelled"}, {9, L"Cancelling\u2026"}};
    PDFFileInfo record;
    for (const auto& c : cases) {
        // One record runs through all the states, so each text has to replace the one before.
        // State 6 is left out because its text is the result's file name and it is the one that
        // counts as a link.
        record.setStateIndex(c.index);
        EXPECT_EQ(record.state(), c.text) << c.index;
        EXPECT_FALSE(record.stateIsLink());
    }
}

TEST(CFileRecordTest, ReasonBelongsToTheStateItWasGivenIn) {
    PDFFileInfo record;
    record.setStateIndex(7);
    // A failure without a stored reason falls back to a general text, so a failed row does not
    // stay unexplained.
    EXPECT_EQ(record.stateReason(), localizedString("tipFailedNoReason"));
    record.setStateReason("the password was refused");
    EXPECT_EQ(record.stateReason(), "the password was refused");
    // The next run waits again, and a new type is a new start: no old reason.
    record.setStateIndex(2);
    EXPECT_EQ(record.stateReason(), "");
    record.setStateIndex(3);
    // The skipped state brings its own default reason, and changing the type afterwards has to
    // remove that too.
    EXPECT_EQ(record.stateReason(), localizedString("tipSkippedLocked"));
    record.setDestType(3);
    EXPECT_EQ(record.stateReason(), "");
    // Setting the type the record already has also clears a failure. If state 7 were merely left
    // without a reason, the fallback text would show up here instead of an empty one.
    record.setStateIndex(7);
    record.setDestType(3);
    EXPECT_EQ(record.stateReason(), "");
}

TEST(CFileRecordTest, ShortensTheResultNameInUtf16Units) {
    PDFFileInfo record;
    record.setDestFilePathName(L"/x/annual-financial-report-2013.docx");
    // Form n keeps the first 8 - n units and the last 10 around the dots: form 0 keeps "annual-f",
    // form 1 "annual-" and form 8 no beginning at all. A name that fits without a cut, such as
    // "report.docx", comes back whole.
    EXPECT_EQ(record.getShortDestFileName(0), L"annual-f...-2013.docx");
    EXPECT_EQ(record.getShortDestFileName(1), L"annual-...-2013.docx");
    EXPECT_EQ(record.getShortDestFileName(8), L"...-2013.docx");
    record.setDestFilePathName(L"/x/report.docx");
    EXPECT_EQ(record.getShortDestFileName(0), L"report.docx");
    // Eighteen units: a character outside the BMP counts two.
    record.setDestFilePathName(L"/x/\U0001F600abcdefghijklmnop");
    EXPECT_EQ(record.getShortDestFileName(0), L"\U0001F600abcdefghijklmnop");
    // One form further only 7 + 10 units are kept, so the 18 units no longer fit. The emoji takes
    // two of the seven, which leaves room for "abcde"; counting wide characters instead would keep
    // one letter more where wchar_t has 32 bits.
    EXPECT_EQ(record.getShortDestFileName(1), L"\U0001F600abcde...ghijklmnop");
}

TEST(CFileRecordTest, ResultLinkShortensUntilItFitsAndStopsAtTheLastForm) {
    // The width function is static and so shared by all records. It has to be reset at the end, or
    // later tests would measure names with this one.
    PDFFileInfo::setNameWidthFunc([](const std::wstring& name) { return static_cast<int>(name.size()) * 6; });
    PDFFileInfo record;
    record.setDestFilePathName(L"/x/annual-financial-report-2013.docx");
    record.setStateIndex(6);
    EXPECT_EQ(record.state(), L"ann...-2013.docx");  // the first form of at most 16 units
    PDFFileInfo::setNameWidthFunc([](const std::wstring&) { return 1000; });
    // The state is set again after the width function has changed, so that the name is fitted
    // anew. No form fits a width of 1000, and the search has to end at the form without a
    // beginning.
    record.setStateIndex(6);
    EXPECT_EQ(record.state(), L"...-2013.docx");
    PDFFileInfo::setNameWidthFunc(nullptr);
}

TEST(CFileListTest, SortRenumbersRowsAndIsRefusedWhileFrozen) {
    FileList list;
    std::vector<std::unique_ptr<PDFFileInfo>> records;
    records.push_back(Record(L"/a.pdf", "12 KB"));
    records.push_back(Record(L"/b.pdf", "4 KB"));
    records.push_back(Record(L"/c.pdf", "1.2 MB"));
    // Row -1 appends, and the records move into the list, which leaves the local vector without
    // them.
    ASSERT_TRUE(list.insert(-1, std::move(records)));
    list.reindexFiles();
    // Column 2 sorts by size in ascending order: 4 KB, 12 KB, 1.2 MB. Sorting the texts would put
    // "1.2 MB" first. The rows are renumbered from 1 to match the new order.
    ASSERT_TRUE(list.sort(2, true));
    const wchar_t* order[] = {L"b.pdf", L"a.pdf", L"c.pdf"};
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(list.at(row)->fileName(), order[row]);
        EXPECT_EQ(list.at(row)->index(), static_cast<unsigned>(row + 1));
    }
    // While the list is frozen, every call that would move, add or remove records returns false
    // and leaves rows and order alone, so row numbers and record pointers in use stay valid.
    list.setFrozen(true);
    EXPECT_FALSE(list.sort(1, false));
    EXPECT_FALSE(list.removeRows({0}));
    EXPECT_FALSE(list.clear());
    std::vector<std::unique_ptr<PDFFileInfo>> more;
    more.push_back(Record(L"/d.pdf"));
    EXPECT_FALSE(list.insert(0, std::move(more)));
    EXPECT_EQ(list.size(), 3u);
    EXPECT_EQ(list.at(0)->fileName(), L"b.pdf");
}

TEST(CFileListTest, InsertKeepsOrderAtTheDropRow) {
    FileList list;
    std::vector<std::unique_ptr<PDFFileInfo>> first;
    first.push_back(Record(L"/1.pdf"));
    first.push_back(Record(L"/2.pdf"));
    list.insert(-1, std::move(first));
    std::vector<std::unique_ptr<PDFFileInfo>> dropped;
    for (const wchar_t* path : {L"/x.pdf", L"/y.pdf", L"/z.pdf"}) dropped.push_back(Record(path));
    // The block goes in front of the record now at row 1 and keeps its own order. Inserting the
    // records one by one at the same row would turn them round to z, y, x.
    list.insert(1, std::move(dropped));
    list.reindexFiles();
    const wchar_t* order[] = {L"1.pdf", L"x.pdf", L"y.pdf", L"z.pdf", L"2.pdf"};
    for (int row = 0; row < 5; ++row) {
        EXPECT_EQ(list.at(row)->fileName(), order[row]);
        // The lookup by index counts from 1, while at() counts from 0.
        EXPECT_EQ(list.findFileInfoByIndex(row + 1), list.at(row));
    }
    // The search uses the full path, not the bare file name, and gives a null pointer when no
    // record has it.
    EXPECT_EQ(list.findFileInfoByName(L"/y.pdf"), list.at(2));
    EXPECT_EQ(list.findFileInfoByName(L"/w.pdf"), nullptr);
}

TEST(CFileListTest, DriverQuestionsByRowAndBySelection) {
    FileList list;
    // Row -1 asks for the selected row. With an empty list the answers are those of an untouched
    // page: no grids, automatic detection on, rotation 0.
    EXPECT_TRUE(list.getGrids(-1).empty());
    EXPECT_TRUE(list.autoDetectTable(-1, 1));
    EXPECT_EQ(list.getPageImageRotation(1, -1), 0);
    std::vector<std::unique_ptr<PDFFileInfo>> records;
    for (int i = 0; i < 3; ++i) {
        records.push_back(Record(L"/f.pdf"));
        // The page entries must exist before the grid and the rotation are set below, since both
        // are kept per page and a page without an entry ignores them.
        records.back()->setPageCount(2);
    }
    nsPDFData::CGrid* grid = CMuInterface::AllocGrid();
    grid->m_pageNum = 2;
    grid->m_gridType = 1;
    records[2]->addGrid(grid);  // the record owns it from now on
    records[2]->setPageImageRotation(1, 270);
    list.insert(-1, std::move(records));
    EXPECT_EQ(list.getGrids(2).size(), 1u);
    EXPECT_FALSE(list.autoDetectTable(2, 2));
    EXPECT_TRUE(list.autoDetectTable(2, 1));
    // Here the page comes first and the row second, the reverse of autoDetectTable: this is page 1
    // of row 2.
    EXPECT_EQ(list.getPageImageRotation(1, 2), 270);
    list.setSelectedRow(2);
    EXPECT_EQ(list.getGrids(-1).size(), 1u);
    list.setSelectedRow(0);
    EXPECT_TRUE(list.getGrids(-1).empty());
    // A row past the end gives an empty list of grids, not an error.
    EXPECT_TRUE(list.getGrids(7).empty());
}

TEST(CPasswordCheckTest, TriesUserThenOwnerAndStoresTheRoleThatOpened) {
    CMuInterface engine;
    const struct {
        const char* file;
        const char* password;  // null: probe
        int result;
        const char* user;
        const char* owner;
    } cases[] = {
        {"plain.pdf", nullptr, 2, "", ""},  {"rc4.pdf", nullptr, -4, "", ""},
        // The library accepts the owner password in the user try as well, so
        // it is stored as the user password.
        {"rc4.pdf", "u", 2, "u", ""},       {"rc4.pdf", "o", 2, "o", ""},
        {"rc4.pdf", "wrong", -4, "", ""},   {"owner-only.pdf", nullptr, 2, "", ""},
        {"truncated.pdf", nullptr, -5, "", ""}, {"empty.pdf", nullptr, -5, "", ""},  // no page tree
        {"missing.pdf", nullptr, -5, "", ""},
    };
    for (const auto& c : cases) {
        PDFFileInfo record;
        record.setFilePathName(Fixture(c.file));
        // checkPassword takes a pointer, and null means a probe without a password, which differs
        // from passing an empty one. The table's null entries are turned into that pointer in the
        // call.
        std::string password = c.password ? c.password : "";
        EXPECT_EQ(checkPassword(record, c.password ? &password : nullptr, engine), c.result) << c.file;
        EXPECT_EQ(record.userPassword(), c.user) << c.file;
        EXPECT_EQ(record.ownerPassword(), c.owner) << c.file;
        // A positive result is the page count and is stored in the record. After -4 for a refused
        // password or -5 for an unreadable file the record keeps 0 pages and no password.
        EXPECT_EQ(record.pageCount(), c.result > 0 ? c.result : 0) << c.file;
    }
}

TEST(CPasswordCheckTest, PasswordLongerThanTheConversionLimitIsRefused) {
    CMuInterface engine;
    PDFFileInfo record;
    record.setFilePathName(Fixture("rc4-long.pdf"));
    // RC4 reads only 32 bytes, so the password followed by anything opens
    // the file in a try; the batch's open refuses more than 255 bytes.
    const std::string user = "abcdefghijklmnopqrstuvwxyz012345";
    std::string tooLong = user + std::string(256 - user.size(), 'x');
    // The 32 characters of user plus 224 fillers make 256, one over the limit. The engine alone
    // would open the file with it, so the refusal has to come from the length, and nothing may be
    // stored.
    EXPECT_EQ(checkPassword(record, &tooLong, engine), -4);
    EXPECT_TRUE(record.userPassword().empty());
    std::string atLimit = user + std::string(255 - user.size(), 'x');
    EXPECT_EQ(checkPassword(record, &atLimit, engine), 2);
    // At 255 characters the password is accepted and stored in full, not cut to the 32 bytes that
    // the cipher reads.
    EXPECT_EQ(record.userPassword(), atLimit);
}
