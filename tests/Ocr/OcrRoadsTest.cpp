// Scans through the recognition road of PowerPoint, Excel and CSV (both
// detection methods), RTF, Word 97-2004, Numbers and Keynote. Every document
// is opened in its reader (the test run's LibreOffice, one call per import
// filter; Python's CSV reader for CSV files; libetonyek for Numbers and
// Keynote): the scans' words must read back, and the ruled page, with the
// user's table grid lent by the driver as the window does, must come back as
// a 3 x 3 table holding its words in their cells.
// Recognition is slow under the sanitizers, so every job runs once and serves
// every check, and only the small ruled page runs through the instrumented
// driver.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <atomic>
#include <list>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Convert/ConvertModule.h"
#include "Platform/TempFolder.h"
#include "tests/Driver/DriverTestSupport.h"
#include "tests/Ocr/OcrTestSupport.h"
#include "tests/Support/TestSupport.h"

using namespace nsPDFData;
using testsupport::Quote;
using testsupport::Shell;

namespace {

const std::string kRoot = FOLVANE_ROOT_DIR;

struct Road {
    const char* name;       // names the outputs
    const char* option;     // the command line's --type
    EFileType type;
    int method;             // the spreadsheets' detection method
    const char* extension;  // empty: a folder of CSV files, one per page
    const char* tableKind;  // how table_rows.py reads the document
    const char* office;     // the LibreOffice application that opens it, if any
};

const Road kRoads[] = {
    {"pptx", "pptx", ftPptx, 0, ".pptx", "pptx", "Impress"},
    {"xlsx-1", "xlsx", ftXlsx, 1, ".xlsx", "xlsx", "Calc"},
    {"xlsx-2", "xlsx", ftXlsx, 2, ".xlsx", "xlsx", "Calc"},
    {"csv-1", "csv", ftCsv, 1, "", "csv", nullptr},
    {"csv-2", "csv", ftCsv, 2, "", "csv", nullptr},
    {"rtf", "rtf", ftRtf, 0, ".rtf", "rtf", "Writer"},
    {"doc", "doc", ftDoc, 0, ".doc", "rtf", "Writer"},
    {"numbers", "numbers", ftNumbers, 0, ".numbers", "numbers", nullptr},
    {"key", "key", ftKeynote, 0, ".key", "key", nullptr},
};

// A new file's Numbers choices: a sheet per page, with text boxes and
// pictures.
const NumbersOption kNewFileNumbers{true, 1, true, false};

// A job of the road that recognises the fixture's pages into dest, the
// index-th of its batch.
ConvertModule::TargetObj RoadJob(const Road& road, const std::string& fixture, const std::vector<int>& pages,
                                 const std::string& language, const std::string& dest, const std::string& dir,
                                 size_t index) {
    ConvertModule::TargetObj job;
    job.filePathName = Utf8ToWide(ocrtest::Fixture(fixture + ".pdf"));
    job.destFilePathName = Utf8ToWide(dest);
    job.destDirectory = Utf8ToWide(dir);
    job.pages = pages;
    job.destType = road.type;
    job.excelOption.m_detectMethod = road.method;
    job.numbersOption = kNewFileNumbers;
    job.useOCR = true;
    job.ocrLanguageCode = language;
    job.index = static_cast<unsigned>(index);
    return job;
}

// Runs the batch through one driver; false when its results did not all
// come in time.
bool RunJobs(const std::vector<ConvertModule::TargetObj>& jobs, ConvertModule::Delegate* delegate,
             ReportRecorder& recorder, int seconds) {
    ConvertModule module;
    module.initModule(Utf8ToWide(kRoot + "/"), delegate);
    module.pushTargets(jobs);
    return recorder.WaitForResults(jobs.size(), std::chrono::seconds(seconds));
}

}  // namespace

#ifdef FOLVANE_OCR_OFFICE  // the LibreOffice test, labelled "office"

