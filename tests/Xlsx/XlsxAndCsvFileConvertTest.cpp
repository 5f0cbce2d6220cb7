/*
 * Runs complete conversion jobs through CXlsxAndCsvFileConvert and judges them by what they leave
 * on disk. A job is set up by Start, takes its pages one by one through WritePage, is finished by
 * WriteFile and ended by Close; a cancelled job goes from WritePage straight to Close. Output and
 * working folder both lie under a temporary root made anew for each test, so tests cannot see one
 * another's files. Finished archives are read back with unzip, the CSV text directly.
 */
#include "XlsxLib/XlsxAndCsvFileConvert.h"

#include <gtest/gtest.h>

#include <memory>

#include "Common/CommonFunction.h"
#include "XlsxTestPages.h"
#include "tests/Support/TestSupport.h"

using namespace nsPDFData;
using namespace xlsxtest;
using testsupport::Exists;

namespace {

// One converter serves a whole test, and some tests call Start on it several times, so
// initialising must also wipe what an earlier job left in the object.
class XlsxJobTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X characters in place, so it needs this writable buffer; the
        // finished name is copied to m_root afterwards.
        std::string templ = "/tmp/folvane-xlsx-job-XXXXXX";
        ASSERT_NE(::mkdtemp(&templ[0]), nullptr);
        m_root = templ;
        ASSERT_TRUE(CreatePathDir(W("/tmp")));
        m_page.reset(new CTextPage);
        // A text line of two words followed by a table with one filled cell: enough to check
        // joined words, a numeric value and the row order in one small page.
        AddFlow(*m_page, Block({TextLine({L"Total", L"3"}),
                                Table({100, 120}, {72, 172}, {Cell(1, 1, 1, 1, {L"-2.50"})})}));
    }
    void TearDown() override { deletePathDir(W("")); }
    std::wstring W(const std::string& path) const { return Utf8ToWide(m_root + path); }
    std::string Package() const { return m_root + "/tmp/TempCreateDir"; }
    // The working folder is the root's /tmp, in which the job builds TempCreateDir, the path
    // Package returns. allInOne is handed over twice, the second time inverted, so the two flags
    // cannot contradict each other.
    void Start(int pages, const std::wstring& out, bool allInOne = false, EFileType type = ftXlsx,
               const std::wstring& resources = Utf8ToWide(FOLVANE_ROOT_DIR)) {
        m_convert.InitXlsxAndCsvFileConvert(pages, W("/tmp"), resources, out, filtertest::FakeMeasure, allInOne,
                                            !allInOne, false, true, type, true, false, 1, false);
    }

    std::string m_root;
    std::unique_ptr<CTextPage> m_page;
    CXlsxAndCsvFileConvert m_convert;
};

}  // namespace

TEST_F(XlsxJobTest, WritesTheArchiveAndRemovesTheWorkingFolder) {
    Start(3, W("/out.xlsx"));
    for (int k = 1; k <= 3; ++k) m_convert.WritePage(*m_page, k);
    ASSERT_TRUE(m_convert.WriteFile(W("")));
    m_convert.Close();
    EXPECT_FALSE(Exists(Package()));
    std::string entries;
    ASSERT_EQ(testsupport::Shell("unzip -Z1 " + testsupport::Quote(m_root + "/out.xlsx"), &entries), 0);
    // The 20 characters are the 19 of the name and its line feed, so the content types part must
    // be the first entry of the archive and not merely present.
    EXPECT_EQ(entries.compare(0, 20, "[Content_Types].xml\n"), 0) << entries;
    // The line feed after each name ties the match to the end of an entry. Looking for number 3
    // shows that the parts made per page reach the last page.
    for (const char* part : {"_rels/.rels\n", "docProps/core.xml\n", "xl/theme/theme1.xml\n",
                             "xl/printerSettings/printerSettings3.bin\n", "xl/worksheets/sheet3.xml\n",
                             "xl/worksheets/_rels/sheet1.xml.rels\n"})
        EXPECT_NE(entries.find(part), std::string::npos) << part;
    std::string sheet;
    testsupport::Shell("unzip -p " + testsupport::Quote(m_root + "/out.xlsx") + " xl/worksheets/sheet2.xml", &sheet);
    // Row numbers start again on every sheet; the table follows its line at
    // once and its lone number is a value.
    EXPECT_NE(sheet.find("<row r=\"2\" spans=\"1:1\" ht=\"25.000\" customHeight=\"1\"><c r=\"A2\" s=\"2\"><v>-2.50</v></c>"), std::string::npos) << sheet;
}

