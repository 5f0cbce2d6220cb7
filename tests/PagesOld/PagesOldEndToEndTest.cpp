// Scanned fixtures through recognition and the Pages writer of recognised
// pages with the command-line converter, in the text-box and the flowing
// layout: the package as a zip, its index.xml as XML and as an iWork
// document, the words libetonyek reads back; and the jobs that must fail.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "tests/Ocr/OcrTestSupport.h"
#include "tests/Support/TestSupport.h"

using testsupport::Quote;
using testsupport::Shell;

namespace {

const std::string kRoot = FOLVANE_ROOT_DIR;
const std::string kTool = FOLVANE_CONVERT_TOOL;

struct Scan {
    const char* name;
    const char* language;
    int pages;  // the pages that come upright without the user's rotation
};

const Scan kScans[] = {{"scans", "eng", 5}, {"german", "deu", 1}, {"sideways", "eng", 1}};

const char* const kLayouts[] = {"", "--flowing-text"};

// Converts every scan in both layouts once.
class PagesOldEndToEndTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        char pattern[] = "/tmp/folvane-pages-ocr-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        s_dir = pattern;
        for (const char* layout : kLayouts) {
#ifdef FOLVANE_PAGES_OLD_OFFICE
            // LibreOffice prints the text-box layout only: recognition is slow
            // under the sanitizers, so nothing else is converted here.
            if (*layout) continue;
#endif
            const std::string out = Folder(layout);
            ::mkdir(out.c_str(), 0700);
            for (const Scan& s : kScans) {
                int status = 0;
                s_log += testsupport::Run("OMP_THREAD_LIMIT=1 " + Quote(kTool) + " --type pages --ocr --lang " +
                                              s.language + " " + layout + " --out " + Quote(out) + " " +
                                              Quote(ocrtest::Fixture(std::string(s.name) + ".pdf")),
                                          status);
                s_status.push_back(status);
            }
        }
    }
    static void TearDownTestSuite() { Shell("rm -rf " + Quote(s_dir)); }

    static std::string Folder(const char* layout) { return s_dir + (*layout ? "/flowing" : "/boxes"); }
    static std::string Package(const Scan& s, const char* layout) {
        return Folder(layout) + "/" + s.name + ".pages";
    }
    static std::string Index(const std::string& package) {
        std::string xml;
        Shell("unzip -p " + Quote(package) + " index.xml", &xml);
        return xml;
    }

    static std::string s_dir;
    static std::string s_log;
    static std::vector<int> s_status;
};

std::string PagesOldEndToEndTest::s_dir;
std::string PagesOldEndToEndTest::s_log;
std::vector<int> PagesOldEndToEndTest::s_status;

#ifdef FOLVANE_PAGES_OLD_OFFICE

// One LibreOffice run prints the text-box packages: one page per page, and
// pdftotext finds the scanned words on them.
TEST_F(PagesOldEndToEndTest, OfficePrintsEveryPageWithItsWords) {
    const std::string work = s_dir + "/office";
    ASSERT_EQ(Shell("mkdir -p " + Quote(work)), 0);
    // Every page of a scan is one printed page. The sideways file holds its
    // scan twice, once set upright by /Rotate and once left for the user to
    // turn, so it prints as two (on the job's one page size, 792 x 792).
    const int pageCounts[] = {5, 1, 2};
    std::vector<std::string> documents;
    for (const Scan& s : kScans) documents.push_back(Package(s, ""));
    testsupport::ConvertInOffice(documents, "Apple Pages", "pdf", work, work);
    for (size_t i = 0; i < std::size(kScans); ++i) {
        const Scan& s = kScans[i];
        const std::string pdf = work + "/" + s.name + ".pdf";
        ASSERT_TRUE(testsupport::Exists(pdf)) << pdf;
        std::string info;
        Shell("pdfinfo " + Quote(pdf) + " | awk '/^Pages:/ {print $2}'", &info);
        EXPECT_EQ(std::atoi(info.c_str()), pageCounts[i]) << pdf;
        std::vector<std::string> source;
        for (int page = 1; page <= s.pages; ++page)
            for (const ocrtest::SourceWord& w : ocrtest::SourceWords(s.name, page)) source.push_back(w.text);
        EXPECT_GE(ocrtest::BagRecall(source, testsupport::Words(testsupport::PdfText(pdf))), 0.95) << pdf;
    }
}

#else