namespace {

// The scans each road converts. The ruled table's page runs through the
// driver in this instrumented program, lending the user's grid as the window
// does: every road's handling of a recognised page under the sanitizers. The
// text pages, whose point is the words that come out, run through the
// release converter, where recognition and layout cost what they cost users.
struct Scan {
    const char* name;      // names the outputs
    const char* fixture;   // the PDF, without ".pdf"
    const char* language;
    std::vector<int> pages;
    bool sanitized;        // through this program's driver, with the grid
};

const Scan kScans[] = {
    {"text", "scans", "eng", {1, 3}, false},  // English text, two columns
    {"german", "german", "deu", {1}, false},
    {"table", "scans", "eng", {5}, true},     // the ruled 3 x 3 table
};
const Scan& kTableScan = kScans[2];

// Lends the table grid of the scans' page 5 for every job; the engine takes
// a grid only on its own page.
class GridDelegate : public ConvertModule::Delegate {
public:
    std::list<CGrid*> getGrids(int) override { return {m_table.get()}; }
    bool autoDetectTable(int, long) override { return false; }
    int getPageImageRotation(int, int) override { return 0; }

private:
    std::unique_ptr<CGrid> m_table{ocrtest::TableGrid()};
};

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

// The application pdfinfo names as the PDF's creator.
std::string Creator(const std::string& pdf) {
    std::string info;
    Shell("pdfinfo " + Quote(pdf) + " 2>/dev/null", &info);
    for (const std::string& line : Lines(info))
        if (line.compare(0, 8, "Creator:") == 0) return testsupport::Collapse(line.substr(8));
    return std::string();
}

std::vector<std::string> Cells(const std::string& row) {
    std::vector<std::string> cells;
    std::string cell;
    std::istringstream in(row);
    while (std::getline(in, cell, '\t')) cells.push_back(cell);
    return cells;
}

// The import filter that LibreOffice is made to open a document of the road
// with, so that a file it cannot take as that type is not read as text.
const char* OfficeFilter(const Road& road) {
    switch (road.type) {
        case ftPptx: return "Impress MS PowerPoint 2007 XML";
        case ftXlsx: return "Calc MS Excel 2007 XML";
        default: return "Rich Text Format";
    }
}

class OcrRoadsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        char pattern[] = "/tmp/folvane-ocr-roads-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        s_dir = pattern;
        GridDelegate delegate;
        ReportRecorder recorder;
        std::vector<ConvertModule::TargetObj> jobs;
        for (const Road& road : kRoads) {
            for (const Scan& scan : kScans) {
                if (!scan.sanitized) {
                    s_exits[Stem(road, scan)] = ConvertInRelease(road, scan);
                    continue;
                }
                jobs.push_back(RoadJob(road, scan.fixture, scan.pages, scan.language, Output(road, scan), s_dir,
                                       jobs.size() + 1));
            }
        }
        ASSERT_TRUE(RunJobs(jobs, &delegate, recorder, 600));
        for (const RecordedReport& r : recorder.Results()) s_results.push_back(r.type);

