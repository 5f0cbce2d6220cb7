// Pages jobs of scans through the driver with the user's grids lent by the
// delegate: a picture area becomes a picture of its page, a table grid a
// table holding the words recognised in its cells.

#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <string>

#include "Convert/ConvertModule.h"
#include "tests/Ocr/OcrTestSupport.h"
#include "tests/Driver/DriverTestSupport.h"
#include "tests/Support/TempDir.h"
#include "tests/Support/TestSupport.h"

using namespace nsPDFData;
using testsupport::Quote;
using testsupport::Shell;

namespace {

std::wstring Scan(const char* name) { return Utf8ToWide(ocrtest::Fixture(name)); }

class GridDelegate : public ConvertModule::Delegate {
public:
    // Row 0 is the first job pushed and gets the ruled table's grid, while a later row gets the
    // picture area. The pointers are borrowed: the two unique_ptr members keep the grids, so the
    // delegate has to outlive the conversion. The test declares it before the module, which is
    // therefore destroyed first.
    std::list<CGrid*> getGrids(int row) override { return row == 0 ? std::list<CGrid*>{table.get()} : std::list<CGrid*>{area.get()}; }
    bool autoDetectTable(int, long) override { return false; }
    // Only page 2 of the second job is turned, by 90 degrees. That is the one page the sideways
    // job asks for.
    int getPageImageRotation(int page, int row) override { return row == 1 && page == 2 ? 90 : 0; }

    std::unique_ptr<CGrid> table{ocrtest::TableGrid()};
    std::unique_ptr<CGrid> area{ocrtest::PictureArea()};
};

TEST(PagesOldDriverTest, LentGridsBecomeATableAndAPicture) {
    TempDir dir;
    GridDelegate delegate;
    ReportRecorder recorder;
    ConvertModule module;
    module.initModule(L"/nonexistent/", &delegate);
    ConvertModule::TargetObj ruled, sideways;
    ruled.filePathName = Scan("scans.pdf");
    ruled.pages = {5};
    ruled.index = 1;
    sideways.filePathName = Scan("sideways.pdf");
    sideways.pages = {2};
    sideways.index = 2;
    for (ConvertModule::TargetObj* job : {&ruled, &sideways}) {
        job->destType = ftPages;
        job->useOCR = true;
        job->ocrLanguageCode = "eng";
        job->destDirectory = dir.wpath();
    }
    ruled.destFilePathName = dir.wpath() + L"/ruled.pages";
    sideways.destFilePathName = dir.wpath() + L"/sideways.pages";
    testing::internal::CaptureStdout();
    // The braced list copies both jobs, so every field has to be set before this call, and their
    // order here decides the row numbers the delegate sees.
    module.pushTargets({ruled, sideways});
    // Both results have to be in before the packages are opened below, or the shell commands could
    // read files that are still being written.
    ASSERT_TRUE(recorder.WaitForResults(2));
    testing::internal::GetCapturedStdout();
    for (const RecordedReport& r : recorder.Results()) EXPECT_EQ(r.type, ConvertModule::crtConverted);

    // The ruled page: one 3 x 3 table whose cells hold the words.
    const std::string ruledPackage = dir.path() + "/ruled.pages";
    std::string html;
    ASSERT_EQ(Shell("pages2html " + Quote(ruledPackage) + " 2>/dev/null", &html), 0);
    EXPECT_NE(html.find("<table"), std::string::npos) << html;
    std::string xml;
    Shell("unzip -p " + Quote(ruledPackage) + " index.xml", &xml);
    EXPECT_NE(xml.find("sf:numcols=\"3\" sf:numrows=\"3\""), std::string::npos);
    for (const char* word : {"Name", "Colour", "Count", "Apple", "Green", "Seven", "Plum", "Purple", "Twelve"}) {
        // The search starts at the table's data source, so a word written only ahead of it does
        // not count. If the tag is missing, the start is npos and each search fails as well.
        const size_t cells = xml.find("<sf:datasource>");
        EXPECT_NE(xml.find(std::string(word), cells), std::string::npos) << word;
        EXPECT_NE(html.find(word), std::string::npos) << word;
    }

    // The sideways page: upright, with its picture.
    const std::string sidewaysPackage = dir.path() + "/sideways.pages";
    std::string listing;
    Shell("unzip -Z1 " + Quote(sidewaysPackage), &listing);
    // The exact listing shows that one area gave one picture and that nothing else went into the
    // package.
    EXPECT_EQ(listing, "index.xml\npicture-0.jpeg\n");
    std::string raw;
    ASSERT_EQ(Shell("pages2raw " + Quote(sidewaysPackage) + " 2>/dev/null", &raw), 0);
    EXPECT_NE(raw.find("insertBinaryObject"), std::string::npos) << raw;
    Shell("unzip -p " + Quote(sidewaysPackage) + " index.xml", &xml);
    // 612 x 792 is taller than wide, so the page size is the one after the turn.
    EXPECT_NE(xml.find("sl:page-width=\"612.000\" sl:page-height=\"792.000\""), std::string::npos);
    EXPECT_NE(xml.find("sf:data sf:path=\"picture-0.jpeg\""), std::string::npos);
    std::string faults;
    EXPECT_EQ(Shell("python3 " + Quote(std::string(FOLVANE_ROOT_DIR) + "/tests/Support/check_iwork.py") + " " +
                        Quote(ruledPackage) + " " + Quote(sidewaysPackage) + " 2>&1",
                    &faults),
              0)
        << faults;
}

}  // namespace