TEST_F(PagesOldEndToEndTest, EveryScanConvertsToAConsistentPackage) {
    for (int status : s_status) EXPECT_EQ(status, 0) << s_log;
    for (const char* layout : kLayouts) {
        for (const Scan& s : kScans) {
            const std::string package = Package(s, layout);
            SCOPED_TRACE(package);
            std::string listing;
            ASSERT_EQ(Shell("unzip -Z1 " + Quote(package), &listing), 0);
            // Without user image areas a scan has no pictures: index.xml alone.
            EXPECT_EQ(listing, "index.xml\n");
            EXPECT_EQ(Shell("unzip -p " + Quote(package) + " index.xml | xmllint --noout - 2>&1"), 0);
            std::string faults;
            EXPECT_EQ(Shell("python3 " + Quote(kRoot + "/tests/Support/check_iwork.py") + " " + Quote(package) + " 2>&1",
                            &faults),
                      0)
                << faults;
        }
    }
}

TEST_F(PagesOldEndToEndTest, LibetonyekReadsTheScannedWords) {
    for (const char* layout : kLayouts) {
        for (const Scan& s : kScans) {
            const std::string package = Package(s, layout);
            std::string text;
            ASSERT_EQ(Shell("pages2text " + Quote(package) + " 2>/dev/null", &text), 0) << package;
            std::vector<std::string> source;
            for (int page = 1; page <= s.pages; ++page)
                for (const ocrtest::SourceWord& w : ocrtest::SourceWords(s.name, page)) source.push_back(w.text);
            EXPECT_GE(ocrtest::BagRecall(source, testsupport::Words(text)), 0.95) << package << "\n" << text;
        }
    }
}

TEST_F(PagesOldEndToEndTest, PagesBreakAfterEveryPageButTheLast) {
    // The scans have five pages, the fourth blank: four section breaks.
    for (const char* layout : kLayouts) {
        const std::string xml = Index(Package(kScans[0], layout));
        size_t breaks = 0;
        for (size_t at = xml.find("<sf:sectbr"); at != std::string::npos; at = xml.find("<sf:sectbr", at + 1)) ++breaks;
        EXPECT_EQ(breaks, 4u) << layout;
        EXPECT_NE(xml.find("sl:page-width=\"612.000\""), std::string::npos);
        EXPECT_EQ(xml.find("\xC2\xB7"), std::string::npos);  // no middle dot stands in for anything
    }
}

// A job that cannot be done: exit status, the message, and nothing left.
TEST_F(PagesOldEndToEndTest, FailedAndCancelledJobsLeaveNothing) {
    const std::string empty = s_dir + "/no-data";
    ::mkdir(empty.c_str(), 0700);
    const std::string five = kRoot + "/tests/Driver/fixtures/five-pages.pdf";
    struct Case {
        const char* name;
        std::string environment;
        std::string args;
        int status;
        const char* message;
    } cases[] = {
        {"empty data folder, language not installed", "TESSDATA_PREFIX=" + Quote(empty), "--lang swe", 1,
         "OCR language data for swe is not installed (package tesseract-ocr-swe)"},
        {"unwritable destination", "", "--lang eng --out /proc/no-such-folder", -1, ""},
        {"cancel at page 3 of 5", "", "--lang eng --cancel-after 5", 3, ""},
    };
    for (const Case& c : cases) {
        const std::string work = s_dir + "/job";
        Shell("rm -rf " + Quote(work) + " && mkdir -p " + Quote(work + "/tmp"));
        Shell("cp " + Quote(five) + " " + Quote(work + "/five.pdf"));
        int status = 0;
        const std::string log =
            testsupport::Run("cd " + Quote(work) + " && OMP_THREAD_LIMIT=1 TMPDIR=" + Quote(work + "/tmp") + " " +
                                 c.environment + " " + Quote(kTool) + " --type pages --ocr " + c.args + " five.pdf",
                             status);
        if (c.status < 0)
            EXPECT_NE(status, 0) << c.name << log;
        else
            EXPECT_EQ(status, c.status) << c.name << log;
        EXPECT_NE(log.find(c.message), std::string::npos) << c.name << log;
        std::string left;
        Shell("cd " + Quote(work) + " && find . -mindepth 1 ! -name five.pdf ! -path ./tmp | sort", &left);
        EXPECT_EQ(left, "") << c.name;
    }
}

#endif  // FOLVANE_PAGES_OLD_OFFICE

}  // namespace