        // The shared office opens every office document, one call per import
        // filter; the printed file's creator shows which application took it.
        const std::string office = s_dir + "/office";
        ::mkdir(office.c_str(), 0700);
        std::map<std::string, std::vector<std::string>> byFilter;
        for (const Road& road : kRoads)
            if (road.office)
                for (const Scan& scan : kScans) byFilter[OfficeFilter(road)].push_back(Output(road, scan));
        for (const auto& filter : byFilter)
            testsupport::ConvertInOffice(filter.second, filter.first, "pdf", office, office + "/printed");
    }
    static void TearDownTestSuite() { Shell("rm -rf " + Quote(s_dir)); }

    // The release converter's exit status for the road's job of the scan;
    // its output, named after the PDF in a folder of the job's own, is moved
    // to the road's name for the scan.
    static int ConvertInRelease(const Road& road, const Scan& scan) {
        const std::string folder = s_dir + "/" + Stem(road, scan) + ".out";
        std::string pages;
        for (int page : scan.pages) pages += (pages.empty() ? "" : ",") + std::to_string(page);
        std::string command = Quote(FOLVANE_RELEASE_CONVERT_TOOL) + " --type " + road.option + " --ocr --lang " +
                              scan.language + " --pages " + pages + " --out " + Quote(folder);
        if (road.method) command += " --detect-method " + std::to_string(road.method);
        const int status =
            Shell("mkdir " + Quote(folder) + " && " + command + " " +
                  Quote(ocrtest::Fixture(std::string(scan.fixture) + ".pdf")) + " >/dev/null 2>&1");
        Shell("mv " + Quote(folder + "/" + scan.fixture + road.extension) + " " + Quote(Output(road, scan)) +
              " 2>/dev/null; rm -rf " + Quote(folder));
        return status;
    }

    static std::string Stem(const Road& road, const Scan& scan) { return std::string(road.name) + "-" + scan.name; }
    // Every output has a name of its own: the office prints each document
    // under its name.
    static std::string Output(const Road& road, const Scan& scan) {
        return s_dir + "/" + Stem(road, scan) + road.extension;
    }
    // The rows table_rows.py reads from a document, cells by tab.
    static std::vector<std::string> Rows(const char* kind, const std::string& file) {
        std::string rows;
        Shell("python3 " + Quote(kRoot + "/tests/Ocr/table_rows.py") + " " + kind + " " + Quote(file), &rows);
        return Lines(rows);
    }
    // The words the document's reader shows.
    static std::vector<std::string> WordsRead(const Road& road, const Scan& scan) {
        std::string text;
        if (road.office) {
            const std::string pdf = s_dir + "/office/printed/" + Stem(road, scan) + ".pdf";
            EXPECT_EQ(Creator(pdf), road.office) << pdf;
            text = testsupport::PdfText(pdf);
        } else if (road.type == ftCsv) {
            for (size_t k = 1; k <= scan.pages.size(); ++k)
                for (const std::string& row : Rows("csv", Output(road, scan) + "/Page" + std::to_string(k) + ".csv"))
                    text += " " + row;
        } else if (road.type == ftNumbers) {
            // The text boxes' words, and the cells'.
            std::string raw;
            Shell("numbers2raw " + Quote(Output(road, scan)) + " 2>/dev/null", &raw);
            for (const std::string& line : Lines(raw)) {
                const size_t at = line.find("insertText(text: ");
                if (at != std::string::npos) text += " " + line.substr(at + 17, line.size() - at - 18);
            }
        } else {
            Shell("key2text " + Quote(Output(road, scan)) + " 2>/dev/null", &text);
        }
        return testsupport::Words(text);
    }
    // The rows of every table the ruled page's output holds, cells by tab.
    static std::vector<std::string> TableRows(const Road& road) {
        std::string file = Output(road, kTableScan);
        if (!*road.extension) file += "/Page1.csv";
        return Rows(road.tableKind, file);
    }

    static std::string s_dir;
    static std::vector<int> s_results;
    static std::map<std::string, int> s_exits;
};

std::string OcrRoadsTest::s_dir;
std::vector<int> OcrRoadsTest::s_results;
std::map<std::string, int> OcrRoadsTest::s_exits;

}  // namespace

TEST_F(OcrRoadsTest, EveryTypeReadsBackTheScannedWordsAndTheGridAsATable) {
    ASSERT_EQ(s_results.size(), std::size(kRoads));
    size_t job = 0;
    for (const Road& road : kRoads) {
        SCOPED_TRACE(road.name);
        for (const Scan& scan : kScans) {
            if (scan.sanitized) {
                EXPECT_EQ(s_results[job++], ConvertModule::crtConverted) << scan.name;
            } else {
                EXPECT_EQ(s_exits[Stem(road, scan)], 0) << scan.name;
            }
            std::vector<std::string> source;
            for (int page : scan.pages)
                for (const ocrtest::SourceWord& w : ocrtest::SourceWords(scan.fixture, page)) source.push_back(w.text);
            const std::vector<std::string> read = WordsRead(road, scan);
            EXPECT_GE(ocrtest::BagRecall(source, read), 0.95) << scan.name << ": " << testing::PrintToString(read);
        }

        // The table: three rows whose first three cells from the one holding
        // "Name" are the table's words, and no other cell of those rows holds
        // anything.
        const std::vector<std::string> rows = TableRows(road);
        size_t top = rows.size(), left = 0;
        for (size_t r = 0; r < rows.size() && top == rows.size(); ++r) {
            const std::vector<std::string> cells = Cells(rows[r]);
            for (size_t c = 0; c < cells.size(); ++c)
                if (ocrtest::Bare(cells[c]) == "Name") {
                    top = r;
                    left = c;
                }
        }
        if (top + 3 > rows.size()) {
            ADD_FAILURE() << "no table: " << testing::PrintToString(rows);
            continue;
        }
        int found = 0;
        for (size_t r = 0; r < 3; ++r) {
            const std::vector<std::string> cells = Cells(rows[top + r]);
            for (size_t c = 0; c < cells.size(); ++c) {
                if (c >= left && c < left + 3) {
                    if (ocrtest::Bare(cells[c]) == ocrtest::kTableWords[r][c - left]) ++found;
                } else {
                    EXPECT_EQ(cells[c], "") << rows[top + r];
                }
            }
        }
        // One word misread is the recogniser's, not the road's.
        EXPECT_GE(found, 8) << testing::PrintToString(rows);
        // The table types hold that one table only.
        if (road.type == ftPptx || road.type == ftRtf || road.type == ftDoc || road.type == ftNumbers ||
            road.type == ftKeynote) {
            EXPECT_EQ(rows.size(), 3u) << testing::PrintToString(rows);
        }
    }
}

