// Scans through the recognition road of PowerPoint, Excel and CSV (both
// detection methods), RTF, Word 97-2004, Numbers and Keynote, the driver
// lending the user's table grid as the window does. Every document is opened
// in its reader (LibreOffice, in one run for all office documents; Python's
// CSV reader for CSV files; libetonyek for Numbers and Keynote): the scans'
// words must read back, and the ruled page must come back as a 3 x 3 table
// holding its words in their cells.
// Recognition is slow under the sanitizers, so every job runs once and serves
// every check.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <list>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Convert/ConvertModule.h"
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
    EFileType type;
    int method;             // the spreadsheets' detection method
    const char* extension;  // empty: a folder of CSV files, one per page
    const char* tableKind;  // how table_rows.py reads the document
    const char* office;     // the LibreOffice application that opens it, if any
};

const Road kRoads[] = {
    {"pptx", ftPptx, 0, ".pptx", "pptx", "Impress"},
    {"xlsx-1", ftXlsx, 1, ".xlsx", "xlsx", "Calc"},
    {"xlsx-2", ftXlsx, 2, ".xlsx", "xlsx", "Calc"},
    {"csv-1", ftCsv, 1, "", "csv", nullptr},
    {"csv-2", ftCsv, 2, "", "csv", nullptr},
    {"rtf", ftRtf, 0, ".rtf", "rtf", "Writer"},
    {"doc", ftDoc, 0, ".doc", "rtf", "Writer"},
    {"numbers", ftNumbers, 0, ".numbers", "numbers", nullptr},
    {"key", ftKeynote, 0, ".key", "key", nullptr},
};

// A new file's Numbers choices: a sheet per page, with text boxes and
// pictures.
const NumbersOption kNewFileNumbers{true, 1, true, false};

}  // namespace

#ifdef FOLVANE_OCR_OFFICE  // the LibreOffice test, labelled "office"

namespace {

struct Scan {
    const char* name;
    const char* language;
    std::vector<int> pages;  // English text, two columns, the ruled table
};

const Scan kScans[] = {{"scans", "eng", {1, 3, 5}}, {"german", "deu", {1}}};
// The ruled table is the third page of the scans' jobs.
const int kTablePosition = 3;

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
                ConvertModule::TargetObj job;
                job.filePathName = Utf8ToWide(ocrtest::Fixture(std::string(scan.name) + ".pdf"));
                job.destFilePathName = Utf8ToWide(Output(road, scan));
                job.destDirectory = Utf8ToWide(s_dir);
                job.pages = scan.pages;
                job.destType = road.type;
                job.excelOption.m_detectMethod = road.method;
                job.numbersOption = kNewFileNumbers;
                job.useOCR = true;
                job.ocrLanguageCode = scan.language;
                job.index = static_cast<unsigned>(jobs.size() + 1);
                jobs.push_back(job);
            }
        }
        {
            ConvertModule module;
            module.initModule(Utf8ToWide(kRoot + "/"), &delegate);
            module.pushTargets(jobs);
            ASSERT_TRUE(recorder.WaitForResults(jobs.size(), std::chrono::seconds(1500)));
        }
        for (const RecordedReport& r : recorder.Results()) s_results.push_back(r.type);

        // One LibreOffice run opens every office document. They need three
        // applications, so no import filter is forced on them; the printed
        // file's creator shows that LibreOffice took each for what it is.
        const std::string office = s_dir + "/office";
        ::mkdir(office.c_str(), 0700);
        std::vector<std::string> documents;
        for (const Road& road : kRoads)
            if (road.office)
                for (const Scan& scan : kScans) documents.push_back(Output(road, scan));
        testsupport::ConvertInOffice(documents, "", "pdf", office, office + "/printed");
    }
    static void TearDownTestSuite() { Shell("rm -rf " + Quote(s_dir)); }

    static std::string Stem(const Road& road, const Scan& scan) { return std::string(road.name) + "-" + scan.name; }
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
        std::string file = Output(road, kScans[0]);
        if (!*road.extension) file += "/Page" + std::to_string(kTablePosition) + ".csv";
        return Rows(road.tableKind, file);
    }

    static std::string s_dir;
    static std::vector<int> s_results;
};

std::string OcrRoadsTest::s_dir;
std::vector<int> OcrRoadsTest::s_results;

}  // namespace

TEST_F(OcrRoadsTest, EveryTypeReadsBackTheScannedWordsAndTheGridAsATable) {
    ASSERT_EQ(s_results.size(), std::size(kRoads) * std::size(kScans));
    size_t job = 0;
    for (const Road& road : kRoads) {
        SCOPED_TRACE(road.name);
        for (const Scan& scan : kScans) {
            EXPECT_EQ(s_results[job++], ConvertModule::crtConverted) << scan.name;
            std::vector<std::string> source;
            for (int page : scan.pages)
                for (const ocrtest::SourceWord& w : ocrtest::SourceWords(scan.name, page)) source.push_back(w.text);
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
    char pattern[] = "/tmp/folvane-ocr-fails-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    const std::string data = dir + "/tessdata";
    ::mkdir(data.c_str(), 0700);
    Shell("printf 'no language' > " + Quote(data + "/swe.traineddata"));
    const char* saved = std::getenv("TESSDATA_PREFIX");
    const std::string keep = saved ? saved : "";
    setenv("TESSDATA_PREFIX", data.c_str(), 1);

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
    std::vector<ConvertModule::TargetObj> jobs;
    for (const Road& road : kRoads) {
        ConvertModule::TargetObj job;
        job.filePathName = Utf8ToWide(ocrtest::Fixture("sideways.pdf"));
        job.destFilePathName = Utf8ToWide(dir + "/" + road.name + road.extension);
        job.destDirectory = Utf8ToWide(dir);
        job.pages = {2};
        job.destType = road.type;
        job.excelOption.m_detectMethod = road.method;
        job.numbersOption = kNewFileNumbers;
        job.useOCR = true;
        job.ocrLanguageCode = "swe";
        job.index = static_cast<unsigned>(jobs.size() + 1);
        jobs.push_back(job);
    }
    testing::internal::CaptureStderr();
    {
        ConvertModule module;
        module.initModule(Utf8ToWide(kRoot + "/"), &delegate);
        module.pushTargets(jobs);
        EXPECT_TRUE(recorder.WaitForResults(jobs.size(), std::chrono::seconds(600)));
    }
    const std::string err = testing::internal::GetCapturedStderr();
    if (saved)
        setenv("TESSDATA_PREFIX", keep.c_str(), 1);
    else
        unsetenv("TESSDATA_PREFIX");

    for (const RecordedReport& r : recorder.Results()) EXPECT_EQ(r.type, ConvertModule::crtConverted) << r.index;
    size_t failures = 0;
    for (size_t at = err.find("sideways.pdf: page 2: text recognition failed"); at != std::string::npos;
         at = err.find("sideways.pdf: page 2: text recognition failed", at + 1))
        ++failures;
    EXPECT_EQ(failures, jobs.size()) << err;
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
    Shell("rm -rf " + Quote(dir));
}

#endif  // FOLVANE_OCR_OFFICE