TEST_F(XlsxJobTest, FailuresLeaveNoOutputAndNoWorkingFolder) {
    // A resource folder missing the theme.
    const std::string resources = m_root + "/res";
    ASSERT_EQ(testsupport::Shell("mkdir -p " + resources + "/Resource && cp -r " +
                                 testsupport::Quote(std::string(FOLVANE_ROOT_DIR) + "/Resource/XlsxRes") + " " +
                                 resources + "/Resource/ && rm " + resources + "/Resource/XlsxRes/xl/theme/theme1.xml"),
              0);
    // Two cases hand over 2 of 3 declared pages, once per sheet mode, because a job must see its
    // last page before WriteFile may succeed.
    const struct {
        const char* name;
        int pages;       // declared
        int written;     // handed over
        bool allInOne;
        const char* out;
        bool brokenResources;
    } cases[] = {
        {"missing fixed part", 1, 1, false, "/out.xlsx", true},
        {"unwritable destination", 1, 1, false, "/missing/out.xlsx", false},
        {"all in one short of its last page", 3, 2, true, "/out.xlsx", false},
        {"per page short of its last page", 3, 2, false, "/out.xlsx", false},
        {"no pages", 0, 0, false, "/out.xlsx", false},
    };
    // The cases share one converter and one root, so a file or folder left by one case would also
    // show up in the next.
    for (const auto& c : cases) {
        Start(c.pages, W(c.out), c.allInOne, ftXlsx,
              c.brokenResources ? Utf8ToWide(resources) : Utf8ToWide(FOLVANE_ROOT_DIR));
        for (int k = 1; k <= c.written; ++k) m_convert.WritePage(*m_page, k);
        // EXPECT rather than ASSERT: after a mismatch Close still runs and the remaining cases are
        // still tried.
        EXPECT_FALSE(m_convert.WriteFile(W(""))) << c.name;
        m_convert.Close();
        EXPECT_FALSE(Exists(m_root + c.out)) << c.name;
        EXPECT_FALSE(Exists(Package())) << c.name;
    }
}

TEST_F(XlsxJobTest, ACancelledJobLeavesNothingAndTheNextStartsClean) {
    Start(3, W("/first.xlsx"));
    m_convert.WritePage(*m_page, 1);
    m_convert.Close();  // the driver's cancel
    EXPECT_FALSE(Exists(Package()));

    // Plants a leftover in the package folder. Start has to clear the folder first, or stale.xml
    // would be packed into second.xlsx with the real parts.
    ASSERT_TRUE(CreatePathDir(W("/tmp/TempCreateDir")));
    ASSERT_TRUE(fileFromString(W("/tmp/TempCreateDir/stale.xml"), L"<x/>"));
    Start(1, W("/second.xlsx"));
    m_convert.WritePage(*m_page, 1);
    ASSERT_TRUE(m_convert.WriteFile(W("")));
    m_convert.Close();
    std::string entries;
    testsupport::Shell("unzip -Z1 " + testsupport::Quote(m_root + "/second.xlsx"), &entries);
    EXPECT_EQ(entries.find("stale"), std::string::npos);
    EXPECT_FALSE(Exists(m_root + "/first.xlsx"));
}

TEST_F(XlsxJobTest, CsvJobMakesItsFolderAndReportsAnUnwritableOne) {
    // For CSV the destination names a folder, which the job creates itself, with one file per page
    // in it.
    Start(1, W("/report"), false, ftCsv);
    m_convert.WritePage(*m_page, 1);
    ASSERT_TRUE(m_convert.WriteFile(W("")));
    m_convert.Close();
    // The line's words are joined by a blank into one field, and the number is quoted like text.
    // Every field ends with a comma, so the two empty rows of this one-column grid are a lone
    // comma each.
    EXPECT_EQ(testsupport::ReadAll(m_root + "/report/Page1.csv"), "\"Total 3\",\n\"-2.50\",\n,\n,\n");

    // Here the parent folder is absent too, and the job must fail rather than create the whole
    // path.
    Start(1, W("/missing/report"), false, ftCsv);
    m_convert.WritePage(*m_page, 1);
    EXPECT_FALSE(m_convert.WriteFile(W("")));
    m_convert.Close();
}