#else

namespace {

// A folder for a test's outputs, holding the language data folder that
// TESSDATA_PREFIX names while the test runs; both go at its end.
struct DataFolder {
    explicit DataFolder(std::string pattern) {
        if (::mkdtemp(&pattern[0])) dir = pattern;
        path = dir + "/tessdata";
        ::mkdir(path.c_str(), 0700);
        const char* saved = std::getenv("TESSDATA_PREFIX");
        if (saved) m_saved = saved;
        m_wasSet = saved != nullptr;
        setenv("TESSDATA_PREFIX", path.c_str(), 1);
    }
    ~DataFolder() {
        if (m_wasSet)
            setenv("TESSDATA_PREFIX", m_saved.c_str(), 1);
        else
            unsetenv("TESSDATA_PREFIX");
        if (!dir.empty()) Shell("rm -rf " + Quote(dir));
    }
    std::string dir, path;

private:
    std::string m_saved;
    bool m_wasSet = false;
};

// Runs a job of every road on the fixture's pages in Swedish, into dir,
// through one driver; returns what it wrote on standard error.
std::string RunEveryRoad(const std::string& fixture, const std::vector<int>& pages, const std::string& dir,
                         ConvertModule::Delegate* delegate, ReportRecorder& recorder) {
    std::vector<ConvertModule::TargetObj> jobs;
    for (const Road& road : kRoads)
        jobs.push_back(RoadJob(road, fixture, pages, "swe", dir + "/" + road.name + road.extension, dir,
                               jobs.size() + 1));
    testing::internal::CaptureStderr();
    EXPECT_TRUE(RunJobs(jobs, delegate, recorder, 600));
    return testing::internal::GetCapturedStderr();
}

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

}  // namespace

// Language data that exists but cannot be loaded: every page's recognition
// fails. Each type's job goes on and converts the page, turned upright at its
// size, with the user's picture area, and standard error names the file and
// the page. Nothing is recognised, so this costs no recognition time.
TEST(OcrRoadsFailureTest, APageTheRecogniserFailsOnKeepsItsSizeAndPicture) {
    struct Kept {
        const char* road;
        const char* part;     // the package part, or empty for the file itself
        const char* picture;  // what shows the picture; empty: the type takes none
        const char* size;     // what shows the page's upright size; empty: none
    };
    const Kept kept[] = {
        {"pptx", "ppt/slides/slide1.xml", "r:embed=", ""},
        {"pptx", "ppt/presentation.xml", "", "<p:sldSz cx=\"7772400\" cy=\"10058400\""},
        {"xlsx-1", "", "", ""},
        {"xlsx-2", "", "", ""},
        {"csv-1", "", "", ""},
        {"csv-2", "", "", ""},
        {"rtf", "", "\\jpegblip", "\\paperw12240\\paperh15840"},
        {"doc", "", "\\jpegblip", "\\paperw12240\\paperh15840"},
        {"numbers", "index.xml", "sf:path=\"picture-0.jpeg\"", ""},
        {"key", "index.apxl", "sf:path=\"picture-0.jpeg\"", "<key:size sfa:w=\"612\" sfa:h=\"792\"/>"},
    };
    DataFolder data("/tmp/folvane-ocr-fails-XXXXXX");
    const std::string& dir = data.dir;
    ASSERT_FALSE(dir.empty());
    Shell("printf 'no language' > " + Quote(data.path + "/swe.traineddata"));

    // The sideways scan's page 2 needs the user's quarter turn and holds
    // the picture area.
    class AreaDelegate : public ConvertModule::Delegate {
    public:
        std::list<CGrid*> getGrids(int) override { return {m_area.get()}; }
        bool autoDetectTable(int, long) override { return false; }
        int getPageImageRotation(int page, int) override { return page == 2 ? 90 : 0; }

    private:
        std::unique_ptr<CGrid> m_area{ocrtest::PictureArea()};
    } delegate;
    ReportRecorder recorder;
    const std::string err = RunEveryRoad("sideways", {2}, dir, &delegate, recorder);
    for (const RecordedReport& r : recorder.Results()) EXPECT_EQ(r.type, ConvertModule::crtConverted) << r.index;
    EXPECT_EQ(Count(err, "sideways.pdf: page 2: text recognition failed"), std::size(kRoads)) << err;
    for (const Kept& k : kept) {
        SCOPED_TRACE(k.road);
        const Road* road = nullptr;
        for (const Road& r : kRoads)
            if (std::string(r.name) == k.road) road = &r;
        ASSERT_NE(road, nullptr);
        const std::string output = dir + "/" + road->name + road->extension;
        EXPECT_TRUE(testsupport::Exists(*road->extension ? output : output + "/Page1.csv"));
        std::string text;
        if (*k.part)
            Shell("unzip -p " + Quote(output) + " " + Quote(k.part), &text);
        else if (*road->extension)
            text = testsupport::ReadAll(output);
        if (*k.picture) {
            EXPECT_NE(text.find(k.picture), std::string::npos);
        }
        if (*k.size) {
            EXPECT_NE(text.find(k.size), std::string::npos);
        }
    }
}

