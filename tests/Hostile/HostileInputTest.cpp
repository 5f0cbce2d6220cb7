// The converter on hostile inputs: page trees that lie about their size,
// pages that cannot be drawn, pages that ask for huge work, and every file the
// fuzzer found. Each run must end in a clean success (output written) or a
// clean failure (nothing left behind) and leave no temporary folder.
//
// Whether such a file ends in bounded time and memory is a question for the
// release converter, which takes every file through every output type. The
// instrumented converter checks memory safety on the same roads: it takes the
// fast files whole and the slow-on-purpose ones in their reduced form (the
// same file with a tenth of the work, in the fixture folder's reduced/).

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include "Common/CommonFunction.h"
#include "PdfLib/Engine/MuInterface.h"
#include "tests/Support/TestSupport.h"

extern char** environ;

namespace {

using testsupport::Exists;
using testsupport::ReadAll;

const std::string kHostile = FOLVANE_HOSTILE_FIXTURES;
const std::string kFuzz = FOLVANE_FUZZ_FIXTURES;

// A release run that outgrows these is a fault, not a slow machine: the
// files convert in a few seconds and a few hundred megabytes. Time is
// judged by the processor time the run took, which a busy machine does not
// stretch; the wall-clock limit only ends a run that hangs.
const double kReleaseSecondsLimit = 200;
const double kReleaseCpuSecondsLimit = 20;
const long kReleaseMemoryLimitKb = 2L * 1024 * 1024;

class ScratchDir {
public:
    ScratchDir() {
        std::string pattern = "/tmp/folvane-hostile-XXXXXX";
        if (::mkdtemp(&pattern[0])) m_path = pattern;
    }
    ~ScratchDir() {
        if (!m_path.empty()) deletePathDir(Utf8ToWide(m_path));
    }
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

std::vector<std::string> Entries(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

double Now() {
    timespec ts;
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

struct ToolRun {
    int exitCode = -1;
    bool killed = false;  // outran the time limit
    long maxRssKb = 0;
    double seconds = 0;
    double cpuSeconds = 0;  // user and system
    std::string out;
    std::string err;
};

// Runs tool in folder with its own temporary folder tmp; a run still going
// after limit seconds is killed.
ToolRun RunTool(const std::string& tool, const std::string& folder, const std::string& tmp,
                const std::vector<std::string>& args, double limit) {
    ToolRun run;
    const std::string outPath = folder + "/.stdout", errPath = folder + "/.stderr";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::string(*e).compare(0, 7, "TMPDIR=") != 0) env.push_back(*e);
    env.push_back("TMPDIR=" + tmp);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(&e[0]);
    envp.push_back(nullptr);
    std::string program = tool;
    std::vector<std::string> copies = args;
    std::vector<char*> argv{&program[0]};
    for (std::string& arg : copies) argv.push_back(&arg[0]);
    argv.push_back(nullptr);
    pid_t pid = 0;
    const double start = Now();
    if (posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), envp.data()) == 0) {
        int status = 0;
        rusage usage{};
        for (;;) {
            const pid_t done = ::wait4(pid, &status, WNOHANG, &usage);
            if (done == pid || done < 0) break;
            if (!run.killed && Now() - start > limit) {
                ::kill(-pid, SIGKILL);
                run.killed = true;
            }
            ::usleep(5000);
        }
        if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
        run.maxRssKb = usage.ru_maxrss;
        run.cpuSeconds = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec +
                         usage.ru_stime.tv_usec / 1e6;
    }
    run.seconds = Now() - start;
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    run.out = ReadAll(outPath);
    run.err = ReadAll(errPath);
    ::unlink(outPath.c_str());
    ::unlink(errPath.c_str());
    return run;
}

enum EOutcome { kConverts, kFails, kEither };

// One output type as the command line asks for it.
struct OutputType {
    const char* name;  // for messages
    std::vector<std::string> args;
};

const std::vector<OutputType>& EveryType() {
    static const std::vector<OutputType> types = {
        {"docx", {"--type", "docx"}},
        {"doc", {"--type", "doc"}},
        {"rtf", {"--type", "rtf"}},
        {"txt", {"--type", "txt"}},
        {"pptx", {"--type", "pptx"}},
        {"xlsx", {"--type", "xlsx"}},
        {"xlsx (tables)", {"--type", "xlsx", "--detect-method", "1"}},
        {"csv", {"--type", "csv"}},
        {"csv (tables)", {"--type", "csv", "--detect-method", "1"}},
        {"png", {"--type", "png"}},
        {"jpeg", {"--type", "jpeg"}},
        {"gif", {"--type", "gif"}},
        {"bmp", {"--type", "bmp"}},
        {"tiff", {"--type", "tiff"}},
        {"pages", {"--type", "pages"}},
        {"numbers", {"--type", "numbers"}},
        {"key", {"--type", "key"}},
    };
    return types;
}

bool IsImageType(const OutputType& type) {
    for (const char* image : {"png", "jpeg", "gif", "bmp", "tiff"})
        if (type.args[1] == image) return true;
    return false;
}

// Converts source to type in a fresh folder with tool and checks the
// clean-result rules: exit 0 with one output, or exit 1 with none, and an
// empty temporary folder either way. Returns the run; output receives the
// path of what was written (empty when nothing was).
ToolRun ConvertClean(const std::string& tool, const std::string& source, const OutputType& type, EOutcome expected,
                     const ScratchDir& dir, std::string& output, double limit = 1e9) {
    const std::string tmp = dir.path() + "/tmp";
    ::mkdir(tmp.c_str(), 0700);
    EXPECT_TRUE(copyFile(Utf8ToWide(source), Utf8ToWide(dir.path() + "/in.pdf")));
    std::vector<std::string> args = type.args;
    args.push_back("in.pdf");
    ToolRun run = RunTool(tool, dir.path(), tmp, args, limit);
    const std::string context = source + " as " + type.name + "\n" + run.out + run.err;
    EXPECT_FALSE(run.killed) << "still running after " << limit << " s: " << context;
    // Exit 0 or 1 only: a crash, a sanitizer report or a signal is neither.
    EXPECT_TRUE(run.exitCode == 0 || run.exitCode == 1) << run.exitCode << " " << context;
    if (expected == kConverts) EXPECT_EQ(run.exitCode, 0) << context;
    if (expected == kFails) EXPECT_EQ(run.exitCode, 1) << context;
    std::vector<std::string> written;
    for (const std::string& name : Entries(dir.path()))
        if (name != "in.pdf" && name != "tmp") written.push_back(name);
    output.clear();
    if (run.exitCode == 0) {
        EXPECT_NE(run.out.find("converted: "), std::string::npos) << context;
        EXPECT_EQ(written.size(), 1u) << context;
        if (written.size() == 1) output = dir.path() + "/" + written[0];
        // Folder outputs hold at least one file.
        struct stat st;
        if (!output.empty() && ::stat(output.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            EXPECT_FALSE(Entries(output).empty()) << context;
    } else {
        EXPECT_TRUE(written.empty()) << "left behind: " << (written.empty() ? "" : written[0]) << "\n" << context;
    }
    EXPECT_TRUE(Entries(tmp).empty()) << context;
    return run;
}

// What a hostile file must give; by default any clean result, in any type.
struct HostileCase {
    const char* file;
    EOutcome asWord;
    EOutcome asImages;
    const char* message;  // a line the Word and image runs print, or null
};

const HostileCase kCases[] = {
    // The tree claims far more pages than there are objects: the count is
    // bounded and the first missing page named; no type converts the rest.
    {"count-billion.pdf", kFails, kFails, "page 2 could not be read"},
    {"count-int-max.pdf", kFails, kFails, "page 2 could not be read"},
    {"count-negative.pdf", kFails, kFails, "(it is damaged and cannot be read as a PDF)"},
    // Pages that cannot be drawn: no type reports success for nothing.
    {"zero-width-image.pdf", kFails, kFails, "page 1 could not be read"},
    {"tree-cycle.pdf", kFails, kFails, "page 1 could not be read"},
    {"huge-image.pdf", kFails, kFails, "page 1 could not be read"},
    {"user-unit-zero.pdf", kEither, kFails, "page 1 could not be read"},
    // Pages that ask for huge work finish.
    {"long-path.pdf", kConverts, kConverts, "converted: "},
    {"many-runs.pdf", kConverts, kEither, "converted: "},
    {"stair-rows.pdf", kConverts, kEither, "converted: "},
    {"huge-page.pdf", kEither, kConverts, nullptr},
    // A line of 20,000 glyphs; a page 10^8 points square whose gaps would be
    // millions of blank paragraphs; fifty pages 200,000 points square.
    {"long-line.pdf", kConverts, kConverts, "converted: "},
    // A line of 50,000 glyphs cut into some 10,000 cells of one row.
    {"cut-line.pdf", kConverts, kConverts, "converted: "},
    {"tall-page.pdf", kConverts, kConverts, "converted: "},
    {"huge-boxes.pdf", kConverts, kConverts, "converted: "},
    // One line of 100,000 words running off the page, and the same words
    // stacked at one point: every word a style and a run of its page.
    {"many-words.pdf", kConverts, kConverts, "converted: "},
    {"many-words-stacked.pdf", kConverts, kConverts, "converted: "},
};

EOutcome Expected(const HostileCase& c, const OutputType& type) {
    if (type.args[1] == "docx") return c.asWord;
    if (IsImageType(type)) return c.asImages;
    return kEither;
}

std::string FileCaseName(const char* file) {
    std::string name;
    bool upper = true;
    for (const char* p = file; *p && *p != '.'; ++p) {
        if (!std::isalnum(static_cast<unsigned char>(*p))) {
            upper = true;
            continue;
        }
        name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(*p))) : *p;
        upper = false;
    }
    return name;
}

// The reduced form of a slow-on-purpose fixture where there is one.
std::string ForSanitizers(const std::string& folder, const std::string& file) {
    const std::string reduced = folder + "/reduced/" + file;
    return Exists(reduced) ? reduced : folder + "/" + file;
}

const OutputType& TypeNamed(const char* name) {
    for (const OutputType& type : EveryType())
        if (std::string(type.name) == name) return type;
    return EveryType().front();
}

// Every hostile file through every output type with the release converter:
// a clean result in bounded time and memory.
void ConvertInEveryType(const std::string& source, const HostileCase* c) {
    for (const OutputType& type : EveryType()) {
        ScratchDir dir;
        std::string output;
        const ToolRun run = ConvertClean(FOLVANE_RELEASE_CONVERT_TOOL, source, type,
                                         c ? Expected(*c, type) : kEither, dir, output, kReleaseSecondsLimit);
        EXPECT_LE(run.maxRssKb, kReleaseMemoryLimitKb) << source << " as " << type.name;
        EXPECT_LE(run.cpuSeconds, kReleaseCpuSecondsLimit) << source << " as " << type.name;
        std::printf("%-36s %-14s exit %d %6.2f s %6.2f s cpu %7ld MB\n", source.substr(source.rfind('/') + 1).c_str(),
                    type.name, run.exitCode, run.seconds, run.cpuSeconds, run.maxRssKb / 1024);
    }
}

class HostileInputTest : public ::testing::TestWithParam<HostileCase> {};

// The instrumented converter, as Word and as page images.
TEST_P(HostileInputTest, EndsCleanly) {
    const HostileCase& c = GetParam();
    for (const char* typeName : {"docx", "png"}) {
        const OutputType& type = TypeNamed(typeName);
        // A huge page image is a question of size, not of memory safety:
        // the release run below checks its cap.
        if (std::string(c.file) == "huge-page.pdf" && IsImageType(type)) continue;
        ScratchDir dir;
        std::string output;
        const std::string source = ForSanitizers(kHostile, c.file);
        const ToolRun run = ConvertClean(FOLVANE_CONVERT_TOOL, source, type, Expected(c, type), dir, output);
        if (c.message && Expected(c, type) != kEither)
            EXPECT_NE((run.out + run.err).find(c.message), std::string::npos) << type.name << run.out << run.err;
    }
}

TEST_P(HostileInputTest, EndsInBoundedTimeInEveryType) {
    ConvertInEveryType(kHostile + "/" + GetParam().file, &GetParam());
}

std::string CaseName(const ::testing::TestParamInfo<HostileCase>& info) { return FileCaseName(info.param.file); }

INSTANTIATE_TEST_SUITE_P(Fixtures, HostileInputTest, ::testing::ValuesIn(kCases), CaseName);

// The page image of a huge page is capped like the capture raster.
TEST(HostilePageImageTest, HugePageImageIsCapped) {
    ScratchDir dir;
    std::string output;
    const ToolRun run = ConvertClean(FOLVANE_RELEASE_CONVERT_TOOL, kHostile + "/huge-page.pdf", TypeNamed("png"),
                                     kConverts, dir, output, kReleaseSecondsLimit);
    EXPECT_NE(run.err.find("it is drawn at"), std::string::npos) << run.err;
    const std::string png = ReadAll(output + "/1.png");
    ASSERT_GE(png.size(), 24u);
    auto be32 = [&](size_t at) {
        return (static_cast<unsigned long>(static_cast<unsigned char>(png[at])) << 24) |
               (static_cast<unsigned long>(static_cast<unsigned char>(png[at + 1])) << 16) |
               (static_cast<unsigned long>(static_cast<unsigned char>(png[at + 2])) << 8) |
               static_cast<unsigned long>(static_cast<unsigned char>(png[at + 3]));
    };
    const unsigned long width = be32(16), height = be32(20);
    EXPECT_LE(static_cast<double>(width) * height, 64.0e6 * 1.001);
    EXPECT_GT(static_cast<double>(width) * height, 60.0e6);  // lowered only as far as needed
}

// The words w0 w1 ... of a package's part in the order written: the text
// between its tags, split at blanks.
std::vector<std::string> PartWords(const std::string& package, const std::string& part) {
    std::string xml;
    testsupport::Shell("unzip -p " + testsupport::Quote(package) + " " + testsupport::Quote(part), &xml);
    std::string text;
    bool inTag = false;
    for (char c : xml) {
        if (c == '<' || c == '>') {
            inTag = c == '<';
            text += ' ';
        } else if (!inTag) {
            text += c;
        }
    }
    std::vector<std::string> words;
    for (const std::string& word : testsupport::Words(text)) {
        if (word.size() >= 2 && word[0] == 'w' &&
            std::all_of(word.begin() + 1, word.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
            words.push_back(word);
    }
    return words;
}

// A page of one line of thousands of words goes on to its part while it is
// written; the part still holds every word once, in order, and is whole XML.
TEST(HostileLongLineTest, PackagesKeepEveryWordOfALongLineInOrder) {
    struct Road {
        const char* type;
        const char* part;
    };
    const Road roads[] = {{"docx", "word/document.xml"}, {"pptx", "ppt/slides/slide1.xml"}, {"numbers", "index.xml"}};
    std::vector<std::string> expected;
    for (int i = 0; i < 3000; ++i) expected.push_back("w" + std::to_string(i));
    for (const char* file : {"reduced/many-words.pdf", "reduced/many-words-stacked.pdf"}) {
        for (const Road& road : roads) {
            ScratchDir dir;
            std::string output;
            ConvertClean(FOLVANE_CONVERT_TOOL, kHostile + "/" + file, TypeNamed(road.type), kConverts, dir, output);
            ASSERT_FALSE(output.empty()) << file << " as " << road.type;
            EXPECT_EQ(PartWords(output, road.part), expected) << file << " as " << road.type;
            int status = -1;
            const std::string lint = testsupport::Run(
                "unzip -p " + testsupport::Quote(output) + " " + road.part + " | xmllint --noout --huge -", status);
            EXPECT_EQ(status, 0) << file << " as " << road.type << ": " << lint;
        }
    }
}

// A page count the file cannot hold is not believed: it is bounded by the
// file's objects, and reading past the real pages fails page by page.
TEST(HostileOpenTest, PageCountIsBoundedByTheFilesObjects) {
    for (const char* file : {"count-billion.pdf", "count-int-max.pdf"}) {
        CMuInterface engine(false);
        const long count = engine.Open(Utf8ToWide(kHostile + "/" + file), "", "");
        EXPECT_GE(count, 1) << file;
        EXPECT_LE(count, 10) << file;
        engine.setType(nsPDFData::ftDocx, nsPDFData::woFlow);
        EXPECT_NE(engine.Read(1, true), nullptr) << file;
        EXPECT_EQ(engine.Read(2, true), nullptr) << file;
    }
    // A negative count is a damaged tree, not a library failure.
    const std::wstring negative = Utf8ToWide(kHostile + "/count-negative.pdf");
    CMuInterface engine(false);
    EXPECT_EQ(CMuInterface::kDamagedFile, engine.Open(negative, "", ""));
    EXPECT_EQ(CMuInterface::kDamagedFile, engine.TryPassword(negative, "", ""));
}

// Every file the fuzzer found: reduced, instrumented, as Word and as page
// images; whole, released, as every type.
std::vector<std::string> FuzzFixtures() {
    std::vector<std::string> files;
    for (const std::string& name : Entries(kFuzz))
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".pdf") == 0) files.push_back(name);
    return files;
}

class FuzzRegressionTest : public ::testing::TestWithParam<std::string> {};

TEST_P(FuzzRegressionTest, EndsCleanly) {
    for (const char* type : {"docx", "png"}) {
        ScratchDir dir;
        std::string output;
        ConvertClean(FOLVANE_CONVERT_TOOL, ForSanitizers(kFuzz, GetParam()), TypeNamed(type), kEither, dir, output);
    }
}

TEST_P(FuzzRegressionTest, EndsInBoundedTimeInEveryType) { ConvertInEveryType(kFuzz + "/" + GetParam(), nullptr); }

std::string FuzzName(const ::testing::TestParamInfo<std::string>& info) { return FileCaseName(info.param.c_str()); }

INSTANTIATE_TEST_SUITE_P(Found, FuzzRegressionTest, ::testing::ValuesIn(FuzzFixtures()), FuzzName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(FuzzRegressionTest);

// The reduced forms are what their names say: the same roads on less work.
TEST(ReducedFixtureTest, EveryReducedFormHasItsWholeFile) {
    for (const std::string& folder : {kHostile, kFuzz})
        for (const std::string& name : Entries(folder + "/reduced")) {
            EXPECT_TRUE(Exists(folder + "/" + name)) << name;
            EXPECT_LT(ReadAll(folder + "/reduced/" + name).size(), ReadAll(folder + "/" + name).size()) << name;
        }
}

}  // namespace