// Without the language data every page would come out empty: the job of
// every road fails at its start with the message that names the package,
// before anything is written or recognised.
TEST(OcrRoadsFailureTest, MissingLanguageDataStopsEveryRoadAtItsStart) {
    DataFolder data("/tmp/folvane-ocr-nodata-XXXXXX");
    const std::string& dir = data.dir;
    ASSERT_FALSE(dir.empty());
    ReportRecorder recorder;
    const std::string err = RunEveryRoad("text", {1}, dir, nullptr, recorder);

    // No progress: not a page was read.
    for (const RecordedReport& r : recorder.Reports()) EXPECT_EQ(r.type, ConvertModule::crtFailed) << r.index;
    EXPECT_EQ(Count(err, "text.pdf: OCR language data for swe is not installed (package tesseract-ocr-swe)"),
              std::size(kRoads))
        << err;
    for (const Road& road : kRoads)
        EXPECT_FALSE(testsupport::Exists(dir + "/" + road.name + road.extension)) << road.name;
}

// A cancel raised once the first of two pages is written stops each road's
// job there and leaves nothing of it: neither the output nor its working
// files. The recogniser fails on every page, so this costs no recognition
// time.
TEST(OcrRoadsFailureTest, CancelAfterTheFirstPageRemovesWhatWasWritten) {
    DataFolder data("/tmp/folvane-ocr-cancel-XXXXXX");
    const std::string& dir = data.dir;
    ASSERT_FALSE(dir.empty());
    Shell("printf 'no language' > " + Quote(data.path + "/swe.traineddata"));
    ReportRecorder recorder;
    ConvertModule module;
    std::atomic<int> progress{0};
    // Raised on the worker, between the page's write and the check after it.
    recorder.m_onReport = [&](const RecordedReport& r) {
        if (r.type == ConvertModule::crtProgress && ++progress == 2) {
            std::lock_guard<std::mutex> lock(module.m_cancelMutex);
            module.m_bCancel = true;
        }
    };
    module.initModule(Utf8ToWide(kRoot + "/"), nullptr);
    testing::internal::CaptureStderr();
    size_t k = 0;
    for (const Road& road : kRoads) {
        progress = 0;
        module.pushTargets({RoadJob(road, "text", {1, 2}, "swe", dir + "/" + road.name + road.extension, dir, ++k)});
        if (!recorder.WaitForResults(k, std::chrono::seconds(120))) break;
    }
    testing::internal::GetCapturedStderr();
    const std::vector<RecordedReport> results = recorder.Results();
    ASSERT_EQ(results.size(), std::size(kRoads));
    for (size_t i = 0; i < results.size(); ++i) {
        const Road& road = kRoads[i];
        EXPECT_EQ(results[i].type, ConvertModule::crtCancelled) << road.name;
        EXPECT_FALSE(testsupport::Exists(dir + "/" + road.name + road.extension)) << road.name;
    }
    // Only the folder's own records stay: its owner and its journal of
    // placeholders.
    std::string left;
    Shell("ls -A " + Quote(WideToUtf8(GetTemporaryFolder())) + " | grep -vx -e .owner -e placeholders", &left);
    EXPECT_EQ(left, "");
}

#endif  // FOLVANE_OCR_OFFICE
