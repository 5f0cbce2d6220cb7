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
#include <cstdio>
#include <cstring>
#include <functional>
#include <utility>
#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" {
#include <mupdf/fitz.h>
}

#include "Common/CommonFunction.h"
#include "Convert/WriterRoad.h"
#include "PdfLib/Engine/MuInterface.h"
#include "Platform/RenderPage.h"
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

// Starts tool in folder with its own temporary folder tmp, its standard
// output and error into the files named (or /dev/null), in a session of its
// own. Returns the process, or 0 when it could not be started.
pid_t SpawnTool(const std::string& tool, const std::string& folder, const std::string& tmp,
                const std::vector<std::string>& args, const std::string& outPath, const std::string& errPath) {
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
    if (posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), envp.data()) != 0) pid = 0;
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    return pid;
}

// Runs tool in folder with its own temporary folder tmp; a run still going
// after limit seconds is killed.
ToolRun RunTool(const std::string& tool, const std::string& folder, const std::string& tmp,
                const std::vector<std::string>& args, double limit) {
    ToolRun run;
    const std::string outPath = folder + "/.stdout", errPath = folder + "/.stderr";
    const double start = Now();
    if (const pid_t pid = SpawnTool(tool, folder, tmp, args, outPath, errPath)) {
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
    {"tree-cycle.pdf", kFails, kFails, "page 1 could not be read"},
    // An image the library cannot load, an image object or an inline image,
    // is left out; its page stays.
    {"huge-image.pdf", kConverts, kConverts, "converted: "},
    {"zero-width-image.pdf", kConverts, kConverts, "converted: "},
    // Copies cut short: the page tree lists pages whose objects the file
    // lacks; the job fails before any page is converted, naming them. A page
    // gone from the middle is named alone.
    {"cut-quarter.pdf", kFails, kFails, "pages 6\u201320 are damaged: their content is missing from the file"},
    {"cut-half.pdf", kFails, kFails, "pages 12\u201320 are damaged: their content is missing from the file"},
    {"cut-seven-tenths.pdf", kFails, kFails, "pages 17\u201320 are damaged: their content is missing from the file"},
    {"page-hole.pdf", kFails, kFails, "page 6 is damaged: its content is missing from the file"},
    // Images the library cannot load or decode, beside readable words.
    {"image-jpx-garbage.pdf", kConverts, kConverts, "converted: "},
    {"image-width-zero.pdf", kConverts, kConverts, "converted: "},
    {"image-tall-strip.pdf", kConverts, kConverts, "converted: "},
    {"image-ccitt-columns.pdf", kConverts, kConverts, "converted: "},
    {"image-depth-seven.pdf", kConverts, kConverts, "converted: "},
    // A hundred forms nested: past the library's error stack.
    {"form-chain-100.pdf", kConverts, kConverts, "converted: "},
    {"ocmd.pdf", kConverts, kConverts, "converted: "},
    // A broken page tree or trailer is a damaged file, in the same words as
    // a cut-off one.
    {"no-page-tree.pdf", kFails, kFails, "(it is damaged and cannot be read as a PDF)"},
    {"broken-trailer.pdf", kFails, kFails, "(it is damaged and cannot be read as a PDF)"},
    {"negative-count.pdf", kFails, kFails, "(it is damaged and cannot be read as a PDF)"},
    // Pages whose image is white but for a pixel of a colour next to white
    // (GIF once refused them), a blank page, and fifty pages with one such.
    {"faint-blue.pdf", kConverts, kConverts, "converted: "},
    {"faint-red.pdf", kConverts, kConverts, "converted: "},
    {"faint-huge-page.pdf", kConverts, kConverts, "converted: "},
    {"blank-page.pdf", kConverts, kConverts, "converted: "},
    {"faint-page-of-fifty.pdf", kConverts, kConverts, "converted: "},
    // A line of 40,000 characters, longer than a spreadsheet cell holds, and
    // one of exactly as many as it holds.
    {"long-cell.pdf", kConverts, kConverts, "converted: "},
    {"full-cell.pdf", kConverts, kConverts, "converted: "},
    // A UserUnit that is no size (0, -1, a name, 10^12) means 1.
    {"user-unit-zero.pdf", kConverts, kConverts, "converted: "},
    {"user-units.pdf", kConverts, kConverts, "converted: "},
    // Pages that ask for huge work finish.
    {"long-path.pdf", kConverts, kConverts, "converted: "},
    // A path of 100,000 random segments: drawn coarser, never dropped.
    {"random-path.pdf", kConverts, kConverts, "converted: "},
    // A fill whose edges cross a hundred million times: drawn at a coarse
    // raster from the page's reserve, not left out.
    {"random-fill.pdf", kConverts, kConverts, "converted: "},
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
    // Pages 10^8 points square with words in letters of 4 x 10^6 points: in
    // points, and in 1000 units of 10^5 points.
    {"huge-words.pdf", kConverts, kConverts, "converted: "},
    {"unit-huge.pdf", kConverts, kConverts, "converted: "},
    // One line of 100,000 words running off the page, and the same words
    // stacked at one point: every word a style and a run of its page.
    {"many-words.pdf", kConverts, kConverts, "converted: "},
    {"many-words-stacked.pdf", kConverts, kConverts, "converted: "},
    // A grid of 3,000 scribbles, meshes of 20,000 Coons patches and of 60,000
    // triangles, and a Type 3 glyph of 30,000 segments at 115 sizes: drawn
    // within the page's budget, coarser where heavy, nothing left out.
    {"scribble-grid.pdf", kConverts, kConverts, "converted: "},
    {"coons-mesh.pdf", kConverts, kConverts, "converted: "},
    {"triangle-mesh.pdf", kConverts, kConverts, "converted: "},
    {"heavy-glyph.pdf", kConverts, kConverts, "converted: "},
    // The same glyph stroked and clipped to, and an image tiled 155 million
    // times (a step of a twentieth of a point over most of the page).
    {"heavy-glyph-stroke.pdf", kConverts, kConverts, "converted: "},
    {"heavy-glyph-clip.pdf", kConverts, kConverts, "converted: "},
    // A Type 3 glyph whose fill is a random walk of 30,000 steps, at 115
    // sizes: its edges cross millions of times, which no raster of the
    // library's makes cheaper; drawn by our own scan conversion.
    {"walk-glyph.pdf", kConverts, kConverts, "converted: "},
    {"tiled-image.pdf", kConverts, kConverts, "converted: "},
    // A light Type 3 glyph whose spikes reach two thousand ems past its box
    // (and past the range of a device coordinate), at twelve sizes, and a
    // heavy one too large for the library to keep, twelve times: drawn over
    // the page only, and each time weighed.
    {"far-glyph.pdf", kConverts, kConverts, "converted: "},
    {"farthest-glyph.pdf", kConverts, kConverts, "converted: "},
    {"big-glyph.pdf", kConverts, kConverts, "converted: "},
    // Pages of 200,000 images (one image object, and inline images) and of
    // 40,000 stroked rectangles: read in time linear in their count.
    {"many-images.pdf", kConverts, kConverts, "converted: "},
    {"many-inline-images.pdf", kConverts, kConverts, "converted: "},
    {"many-rects.pdf", kConverts, kConverts, "converted: "},
    // Forms that draw the next one twice, 24 deep (16.7 million lines), and
    // ten times, six deep (a million words): cut at the bound of a page's
    // drawing calls, after the page's own line of text, and said so.
    {"fan-out-lines.pdf", kConverts, kConverts, "converted: "},
    {"fan-out-words.pdf", kConverts, kConverts, "converted: "},
    // An inline mask of 40,000 x 40,000 pixels: kept compressed, as the same
    // image object is.
    {"inline-mask.pdf", kConverts, kConverts, "converted: "},
    // Diagonals of one-word labels: a sheet from text positions of 4,600 x
    // 4,600 positions and one of 17,000 x 17,000, past a sheet's columns.
    {"word-diagonal.pdf", kConverts, kConverts, "converted: "},
    {"word-diagonal-wide.pdf", kConverts, kConverts, "converted: "},
    // Visibility expressions nested at the depth bound and past it, and past
    // what the library's parser takes: hidden, the page kept.
    {"ocmd-deep.pdf", kConverts, kConverts, "too deep to evaluate, was hidden"},
    // A tiling pattern that paints with itself, a glyph that draws a form
    // that fills with a pattern that shows the glyph, and a glyph that shows
    // itself, each on page 2 of 3: cut at the nesting bound, every page kept.
    {"pattern-self.pdf", kConverts, kConverts, "patterns nested more than 32 deep were left out"},
    {"glyph-cycle.pdf", kConverts, kConverts, "patterns nested more than 32 deep were left out"},
    {"glyph-self.pdf", kConverts, kConverts, "converted: "},
    // Pages 14,400 points long and 200 or 792 wide.
    {"long-strip.pdf", kConverts, kConverts, "converted: "},
    {"long-banner.pdf", kConverts, kConverts, "converted: "},
    {"long-column.pdf", kConverts, kConverts, "converted: "},
    // Files readers open: pages in the clear, the empty password, page
    // trees with broken references; and one locked beyond the library.
    {"encrypted-attachments.pdf", kConverts, kConverts, "converted: "},
    {"empty-password.pdf", kConverts, kConverts, "converted: "},
    {"tree-wrong-kid.pdf", kConverts, kConverts, "converted: "},
    {"tree-wrong-kids.pdf", kConverts, kConverts, "converted: "},
    {"encrypted-pubsec.pdf", kFails, kFails, "it is locked with an encryption the PDF library cannot open"},
    // A page whose content, a few kilobytes compressed twice over, decodes
    // to four gigabytes of path segments, and one of a gigabyte of q: read
    // up to their bounds, the page after them whole.
    {"content-bomb.pdf", kConverts, kConverts, "the page may decode to was left out"},
    {"save-bomb.pdf", kConverts, kConverts, "saves the graphics state more than 100000 deep was left out"},
};

// Whether the release sweep takes file through every type.
bool InTheSweep(const std::string& file) {
    for (const HostileCase& c : kCases)
        if (file == c.file) return true;
    return false;
}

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
// check, when given, looks at each run and what it wrote.
void ConvertInEveryType(
    const std::string& source, const HostileCase* c,
    const std::function<void(const OutputType&, const ToolRun&, const std::string&)>& check = nullptr) {
    for (const OutputType& type : EveryType()) {
        ScratchDir dir;
        std::string output;
        const ToolRun run = ConvertClean(FOLVANE_RELEASE_CONVERT_TOOL, source, type,
                                         c ? Expected(*c, type) : kEither, dir, output, kReleaseSecondsLimit);
        EXPECT_LE(run.maxRssKb, kReleaseMemoryLimitKb) << source << " as " << type.name;
        EXPECT_LE(run.cpuSeconds, kReleaseCpuSecondsLimit) << source << " as " << type.name;
        if (check) check(type, run, output);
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
        if ((std::string(c.file) == "huge-page.pdf" || std::string(c.file) == "unit-huge.pdf") && IsImageType(type))
            continue;
        ScratchDir dir;
        std::string output;
        const std::string source = ForSanitizers(kHostile, c.file);
        const ToolRun run = ConvertClean(FOLVANE_CONVERT_TOOL, source, type, Expected(c, type), dir, output);
        if (c.message && Expected(c, type) != kEither)
            EXPECT_NE((run.out + run.err).find(c.message), std::string::npos) << type.name << run.out << run.err;
    }
}

using RunCheck = std::function<void(const OutputType&, const ToolRun&, const std::string&)>;

// What the release runs of a file show beyond a clean end (null for most
// files): one conversion serves both questions.
RunCheck ChecksOfTheRuns(const std::string& file);

TEST_P(HostileInputTest, EndsInBoundedTimeInEveryType) {
    ConvertInEveryType(kHostile + "/" + GetParam().file, &GetParam(), ChecksOfTheRuns(GetParam().file));
}

std::string CaseName(const ::testing::TestParamInfo<HostileCase>& info) { return FileCaseName(info.param.file); }

INSTANTIATE_TEST_SUITE_P(Fixtures, HostileInputTest, ::testing::ValuesIn(kCases), CaseName);

// The page image of a huge page is capped like the capture raster (a check
// of the huge page's PNG run in the release sweep).
void ExpectHugePageImageCapped(const ToolRun& run, const std::string& output) {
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

// The width and height an image file's header states, read from the bytes
// (ImageMagick's policy refuses pictures this long); 0 x 0 when they are not
// found.
std::pair<long, long> ImageFileSize(const std::string& path) {
    const std::string b = ReadAll(path);
    auto at = [&](size_t i) { return i < b.size() ? static_cast<unsigned long>(static_cast<unsigned char>(b[i])) : 0ul; };
    auto be = [&](size_t i, int n) { unsigned long v = 0; for (int k = 0; k < n; ++k) v = v << 8 | at(i + k); return v; };
    auto le = [&](size_t i, int n) { unsigned long v = 0; for (int k = n - 1; k >= 0; --k) v = v << 8 | at(i + k); return v; };
    if (b.compare(0, 4, "\x89PNG") == 0) return {be(16, 4), be(20, 4)};
    if (b.compare(0, 3, "GIF") == 0) return {le(6, 2), le(8, 2)};
    if (b.compare(0, 2, "BM") == 0) {
        const long height = static_cast<int32_t>(le(22, 4));
        return {static_cast<long>(le(18, 4)), height < 0 ? -height : height};
    }
    if (b.compare(0, 2, "II") == 0) {  // little-endian TIFF: the first directory's width and length
        const size_t dir = le(4, 4);
        long width = 0, height = 0;
        for (unsigned long e = 0, n = le(dir, 2); e < n; ++e) {
            const size_t entry = dir + 2 + e * 12;
            const unsigned long tag = le(entry, 2), kind = le(entry + 2, 2);
            const long value = static_cast<long>(kind == 3 ? le(entry + 8, 2) : le(entry + 8, 4));
            if (tag == 256) width = value;
            if (tag == 257) height = value;
        }
        return {width, height};
    }
    if (at(0) == 0xFF && at(1) == 0xD8) {  // JPEG: the frame header
        for (size_t i = 2; i + 9 < b.size();) {
            if (at(i) != 0xFF) return {0, 0};
            const unsigned long marker = at(i + 1);
            if (marker >= 0xC0 && marker <= 0xC2) return {be(i + 7, 2), be(i + 5, 2)};
            i += 2 + be(i + 2, 2);
        }
    }
    return {0, 0};
}

// Pages as long as a PDF page can be (14,400 points) one way and short the
// other: each is drawn at the asked resolution while both its sides fit in
// every image file (65,500 pixels, JPEG's limit) and its area in the pixel
// budget; past either it is drawn at the resolution that keeps both, and
// standard error states once the size drawn. The longest goes through every
// image type. Once, a 14,400 x 200 page failed at 150 dpi and above, and a
// 14,400 x 792 one at 300 dpi failed after saying the size it would draw.
TEST(HostilePageImageTest, LongPagesAreDrawnWithEverySideWithinTheLimit) {
    const struct {
        const char* file;
        const char* dpi;
        long width, height;  // as drawn
        const char* said;    // the size stated, or null when drawn as asked
        bool everyType;
    } cases[] = {
        {"long-strip.pdf", "150", 30000, 417, nullptr, false},
        {"long-strip.pdf", "300", 60000, 833, nullptr, false},
        {"long-strip.pdf", "600", 65500, 910, "(65500 x 910 pixels)", true},
        {"long-banner.pdf", "150", 30000, 1650, nullptr, false},
        {"long-banner.pdf", "300", 34112, 1876, "(34112 x 1876 pixels)", false},
        {"long-column.pdf", "600", 910, 65500, "(910 x 65500 pixels)", false},
    };
    for (const auto& c : cases) {
        for (const OutputType& type : EveryType()) {
            if (!IsImageType(type) || (!c.everyType && type.args[1] != "png")) continue;
            const std::string context = std::string(c.file) + " at " + c.dpi + " dpi as " + type.name;
            const OutputType asked{type.name, {"--type", type.args[1], "--dpi", c.dpi}};
            ScratchDir dir;
            std::string output;
            const ToolRun run = ConvertClean(FOLVANE_RELEASE_CONVERT_TOOL, kHostile + "/" + c.file, asked, kConverts,
                                             dir, output, kReleaseSecondsLimit);
            ASSERT_EQ(run.exitCode, 0) << context << run.err;
            const std::vector<std::string> files = Entries(output);
            ASSERT_EQ(files.size(), 1u) << context;
            const std::pair<long, long> size = ImageFileSize(output + "/" + files[0]);
            EXPECT_EQ(size.first, c.width) << context;
            EXPECT_EQ(size.second, c.height) << context;
            const size_t at = run.err.find("it is drawn at");
            if (!c.said) {
                EXPECT_EQ(at, std::string::npos) << context << run.err;
                continue;
            }
            EXPECT_NE(at, std::string::npos) << context << run.err;
            EXPECT_NE(run.err.find(c.said), std::string::npos) << context << run.err;
            if (at != std::string::npos) {
                EXPECT_EQ(run.err.find("it is drawn at", at + 1), std::string::npos) << context;
            }
        }
    }
}

// The raw RGB pixels of an image file, as ImageMagick reads it.
std::string Pixels(const std::string& image) {
    const std::string raw = image + ".rgb";
    if (testsupport::Shell("convert " + testsupport::Quote(image) + " -depth 8 rgb:" + testsupport::Quote(raw)) != 0)
        return std::string();
    std::string pixels = ReadAll(raw);
    ::unlink(raw.c_str());
    return pixels;
}

// Every page the other image types write, GIF writes too, with the page's
// own pixels: those of the PNG of the same page, the faint pixel included.
// (The page at the raster cap is not checked in the release sweep: its
// pixels would stay in this process, and every run it starts after them
// would count them in its peak memory.)
TEST(HostilePageImageTest, GifWritesFaintPagesWithTheirPixels) {
    const struct {
        const char* file;
        int page;   // the page looked at
        int pages;  // the files written
        bool release;  // drawn at the raster cap: a question for the release build
    } cases[] = {
        {"faint-blue.pdf", 1, 1, false},          {"faint-red.pdf", 1, 1, false},
        {"blank-page.pdf", 1, 1, false},          {"faint-page-of-fifty.pdf", 27, 50, false},
        {"faint-huge-page.pdf", 1, 1, true},
    };
    for (const auto& c : cases) {
        std::string pixels[2];
        int kind = 0;
        for (const char* type : {"png", "gif"}) {
            ScratchDir dir;
            std::string output;
            const ToolRun run = ConvertClean(c.release ? FOLVANE_RELEASE_CONVERT_TOOL : FOLVANE_CONVERT_TOOL,
                                             kHostile + "/" + c.file, TypeNamed(type), kConverts, dir, output);
            ASSERT_EQ(run.exitCode, 0) << c.file << " as " << type << run.out << run.err;
            EXPECT_EQ(Entries(output).size(), static_cast<size_t>(c.pages)) << c.file << " as " << type;
            pixels[kind++] = Pixels(output + "/" + std::to_string(c.page) + "." + type);
        }
        ASSERT_FALSE(pixels[0].empty()) << c.file;
        EXPECT_TRUE(pixels[0] == pixels[1]) << c.file << ": the GIF's pixels are not the page's";
        // The faint pixel is there (a blank page has none).
        const bool blank = std::string(c.file) == "blank-page.pdf";
        EXPECT_EQ(pixels[1].find_first_not_of('\xff') == std::string::npos, blank) << c.file;
    }
}

// UTF-16, the units a spreadsheet application counts.
std::u16string Utf16(const std::string& utf8) {
    std::u16string out;
    for (wchar_t c : Utf8ToWide(utf8)) {
        const unsigned long code = static_cast<unsigned long>(c);
        if (code > 0xFFFF) {
            out += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(code);
        }
    }
    return out;
}

// The cells of the first sheet of an xlsx file that hold shared strings,
// in the order written, each with its text.
std::vector<std::pair<std::string, std::u16string>> TextCells(const std::string& xlsx) {
    std::string strings, sheet;
    testsupport::Shell("unzip -p " + testsupport::Quote(xlsx) + " xl/sharedStrings.xml", &strings);
    testsupport::Shell("unzip -p " + testsupport::Quote(xlsx) + " xl/worksheets/sheet1.xml", &sheet);
    auto unescape = [](const std::string& text) {
        std::string out;
        for (size_t i = 0; i < text.size(); ++i) {
            static const std::pair<const char*, char> kEntities[] = {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'},
                                                                      {"&quot;", '"'}, {"&apos;", '\''}};
            bool replaced = false;
            for (const auto& e : kEntities)
                if (text.compare(i, std::strlen(e.first), e.first) == 0) {
                    out += e.second;
                    i += std::strlen(e.first) - 1;
                    replaced = true;
                    break;
                }
            if (!replaced) out += text[i];
        }
        return out;
    };
    std::vector<std::u16string> items;
    for (size_t at = strings.find("<si>"); at != std::string::npos; at = strings.find("<si>", at + 1)) {
        const size_t end = strings.find("</si>", at);
        std::string text;
        for (size_t t = strings.find("<t", at); t < end; t = strings.find("<t", t + 1)) {
            if (strings[t + 2] != ' ' && strings[t + 2] != '>') continue;
            const size_t open = strings.find('>', t) + 1;
            text += unescape(strings.substr(open, strings.find("</t>", open) - open));
        }
        items.push_back(Utf16(text));
    }
    std::vector<std::pair<std::string, std::u16string>> cells;
    for (size_t at = sheet.find("<c r=\""); at != std::string::npos; at = sheet.find("<c r=\"", at + 1)) {
        const size_t close = sheet.find('>', at);
        const std::string tag = sheet.substr(at, close - at);
        if (tag.find("t=\"s\"") == std::string::npos || tag.back() == '/') continue;
        const size_t v = sheet.find("<v>", close) + 3;
        const size_t index = std::stoul(sheet.substr(v, sheet.find("</v>", v) - v));
        cells.emplace_back(tag.substr(6, tag.find('"', 6) - 6), index < items.size() ? items[index] : u"?");
    }
    return cells;
}

// The line of the long-line fixtures: w0 w1 ... cut to n characters.
std::string FixtureLine(size_t n) {
    std::string line;
    for (int i = 0; line.size() < n; ++i) line += (i ? " w" : "w") + std::to_string(i);
    return line.substr(0, n);
}

// No cell of a workbook holds more than the 32,767 UTF-16 units a
// spreadsheet application takes: a longer line goes on in the cells below,
// by both detection methods, and standard error says so; a line of exactly
// that many stays one cell. CSV keeps the line in one field. (The
// instrumented converter takes one of the long lines; the writers' pieces
// have tests of their own under the sanitizers.)
TEST(HostileCellTextTest, NoCellHoldsMoreThanASpreadsheetTakes) {
    for (const char* method : {"1", "2"}) {
        for (size_t length : {40000u, 32767u}) {
            const std::string file = length == 40000 ? "long-cell.pdf" : "full-cell.pdf";
            const std::string what = file + " by method " + method;
            const char* tool = length == 40000 && method[0] == '2' ? FOLVANE_CONVERT_TOOL : FOLVANE_RELEASE_CONVERT_TOOL;
            ScratchDir dir;
            std::string output;
            const OutputType xlsx{"xlsx", {"--type", "xlsx", "--detect-method", method}};
            const ToolRun run = ConvertClean(tool, kHostile + "/" + file, xlsx, kConverts, dir, output);
            ASSERT_EQ(run.exitCode, 0) << what << run.out << run.err;
            const auto cells = TextCells(output);
            std::u16string joined;
            for (const auto& cell : cells) {
                EXPECT_LE(cell.second.size(), 32767u) << what << " " << cell.first;
                joined += cell.second;
            }
            EXPECT_TRUE(joined == Utf16(FixtureLine(length))) << what;
            const bool said = run.err.find("page 1: 1 cell held more than the 32,767 characters") != std::string::npos;
            if (length == 40000) {
                ASSERT_EQ(cells.size(), 2u) << what;
                EXPECT_EQ(cells[0].first, "A1") << what;
                EXPECT_EQ(cells[1].first, "A2") << what;
                EXPECT_TRUE(said) << what << run.err;
                EXPECT_NE(run.err.find("in.pdf: page 1: "), std::string::npos) << what << run.err;
            } else {
                EXPECT_EQ(cells.size(), 1u) << what;
                EXPECT_FALSE(said) << what << run.err;
            }

            ScratchDir csvDir;
            const OutputType csv{"csv", {"--type", "csv", "--detect-method", method}};
            ConvertClean(FOLVANE_RELEASE_CONVERT_TOOL, kHostile + "/" + file, csv, kConverts, csvDir, output);
            const std::vector<std::string> sheets = Entries(output);
            ASSERT_EQ(sheets.size(), 1u) << what;
            EXPECT_NE(ReadAll(output + "/" + sheets[0]).find("\"" + FixtureLine(length) + "\""), std::string::npos)
                << what;
        }
    }
}

// Every type that takes recognition; a page image is the page as it is,
// recognised or not.
const std::vector<OutputType>& EveryOcrType() {
    static const std::vector<OutputType> types = {
        {"docx (ocr)", {"--type", "docx", "--ocr", "--lang", "eng"}},
        {"doc (ocr)", {"--type", "doc", "--ocr", "--lang", "eng"}},
        {"rtf (ocr)", {"--type", "rtf", "--ocr", "--lang", "eng"}},
        {"txt (ocr)", {"--type", "txt", "--ocr", "--lang", "eng"}},
        {"pptx (ocr)", {"--type", "pptx", "--ocr", "--lang", "eng"}},
        {"xlsx (ocr)", {"--type", "xlsx", "--ocr", "--lang", "eng"}},
        {"xlsx (ocr, tables)", {"--type", "xlsx", "--detect-method", "1", "--ocr", "--lang", "eng"}},
        {"csv (ocr)", {"--type", "csv", "--ocr", "--lang", "eng"}},
        {"csv (ocr, tables)", {"--type", "csv", "--detect-method", "1", "--ocr", "--lang", "eng"}},
        {"pages (ocr)", {"--type", "pages", "--ocr", "--lang", "eng"}},
        {"numbers (ocr)", {"--type", "numbers", "--ocr", "--lang", "eng"}},
        {"key (ocr)", {"--type", "key", "--ocr", "--lang", "eng"}},
    };
    return types;
}

// Pages whose size once failed recognition: a page that converts without
// recognition converts with it, in bounded time and memory. (unit-huge.pdf,
// whose box of 1000 units keeps the full budget of a page, is recognised from
// 64 M pixels in some ten seconds: it runs once, below.)
const char* const kOcrCases[] = {"tall-page.pdf", "huge-words.pdf", "user-unit-zero.pdf", "user-units.pdf"};

class HostileOcrInputTest : public ::testing::TestWithParam<const char*> {};

TEST_P(HostileOcrInputTest, ConvertsInBoundedTimeInEveryOcrType) {
    const std::string source = kHostile + "/" + GetParam();
    for (const OutputType& type : EveryOcrType()) {
        ScratchDir dir;
        std::string output;
        const ToolRun run =
            ConvertClean(FOLVANE_RELEASE_CONVERT_TOOL, source, type, kConverts, dir, output, kReleaseSecondsLimit);
        EXPECT_LE(run.maxRssKb, kReleaseMemoryLimitKb) << source << " as " << type.name;
        EXPECT_LE(run.cpuSeconds, kReleaseCpuSecondsLimit) << source << " as " << type.name;
        std::printf("%-36s %-18s exit %d %6.2f s %6.2f s cpu %7ld MB\n", GetParam(), type.name, run.exitCode,
                    run.seconds, run.cpuSeconds, run.maxRssKb / 1024);
    }
}

std::string OcrCaseName(const ::testing::TestParamInfo<const char*>& info) { return FileCaseName(info.param); }

INSTANTIATE_TEST_SUITE_P(Fixtures, HostileOcrInputTest, ::testing::ValuesIn(kOcrCases), OcrCaseName);

// Pages whose drawing is heavy are recognised from rasters drawn within the
// page's budget, in bounded time.
TEST(HostileHeavyDrawingTest, RecognisedInBoundedTime) {
    for (const char* file :
         {"coons-mesh.pdf", "triangle-mesh.pdf", "heavy-glyph.pdf", "heavy-glyph-clip.pdf", "tiled-image.pdf",
          "far-glyph.pdf"}) {
        for (const OutputType& type : EveryOcrType()) {
            const std::string name = type.name;
            if (name != "docx (ocr)") continue;  // the same drawing as every other road's
            ScratchDir dir;
            std::string output;
            const ToolRun run = ConvertClean(FOLVANE_RELEASE_CONVERT_TOOL, kHostile + "/" + file, type, kConverts,
                                             dir, output, kReleaseSecondsLimit);
            EXPECT_LE(run.cpuSeconds, kReleaseCpuSecondsLimit) << file << " as " << name;
            std::printf("%-36s %-18s exit %d %6.2f s %6.2f s cpu %7ld MB\n", file, type.name, run.exitCode,
                        run.seconds, run.cpuSeconds, run.maxRssKb / 1024);
        }
    }
}

// The mean darkness of an image's pixels, 0 (white) to 1, and its size.
double Darkness(const std::string& image, int* width = nullptr, int* height = nullptr) {
    if (width && height) {
        std::string size;
        testsupport::Shell("identify -format '%w %h' " + testsupport::Quote(image), &size);
        if (std::sscanf(size.c_str(), "%d %d", width, height) != 2) *width = *height = 0;
    }
    const std::string pixels = Pixels(image);
    double sum = 0;
    for (unsigned char c : pixels) sum += 255 - c;
    return pixels.empty() ? 0 : sum / (255.0 * pixels.size());
}

// The darkness of the library's own drawing of a page at width x height.
double LibraryDarkness(const std::string& file, int width, int height) {
    fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
    fz_register_document_handlers(ctx);
    fz_document* doc = fz_open_document(ctx, file.c_str());
    fz_page* page = fz_load_page(ctx, doc, 0);
    const fz_rect box = fz_bound_page(ctx, page);
    const fz_matrix ctm = fz_scale(width / (box.x1 - box.x0), height / (box.y1 - box.y0));
    fz_pixmap* pix = fz_new_pixmap(ctx, fz_device_rgb(ctx), width, height, nullptr, 0);
    fz_clear_pixmap_with_value(ctx, pix, 255);
    fz_device* dev = fz_new_draw_device(ctx, fz_identity, pix);
    fz_run_page(ctx, page, dev, ctm, nullptr);
    fz_close_device(ctx, dev);
    double sum = 0;
    const unsigned char* s = fz_pixmap_samples(ctx, pix);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width * 3; ++x) sum += 255 - s[y * fz_pixmap_stride(ctx, pix) + x];
    fz_drop_device(ctx, dev);
    fz_drop_pixmap(ctx, pix);
    fz_drop_page(ctx, page);
    fz_drop_document(ctx, doc);
    fz_drop_context(ctx);
    return sum / (255.0 * width * height * 3);
}

// A grid of 3,000 scribbles, each a millisecond of drawing, comes out whole
// in the page image and in the Word page's picture: at least nine tenths of
// the ink the library's own drawing gives at the same pixel size (once, the
// rows past the first budget were left out: a quarter of the ink). Checks
// of the grid's PNG and Word runs in the release sweep.
void ExpectScribblesInThePageImage(const ToolRun& run, const std::string& png) {
    const std::string file = kHostile + "/scribble-grid.pdf";
    EXPECT_EQ(run.err.find("left out"), std::string::npos) << run.err;
    int width = 0, height = 0;
    const double page = Darkness(png + "/1.png", &width, &height);
    ASSERT_GT(width, 0);
    EXPECT_GE(page, 0.9 * LibraryDarkness(file, width, height));
}

void ExpectScribblesInTheWordPicture(const std::string& docx) {
    const std::string file = kHostile + "/scribble-grid.pdf";
    int width = 0, height = 0;
    std::string entries;
    testsupport::Shell("unzip -Z1 " + testsupport::Quote(docx), &entries);
    std::string part;  // the page's one picture
    for (size_t at = 0, end; at < entries.size(); at = end + 1) {
        end = std::min(entries.find('\n', at), entries.size());
        const std::string entry = entries.substr(at, end - at);
        if (entry.rfind("word/media/", 0) == 0 && entry.find('.') != std::string::npos) part = entry;
    }
    ASSERT_FALSE(part.empty()) << entries;
    const std::string picture = docx + ".picture" + part.substr(part.rfind('.'));
    testsupport::Shell("unzip -p " + testsupport::Quote(docx) + " " + testsupport::Quote(part) + " > " +
                       testsupport::Quote(picture));
    const double shown = Darkness(picture, &width, &height);
    ASSERT_GT(width, 0) << part;
    EXPECT_GE(shown, 0.9 * LibraryDarkness(file, width, height)) << part;
}

// A Type 3 glyph whose fill is a random walk of 30,000 steps, at 115 sizes
// (once, the page image held a twentieth of its ink, the rest left out):
// every glyph is drawn, and the page holds nine tenths of the ink the
// library's own drawing gives it at least. At 72 dpi, where the library
// takes some ten seconds over the page.
TEST(HostileHeavyDrawingTest, RandomWalkGlyphKeepsItsInk) {
    const std::string file = kHostile + "/walk-glyph.pdf";
    const OutputType png{"png at 72 dpi", {"--type", "png", "--dpi", "72"}};
    ScratchDir dir;
    std::string output;
    const ToolRun run = ConvertClean(FOLVANE_RELEASE_CONVERT_TOOL, file, png, kConverts, dir, output);
    EXPECT_EQ(run.err.find("left out"), std::string::npos) << run.err;
    int width = 0, height = 0;
    const double page = Darkness(output + "/1.png", &width, &height);
    ASSERT_GT(width, 0);
    const double library = LibraryDarkness(file, width, height);
    EXPECT_GT(library, 0.5);
    EXPECT_GE(page, 0.9 * library);
    EXPECT_LE(page, 1.1 * library);
}

// An image tiled 155 million times shows in the page image as the library
// draws it: the library takes some twenty seconds on the page, so its ink
// is that of its drawing of the same tiling at a step ten times larger,
// which has the same colours. A check of its PNG run in the release sweep.
void ExpectTiledImageInThePageImage(const ToolRun& run, const std::string& png) {
    EXPECT_EQ(run.err.find("left out"), std::string::npos) << run.err;
    int width = 0, height = 0;
    const double page = Darkness(png + "/1.png", &width, &height);
    ASSERT_GT(width, 0);
    const double library = LibraryDarkness(kHostile + "/reduced/tiled-image.pdf", width, height);
    EXPECT_GT(library, 0.4);
    EXPECT_NEAR(page, library, 0.01);
}

// An ordinary page just past the page image's pixel cap, beside the huge
// page above: the plot of fifty thousand points asked at 850 dpi (67.6 M
// pixels) is drawn at the largest resolution within the cap, every point of
// it, and standard error says which page was drawn coarser and at what.
TEST(HostilePageImageTest, OrdinaryPageJustPastTheCapKeepsItsContent) {
    const std::string file = kHostile + "/../images/plot.pdf";
    const OutputType fine{"png at 850 dpi", {"--type", "png", "--dpi", "850"}};
    ScratchDir dir;
    std::string output;
    const ToolRun run = ConvertClean(FOLVANE_RELEASE_CONVERT_TOOL, file, fine, kConverts, dir, output,
                                     kReleaseSecondsLimit);
    EXPECT_NE(run.err.find("page 1 would be a 7225 x 9350 pixel image; it is drawn at 97%"), std::string::npos)
        << run.err;
    int width = 0, height = 0;
    const double page = Darkness(output + "/1.png", &width, &height);
    EXPECT_LE(static_cast<double>(width) * height, 64.0e6 * 1.001);
    EXPECT_GT(static_cast<double>(width) * height, 63.0e6);  // lowered only as far as needed
    const double library = LibraryDarkness(file, width, height);
    EXPECT_GT(library, 0.001);
    EXPECT_NEAR(page, library, library * 0.02);
}

// The words of a page 10^8 points square are recognised from a raster within
// the page's budget, in points and in units of 10^5 points alike.
TEST(HostileHugePageTest, WordsOfAHugePageAreRecognised) {
    const struct {
        const char* file;
        const char* tool;
    } runs[] = {{"huge-words.pdf", FOLVANE_CONVERT_TOOL}, {"unit-huge.pdf", FOLVANE_RELEASE_CONVERT_TOOL}};
    const OutputType& text = EveryOcrType()[3];  // txt (ocr)
    for (const auto& r : runs) {
        ScratchDir dir;
        std::string output;
        const ToolRun run =
            ConvertClean(r.tool, kHostile + "/" + r.file, text, kConverts, dir, output, kReleaseSecondsLimit);
        EXPECT_EQ(ReadAll(output), "\xEF\xBB\xBFHuge page words\r\n\r\nLower line here\r\n\r\n") << r.file;
        EXPECT_NE(run.err.find("instead of 288 dpi"), std::string::npos) << run.err;
    }
}

// A page whose UserUnit is no size is a page of the default unit: its image
// is a Letter page at 96 dpi, upright, the line of text near its top.
TEST(HostileUserUnitTest, PageImagesOfUnitsThatAreNoSizeAreLetterPages) {
    ScratchDir dir;
    std::string output;
    ConvertClean(FOLVANE_CONVERT_TOOL, kHostile + "/user-units.pdf", TypeNamed("png"), kConverts, dir, output);
    for (int page = 1; page <= 4; ++page) {
        nsPlatform::CRgbBitmap image;
        ASSERT_TRUE(nsPlatform::DecodeBitmapFile(output + "/" + std::to_string(page) + ".png", image)) << page;
        EXPECT_EQ(image.width, 816) << page;
        EXPECT_EQ(image.height, 1056) << page;
        int top = image.height, bottom = -1;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                if (image.pixels[(static_cast<size_t>(y) * image.width + x) * 3] < 128) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        // 24-point letters on a baseline 92 points below the top, at 96 / 72
        // pixels a point: their ink between 62 and 104 points.
        EXPECT_GT(top, 62 * 96 / 72) << page;
        EXPECT_LT(bottom, 104 * 96 / 72) << page;
    }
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
        engine.setLayoutOptions(LayoutOptionsOf(nsPDFData::ftDocx, nsPDFData::woFlow, false));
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

// A line of words stacked at one point, drawn at horizontal scaling 0 or in
// glyphs that do not advance: every word becomes a row of its own, and the
// slide and spreadsheet roads join those rows one by one.
const char* const kStackedLines[] = {"stacked-words.pdf", "stacked-advances.pdf"};

// The numbers n of the words "w<n>" in what a conversion wrote, in order:
// the text of the file, of every file of a folder, or of every part of a
// package. Names such as www.w3.org or xmlns:w10, and a prefix list as an
// attribute's value (="w14"), are not words of the line.
std::vector<long> StackedWordNumbers(const std::string& output) {
    std::string text;
    struct stat st;
    if (::stat(output.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        for (const std::string& name : Entries(output)) text += ReadAll(output + "/" + name) + "\n";
    } else if (ReadAll(output).compare(0, 2, "PK") == 0) {
        testsupport::Shell("unzip -p " + testsupport::Quote(output), &text);
    } else {
        text = ReadAll(output);
    }
    std::vector<long> numbers;
    auto isNamePart = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '/' || c == ':' || c == '=';
    };
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != 'w' || (i > 0 && isNamePart(text[i - 1]))) continue;
        size_t end = i + 1;
        while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
        if (end == i + 1 || (end < text.size() && isNamePart(text[end]))) continue;
        if (i > 1 && text.compare(i - 2, 2, "=\"") == 0 && end < text.size() && text[end] == '"') continue;
        numbers.push_back(std::stol(text.substr(i + 1, end - i - 1)));
        i = end - 1;
    }
    return numbers;
}

void ExpectEveryStackedWordInOrder(const std::string& output, long count, const std::string& context) {
    const std::vector<long> numbers = StackedWordNumbers(output);
    ASSERT_EQ(static_cast<long>(numbers.size()), count) << context;
    for (long i = 0; i < count; ++i) ASSERT_EQ(numbers[i], i) << context;
}

// The instrumented converter keeps every word of the reduced line, in order,
// on every road that writes words, the spreadsheets that place cells by text
// position included: a word of no size is a word of the page.
TEST(HostileStackedWordsTest, KeepsEveryWordInOrder) {
    const std::vector<OutputType> types = {
        TypeNamed("pptx"),
        TypeNamed("xlsx (tables)"),
        TypeNamed("csv (tables)"),
        {"xlsx (positions)", {"--type", "xlsx", "--detect-method", "2"}},
        {"csv (positions)", {"--type", "csv", "--detect-method", "2"}},
        TypeNamed("docx"),
        TypeNamed("txt"),
    };
    for (const char* file : kStackedLines) {
        for (const OutputType& type : types) {
            const char* typeName = type.name;
            ScratchDir dir;
            std::string output;
            ConvertClean(FOLVANE_CONVERT_TOOL, kHostile + "/reduced/" + file, type, kConverts, dir, output);
            ExpectEveryStackedWordInOrder(output, 2000, std::string(file) + " as " + typeName);
        }
    }
}

// The whole line of 100,000 words on the roads that join rows, and on the
// iWork roads that make a text box of every word, with the release
// converter: bounded time and memory, and every word kept.
TEST(HostileStackedWordsTest, EndsInBoundedTimeOnTheRowJoiningRoads) {
    const std::vector<OutputType> types = {
        TypeNamed("pptx"),
        TypeNamed("xlsx (tables)"),
        {"xlsx (positions)", {"--type", "xlsx", "--detect-method", "2"}},
        TypeNamed("csv (tables)"),
        {"csv (positions)", {"--type", "csv", "--detect-method", "2"}},
        TypeNamed("docx"),
        TypeNamed("txt"),
        TypeNamed("key"),
        TypeNamed("numbers"),
        TypeNamed("pages"),
    };
    for (const char* file : kStackedLines) {
        for (const OutputType& type : types) {
            const char* typeName = type.name;
            ScratchDir dir;
            std::string output;
            const std::string source = kHostile + "/" + file;
            const ToolRun run = ConvertClean(FOLVANE_RELEASE_CONVERT_TOOL, source, type, kConverts, dir, output,
                                             kReleaseSecondsLimit);
            EXPECT_LE(run.maxRssKb, kReleaseMemoryLimitKb) << file << " as " << typeName;
            EXPECT_LE(run.cpuSeconds, kReleaseCpuSecondsLimit) << file << " as " << typeName;
            std::printf("%-36s %-14s exit %d %6.2f s %6.2f s cpu %7ld MB\n", file, typeName, run.exitCode,
                        run.seconds, run.cpuSeconds, run.maxRssKb / 1024);
            if ((std::string(typeName) == "csv (tables)" || std::string(typeName) == "csv (positions)") &&
                !output.empty())
                ExpectEveryStackedWordInOrder(output, 100000, std::string(file) + " as " + typeName);
        }
    }
}

// The reduced forms are what their names say: the same roads on less work.
TEST(ReducedFixtureTest, EveryReducedFormHasItsWholeFile) {
    for (const std::string& folder : {kHostile, kFuzz})
        for (const std::string& name : Entries(folder + "/reduced")) {
            EXPECT_TRUE(Exists(folder + "/" + name)) << name;
            EXPECT_LT(ReadAll(folder + "/reduced/" + name).size(), ReadAll(folder + "/" + name).size()) << name;
        }
}

// ---- Damage a viewer shows past, and damage it does not ----

const std::string kLargeFixtures = FOLVANE_HOSTILE_LARGE_FIXTURES;

// The types that write text, as EveryType names them.
std::vector<OutputType> TextTypes() {
    std::vector<OutputType> types;
    for (const OutputType& type : EveryType())
        if (!IsImageType(type)) types.push_back(type);
    return types;
}

// The words of a converted document, one a line, as the document stores them.
std::string DocumentWords(const OutputType& type, const std::string& output) {
    std::string words;
    testsupport::Shell("python3 " + testsupport::Quote(FOLVANE_DOCUMENT_WORDS) + " " + type.args[1] + " " +
                           testsupport::Quote(output),
                       &words);
    return words;
}

// Files readers open, once refused: a file that encrypts only its
// attachments (its pages in the clear), one whose user password is empty
// (its permissions written unsigned), an AES-256 file whose password is
// typed as written, not as the format prepares it (a no-break space, a
// soft hyphen and an em space; a ligature, a roman numeral and a full-width
// letter, which only its normalisation prepares), and page trees that list a font among
// their pages, or as their kids, rebuilt from the file's page objects.
// Each converts with its words, and no password is shown.
TEST(HostileOpenTest, FilesReadersOpenConvert) {
    const struct {
        const char* file;
        bool password;  // the password as typed is in the file beside it
        std::vector<const char*> words;
        size_t pages;
    } cases[] = {
        {"encrypted-attachments.pdf", false, {"Pages", "clear."}, 1},
        {"empty-password.pdf", false, {"Opened", "password."}, 1},
        {"aes256-saslprep.pdf", true, {"Unlocked", "typed."}, 1},
        {"aes256-nfkc.pdf", true, {"Unlocked", "typed."}, 1},
        {"tree-wrong-kid.pdf", false, {"First", "Second"}, 2},
        {"tree-wrong-kids.pdf", false, {"First", "Second"}, 2},
    };
    for (const auto& c : cases) {
        for (const char* typeName : {"txt", "docx", "png"}) {
            OutputType type = TypeNamed(typeName);
            const std::string passwordFile = kHostile + "/" + std::string(c.file).substr(0, std::strlen(c.file) - 4) +
                                             ".password";
            if (c.password) type.args.insert(type.args.end(), {"--password-file", passwordFile});
            const std::string context = std::string(c.file) + " as " + typeName;
            ScratchDir dir;
            std::string output;
            const ToolRun run = ConvertClean(FOLVANE_RELEASE_CONVERT_TOOL, kHostile + "/" + c.file, type, kConverts,
                                             dir, output, kReleaseSecondsLimit);
            ASSERT_FALSE(output.empty()) << context << run.err;
            if (c.password) {
                for (const char* secret : {"pass", "word", "six", "five", "IXc", "\u2168"})
                    EXPECT_EQ((run.out + run.err).find(secret), std::string::npos) << context;
            }
            if (IsImageType(type)) {
                EXPECT_EQ(Entries(output).size(), c.pages) << context;
                continue;
            }
            const std::string words = DocumentWords(type, output);
            for (const char* word : c.words) EXPECT_NE(words.find(word), std::string::npos) << context << words;
        }
    }
}

// A file locked with an encryption the library cannot open (a public-key
// handler) is refused as locked, saying with what, in every type; once it
// was called damaged, or its encrypted bytes read as a page.
// (Every type's run is checked in the release sweep:
// ExpectRefusedAsLocked.)
void ExpectRefusedAsLocked(const OutputType& type, const ToolRun& run) {
    EXPECT_EQ(run.exitCode, 1) << type.name << run.err;
    EXPECT_NE(run.err.find("in.pdf: it is locked with an encryption the PDF library cannot open (unknown "
                           "encryption handler: 'Adobe.PubSec')"),
              std::string::npos)
        << type.name << run.err;
    EXPECT_EQ(run.err.find("damaged"), std::string::npos) << type.name << run.err;
}

TEST(HostileOpenTest, AFileLockedWithAnEncryptionTheLibraryCannotOpenIsRefusedAsLocked) {
    CMuInterface engine(false);
    std::string lockedWith;
    EXPECT_EQ(CMuInterface::kLockedUnreadable,
              engine.TryPassword(Utf8ToWide(kHostile + "/encrypted-pubsec.pdf"), "", "", &lockedWith));
    EXPECT_EQ(lockedWith, "unknown encryption handler: 'Adobe.PubSec'");
}

// A copy cut short fails in every type before any page is converted, naming
// its damaged pages, and the range of its whole pages converts with the words
// of those pages, numbered as the page tree lists them.
void ExpectFailedNamingTheDamagedPages(const char* damaged, const char* file, const OutputType& type,
                                       const ToolRun& run) {
    EXPECT_EQ(run.exitCode, 1) << file << " as " << type.name << run.err;
    EXPECT_NE(run.out.find(std::string("(") + damaged + ")"), std::string::npos) << file << " as " << type.name
                                                                                  << run.out;
    // Failed before any page was read: the first page says nothing.
    EXPECT_EQ(run.err.find("in.pdf: page 1: "), std::string::npos) << file << " as " << type.name << run.err;
}

TEST(HostileDamageTest, CutCopiesFailNamingTheirDamagedPagesAndTheirWholePagesConvert) {
    const struct {
        const char* file;
        const char* damaged;  // the reason every type gives
        int first, last;      // a range of whole pages
    } cases[] = {
        {"cut-quarter.pdf", "pages 6\u201320 are damaged: their content is missing from the file", 1, 5},
        {"cut-half.pdf", "pages 12\u201320 are damaged: their content is missing from the file", 1, 11},
        {"cut-seven-tenths.pdf", "pages 17\u201320 are damaged: their content is missing from the file", 1, 16},
        // Cut inside a dictionary: the library's repair cannot parse the
        // file's end, which is read up to its last whole object.
        {"cut-in-a-dictionary.pdf", "pages 10\u201320 are damaged: their content is missing from the file", 1, 9},
        {"cut-eight-tenths.pdf", "pages 19\u201320 are damaged: their content is missing from the file", 1, 18},
        {"page-hole.pdf", "page 6 is damaged: its content is missing from the file", 7, 20},
    };
    for (const auto& c : cases) {
        const std::string range = std::to_string(c.first) + "-" + std::to_string(c.last);
        for (const OutputType& type : EveryType()) {
            std::string output;
            // The release sweep's run of a file of its own is checked there.
            if (!InTheSweep(c.file)) {
                ScratchDir dir;
                const ToolRun run = ConvertClean(FOLVANE_RELEASE_CONVERT_TOOL, kHostile + "/" + c.file, type, kFails,
                                                 dir, output, kReleaseSecondsLimit);
                ExpectFailedNamingTheDamagedPages(c.damaged, c.file, type, run);
            }

            OutputType whole = type;
            whole.args.insert(whole.args.end(), {"--pages", range});
            ScratchDir wholeDir;
            ConvertClean(FOLVANE_RELEASE_CONVERT_TOOL, kHostile + "/" + c.file, whole, kConverts, wholeDir, output,
                         kReleaseSecondsLimit);
            if (type.args[1] != "txt" || output.empty()) continue;
            const std::string text = ReadAll(output);
            for (int page = 1; page <= 20; ++page) {
                const bool selected = page >= c.first && page <= c.last;
                const std::string line = "Page " + std::to_string(page) + " words here.";
                EXPECT_EQ(text.find(line) != std::string::npos, selected) << c.file << " " << range << ": " << line;
            }
        }
    }
}

// A page whose one image the library cannot read keeps its words in every
// type; standard error says once for the page what was left out, and never
// that the page could not be read.
// The files of the release sweep among them are checked there.
const char* const kUnreadableImages[] = {
    "image-jpx-garbage.pdf", "image-width-zero.pdf", "image-tall-strip.pdf", "image-ccitt-columns.pdf",
    "image-depth-seven.pdf", "huge-image.pdf", "inline-image-width-zero.pdf", "zero-width-image.pdf"};

void ExpectUnreadableImageLeftOut(const std::string& file, const OutputType& type, const ToolRun& run,
                                  const std::string& output) {
    const std::string context = file + " as " + type.name + "\n" + run.err;
    EXPECT_EQ(run.exitCode, 0) << context;
    EXPECT_EQ(run.err.find("could not be read\n"), std::string::npos) << context;
    size_t said = 0;
    for (size_t at = run.err.find("in.pdf: page 1: parts the PDF library could not read were left out (images");
         at != std::string::npos; at = run.err.find("in.pdf: page 1: parts", at + 1))
        ++said;
    EXPECT_EQ(said, 1u) << context;
    // Two pages hold no words: the huge image's, and one whose only
    // content is an inline image of width 0.
    if (file == "huge-image.pdf" || file == "zero-width-image.pdf" || IsImageType(type) || output.empty()) return;
    const std::string words = DocumentWords(type, output);
    for (const char* word : {"Readable", "beside.", "after", "image."})
        EXPECT_NE(words.find(word), std::string::npos) << context << words;
}

TEST(HostileDamageTest, UnreadableImageIsLeftOutAndItsPageKept) {
    for (const char* file : kUnreadableImages) {
        if (InTheSweep(file)) continue;
        for (const OutputType& type : EveryType()) {
            ScratchDir dir;
            std::string output;
            const ToolRun run = ConvertClean(FOLVANE_RELEASE_CONVERT_TOOL, kHostile + "/" + file, type, kConverts, dir,
                                             output, kReleaseSecondsLimit);
            ExpectUnreadableImageLeftOut(file, type, run, output);
        }
    }
}

// An ordinary page just past the bound of a page's drawings (a scatter plot
// of 420,000 markers whose labels and caption come last): every text type
// keeps the labels and caption, the page image converts, and standard error
// says what was left out. Before, every word of the page was lost.
TEST(HostileBoundTest, OrdinaryPageJustPastTheDrawingBoundKeepsItsWords) {
    for (const OutputType& type : EveryType()) {
        ScratchDir dir;
        std::string output;
        const ToolRun run = ConvertClean(FOLVANE_RELEASE_CONVERT_TOOL, kHostile + "/scatter-past-bound.pdf", type,
                                         kConverts, dir, output, kReleaseSecondsLimit);
        const std::string context = std::string(type.name) + "\n" + run.err;
        EXPECT_NE(run.err.find("in.pdf: page 1: its content asks for more than 400000 drawings; for the "),
                  std::string::npos)
            << context;
        EXPECT_NE(run.err.find("drawings after them were left out and its text kept"), std::string::npos) << context;
        if (IsImageType(type) || output.empty()) continue;
        const std::string words = DocumentWords(type, output);
        for (const char* word : {"Figure", "sample", "420000", "100"})
            EXPECT_NE(words.find(word), std::string::npos) << context << words;
    }
}

// A page of scattered one-word labels (a diagonal: each word a row and a
// column of its own) made a sheet from text positions of n x n positions,
// which the grid once held whole: 1.7 GB and 17 s for 4,600 labels. The
// sheets and CSV files keep every label, in bounded time and memory; a grid
// past what a sheet of one page takes is merged coarser, within a sheet's
// 16,384 columns, and standard error says so once for the page.
TEST(HostileSheetGridTest, ScatteredLabelsKeepEveryWordWithinBounds) {
    const struct {
        const char* file;
        long labels;
    } files[] = {{"word-diagonal.pdf", 4600}, {"word-diagonal-wide.pdf", 17000}};
    const std::vector<OutputType> types = {
        TypeNamed("xlsx"), TypeNamed("csv"), TypeNamed("xlsx (tables)"), TypeNamed("csv (tables)"),
        TypeNamed("numbers"),
    };
    for (const auto& f : files) {
        for (const OutputType& type : types) {
            const std::string context = std::string(f.file) + " as " + type.name;
            ScratchDir dir;
            std::string output;
            const ToolRun run = ConvertClean(FOLVANE_RELEASE_CONVERT_TOOL, kHostile + "/" + f.file, type, kConverts,
                                             dir, output, kReleaseSecondsLimit);
            EXPECT_LE(run.maxRssKb, 1024L * 1024) << context;
            EXPECT_LE(run.cpuSeconds, kReleaseCpuSecondsLimit) << context;
            std::printf("%-36s %-14s exit %d %6.2f s %6.2f s cpu %7ld MB\n", f.file, type.name, run.exitCode,
                        run.seconds, run.cpuSeconds, run.maxRssKb / 1024);
            ASSERT_FALSE(output.empty()) << context;
            // Read from the parts as stored (a workbook's words are its shared
            // strings): a reader's walk over a sheet of four million
            // positions takes most of a minute.
            std::vector<long> numbers;
            if (type.args[1] == "xlsx") {
                ScratchDir strings;
                testsupport::Shell("unzip -p " + testsupport::Quote(output) + " xl/sharedStrings.xml > " +
                                   testsupport::Quote(strings.path() + "/strings.xml"));
                numbers = StackedWordNumbers(strings.path() + "/strings.xml");
            } else {
                numbers = StackedWordNumbers(output);
            }
            std::sort(numbers.begin(), numbers.end());
            numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
            EXPECT_EQ(static_cast<long>(numbers.size()), f.labels) << context;
            if (!numbers.empty()) {
                EXPECT_EQ(numbers.back(), f.labels - 1) << context;
            }
            if (type.args.size() > 2) continue;  // the detected tables: no grid of positions
            if (type.args[1] == "numbers") continue;
            const std::string said = "in.pdf: page 1: its words stand in " + std::to_string(f.labels) + " rows and " +
                                     std::to_string(f.labels) + " columns, more than a sheet of one page takes; every ";
            const size_t at = run.err.find(said);
            EXPECT_NE(at, std::string::npos) << context << run.err;
            if (at != std::string::npos) {
                EXPECT_EQ(run.err.find(said, at + 1), std::string::npos) << context;
            }
            if (type.args[1] != "xlsx") continue;
            // Within a sheet's columns and rows, and near a page's bound of
            // positions.
            std::string sheet;
            testsupport::Shell("unzip -p " + testsupport::Quote(output) + " xl/worksheets/sheet1.xml | head -c 4096", &sheet);
            const size_t ref = sheet.find("<dimension ref=\"A1:");
            ASSERT_NE(ref, std::string::npos) << context;
            const size_t start = ref + 19;
            size_t digits = start;
            while (digits < sheet.size() && std::isupper(static_cast<unsigned char>(sheet[digits]))) ++digits;
            long column = 0;
            for (size_t k = start; k < digits; ++k) column = column * 26 + (sheet[k] - 'A' + 1);
            const long rows = std::stol(sheet.substr(digits));
            EXPECT_LE(column, 16384) << context;
            EXPECT_EQ(rows, f.labels) << context;
            EXPECT_LE(static_cast<double>(column) * rows, 4.2e6) << context;
            EXPECT_GE(static_cast<double>(column) * rows, 3.0e6) << context;
        }
    }
}

// A page that cannot be read after all (its page tree holds itself) says so
// once: no line says it was kept with parts left out. A check of every run
// of tree-cycle.pdf in the release sweep.
void ExpectAPageThatCannotBeReadSaysSoOnce(const OutputType& type, const ToolRun& run) {
    EXPECT_EQ(run.exitCode, 1) << type.name << run.err;
    EXPECT_NE(run.err.find("in.pdf: page 1 could not be read"), std::string::npos) << type.name << run.err;
    EXPECT_EQ(run.err.find("left out"), std::string::npos) << type.name << run.err;
}

// Chains of forms a hundred and a hundred thousand deep: the text around the
// chain is kept in every type, the forms past the nesting bound are left out
// and said to be, in bounded time and memory, with no crash.
// The chain a hundred deep is a file of the release sweep, which checks it.
void ExpectDeepFormChainKeptItsText(const std::string& file, const OutputType& type, const ToolRun& run,
                                    const std::string& output) {
    EXPECT_EQ(run.exitCode, 0) << file << " as " << type.name << run.err;
    EXPECT_NE(run.err.find("XObject forms nested more than 32 deep were left out"), std::string::npos)
        << file << " as " << type.name << run.err;
    if (IsImageType(type) || output.empty()) return;
    const std::string words = DocumentWords(type, output);
    for (const char* word : {"Top", "chain.", "After"})
        EXPECT_NE(words.find(word), std::string::npos) << file << " as " << type.name << words;
}

TEST(HostileDamageTest, DeepFormChainsKeepTheirTextAndEnd) {
    const std::string file = kLargeFixtures + "/form-chain-100000.pdf";
    ASSERT_TRUE(Exists(file)) << file;
    ConvertInEveryType(file, nullptr, [&](const OutputType& type, const ToolRun& run, const std::string& output) {
        ExpectDeepFormChainKeptItsText(file, type, run, output);
    });
}

// An ordinary chain of forms at the nesting bound is whole, and says
// nothing was left out; one form deeper, the deepest form's words are left
// out, and the page says so. The forms are cut when the document is opened,
// alike for every type, so plain text and Word stand for them.
TEST(HostileDamageTest, AFormChainAtTheNestingBoundIsWholeAndOnePastItSaysWhatWasLeftOut) {
    for (const OutputType& type : TextTypes()) {
        if (type.args.size() < 2 || (type.args[1] != "txt" && type.args[1] != "docx")) continue;
        for (const int depth : {32, 33}) {
            ScratchDir dir;
            std::string output;
            const std::string file = kHostile + "/form-chain-" + std::to_string(depth) + ".pdf";
            const ToolRun run = ConvertClean(FOLVANE_RELEASE_CONVERT_TOOL, file, type, kConverts, dir, output,
                                             kReleaseSecondsLimit);
            ASSERT_FALSE(output.empty()) << type.name << " " << depth;
            const std::string words = DocumentWords(type, output);
            for (const char* word : {"Top", "After"}) EXPECT_NE(words.find(word), std::string::npos) << type.name;
            const bool whole = depth == 32;
            EXPECT_EQ(words.find("Deepest") != std::string::npos, whole) << type.name << " " << depth << words;
            EXPECT_EQ(run.err.find("in.pdf: page 1: parts the PDF library could not read were left out") !=
                          std::string::npos,
                      !whole)
                << type.name << " " << depth << run.err;
            EXPECT_EQ(run.err.find("XObject forms nested more than 32 deep were left out") != std::string::npos,
                      !whole)
                << type.name << " " << depth << run.err;
        }
    }
}

// Visibility expressions that nest /And or /Not at the depth bound (33
// arrays) are evaluated, and hide their words; one level deeper, and 250
// deep (past what the library's parser takes, which once showed the word
// after its error), they are not evaluated, and their words stay hidden as
// the author meant. Standard error says once which page held them.
// Checks of the text types' runs of ocmd-deep.pdf in the release sweep.
void ExpectTooDeepVisibilityHidden(const OutputType& type, const ToolRun& run, const std::string& output) {
    if (IsImageType(type)) return;
    const char* const kHidden[] = {"andatbound", "andpastbound", "notatbound", "notpastbound", "notfarpast"};
    EXPECT_EQ(run.exitCode, 0) << type.name << run.err;
    ASSERT_FALSE(output.empty()) << type.name;
    const std::string words = DocumentWords(type, output);
    EXPECT_NE(words.find("Always"), std::string::npos) << type.name << words;
    for (const char* word : kHidden) EXPECT_EQ(words.find(word), std::string::npos) << type.name << ": " << word;
    const std::string said = "in.pdf: page 1:   warning: optional content whose visibility expression is nested "
                             "more than 33 deep, too deep to evaluate, was hidden";
    const size_t at = run.err.find(said);
    EXPECT_NE(at, std::string::npos) << type.name << run.err;
    if (at != std::string::npos) {
        EXPECT_EQ(run.err.find(said, at + 1), std::string::npos) << type.name << run.err;
    }
}

// A pattern that paints with itself, and a cycle of a glyph, a form and a
// pattern, on page 2 of 3, once failed the whole file. The nesting bound of
// forms holds for patterns too: every page converts in every type, the
// words of page 2 around the cycle included, and page 2 says once what it
// left out.
// Checks of every run of pattern-self.pdf and glyph-cycle.pdf in the
// release sweep.
void ExpectPaintingCycleKeptItsPages(const std::string& file, const OutputType& type, const ToolRun& run,
                                     const std::string& output) {
    const std::string context = file + " as " + type.name + "\n" + run.err;
    EXPECT_EQ(run.exitCode, 0) << context;
    ASSERT_FALSE(output.empty()) << context;
    const std::string said = "in.pdf: page 2: parts the PDF library could not read were left out";
    const size_t at = run.err.find(said);
    EXPECT_NE(at, std::string::npos) << context;
    if (at != std::string::npos) {
        EXPECT_EQ(run.err.find(said, at + 1), std::string::npos) << context;
    }
    EXPECT_NE(run.err.find("patterns nested more than 32 deep were left out"), std::string::npos) << context;
    EXPECT_EQ(run.err.find("could not be read\n"), std::string::npos) << context;
    if (IsImageType(type)) {
        EXPECT_EQ(Entries(output).size(), 3u) << context;
        return;
    }
    const std::string words = DocumentWords(type, output);
    for (const char* word : {"First", "Second", "After", "Third"})
        EXPECT_NE(words.find(word), std::string::npos) << context << words;
}

// Content that decodes to gigabytes (four of path segments, one of q),
// which once grew past 2.4 GB and ran for minutes without answering a
// cancel: every type reads the page up to its bound, keeps its words and the
// next page's, and says once for the page what was left out; a SIGTERM a
// moment into the run ends it within a second, as cancelled, with nothing
// left.
// (Every type's run of the two is checked in the release sweep:
// ExpectBombReadUpToItsBound.)
void ExpectBombReadUpToItsBound(const char* file, const char* said, const OutputType& type, const ToolRun& run,
                                const std::string& output) {
    const std::string context = std::string(file) + " as " + type.name;
    EXPECT_EQ(run.exitCode, 0) << context << run.err;
    EXPECT_LE(run.maxRssKb, 512L * 1024) << context;
    EXPECT_LE(run.cpuSeconds, 10.0) << context;
    // One line for the page, and the bound named under it.
    size_t heads = 0;
    for (const char* head : {"in.pdf: page 1: the PDF library", "in.pdf: page 1: parts the PDF library"})
        for (size_t at = run.err.find(head); at != std::string::npos; at = run.err.find(head, at + 1)) ++heads;
    EXPECT_EQ(heads, 1u) << context << run.err;
    EXPECT_NE(run.err.find(said), std::string::npos) << context << run.err;
    EXPECT_EQ(run.err.find("page 2:"), std::string::npos) << context << run.err;
    if (IsImageType(type) || output.empty()) return;
    const std::string words = DocumentWords(type, output);
    for (const char* word : {"before", "bomb.", "Second"})
        EXPECT_NE(words.find(word), std::string::npos) << context << words;
}

TEST(HostileBoundTest, ContentThatDecodesToGigabytesIsReadUpToItsBound) {
    for (const char* typeName : {"docx", "txt", "png"}) {
        for (const int afterMs : {100, 500}) {
            const std::string context = std::string(typeName) + " after " + std::to_string(afterMs) + " ms";
            ScratchDir dir;
            const std::string tmp = dir.path() + "/tmp";
            ::mkdir(tmp.c_str(), 0700);
            ASSERT_TRUE(copyFile(Utf8ToWide(kHostile + "/content-bomb.pdf"), Utf8ToWide(dir.path() + "/in.pdf")));
            std::vector<std::string> args = TypeNamed(typeName).args;
            args.push_back("in.pdf");
            const pid_t pid = SpawnTool(FOLVANE_RELEASE_CONVERT_TOOL, dir.path(), tmp, args, "/dev/null", "/dev/null");
            ASSERT_NE(pid, 0) << context;
            ::usleep(afterMs * 1000);
            ::kill(pid, SIGTERM);
            const double sent = Now();
            int status = 0;
            while (::waitpid(pid, &status, WNOHANG) == 0 && Now() - sent < 30) ::usleep(2000);
            const double took = Now() - sent;
            EXPECT_LE(took, 1.0) << context;
            // Cancelled (3), or converted when the run had ended first.
            EXPECT_TRUE(WIFEXITED(status) && (WEXITSTATUS(status) == 3 || WEXITSTATUS(status) == 0))
                << context << " " << status;
            if (WIFEXITED(status) && WEXITSTATUS(status) == 3) {
                EXPECT_EQ(Entries(dir.path()), (std::vector<std::string>{"in.pdf", "tmp"})) << context;
            }
            EXPECT_TRUE(Entries(tmp).empty()) << context;
        }
    }
}

// Optional content shown by membership dictionaries with a policy or an
// expression: every text type holds the words the PDF shows and none of
// those it hides (each word says which it is).
TEST(HostileDamageTest, MembershipDictionariesHideWhatThePdfHides) {
    const char* const kShown[] = {"shownanyoff", "shownanyon", "shownalloffb", "shownnotb", "shownandnot",
                                  "shownpolicyve", "Always"};
    const char* const kHidden[] = {"hiddenallon", "hiddenalloff", "hiddenanyona", "hiddenand",
                                   "hiddennot",   "hiddenornot",  "hiddennested"};
    for (const OutputType& type : TextTypes()) {
        ScratchDir dir;
        std::string output;
        ConvertClean(FOLVANE_RELEASE_CONVERT_TOOL, kHostile + "/ocmd.pdf", type, kConverts, dir, output,
                     kReleaseSecondsLimit);
        ASSERT_FALSE(output.empty()) << type.name;
        const std::string words = DocumentWords(type, output);
        for (const char* word : kShown) EXPECT_NE(words.find(word), std::string::npos) << type.name << ": " << word;
        for (const char* word : kHidden) EXPECT_EQ(words.find(word), std::string::npos) << type.name << ": " << word;
    }
}

// A converter that dies in the middle of a page leaves nothing: not its
// empty placeholder under the final name, not its working folder. A fault
// clears them itself; a kill that runs no code leaves them to the guard the
// converter started, which clears them as soon as the converter is gone. The
// signal is sent as soon as the job has taken its placeholder over, while the
// page is still being read, for a file output and a folder output.
void ExpectNothingLeftAfter(int signal) {
    for (const char* typeName : {"docx", "png"}) {
        ScratchDir dir;
        const std::string tmp = dir.path() + "/tmp";
        ::mkdir(tmp.c_str(), 0700);
        ASSERT_TRUE(copyFile(Utf8ToWide(kHostile + "/random-fill.pdf"), Utf8ToWide(dir.path() + "/in.pdf")));
        std::vector<std::string> args = TypeNamed(typeName).args;
        args.push_back("in.pdf");
        const pid_t pid = SpawnTool(FOLVANE_RELEASE_CONVERT_TOOL, dir.path(), tmp, args, "/dev/null", "/dev/null");
        ASSERT_NE(pid, 0) << typeName;
        // Reserved, and taken over by the job, which stages its output in a
        // folder of its own under the working folder.
        bool reserved = false;
        for (int poll = 0; poll < 20000 && !reserved; ++poll) {
            bool placeholder = false, staged = false;
            for (const std::string& name : Entries(dir.path()))
                if (name != "in.pdf" && name != "tmp") placeholder = true;
            for (const std::string& working : Entries(tmp))
                for (const std::string& job : Entries(tmp + "/" + working))
                    for (const std::string& name : Entries(tmp + "/" + working + "/" + job))
                        if (job.rfind("job-", 0) == 0 && name.rfind("output-", 0) == 0) staged = true;
            reserved = placeholder && staged;
            if (!reserved) ::usleep(1000);
        }
        ::kill(pid, signal);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(reserved) << typeName;
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << typeName << " " << status;
        // The guard works once the converter is gone: a few seconds at most,
        // but it is one process among the whole test run's on a loaded
        // machine, so it is given half a minute before its leftovers count.
        const std::vector<std::string> source = {"in.pdf", "tmp"};
        for (int poll = 0; poll < 3000 && (Entries(dir.path()) != source || !Entries(tmp).empty()); ++poll)
            ::usleep(10000);
        EXPECT_EQ(Entries(dir.path()), source) << typeName;
        EXPECT_TRUE(Entries(tmp).empty()) << typeName;
    }
}

TEST(HostileDamageTest, ACrashLeavesNothingUnderTheFinalName) { ExpectNothingLeftAfter(SIGSEGV); }

TEST(HostileDamageTest, AKillLeavesNothingUnderTheFinalName) { ExpectNothingLeftAfter(SIGKILL); }

RunCheck ChecksOfTheRuns(const std::string& file) {
    using Run = const ToolRun&;
    using Output = const std::string&;
    if (file == "huge-page.pdf")
        return [](const OutputType& type, Run run, Output output) {
            if (type.args[1] == "png") ExpectHugePageImageCapped(run, output);
        };
    if (file == "scribble-grid.pdf")
        return [](const OutputType& type, Run run, Output output) {
            if (type.args == TypeNamed("png").args) ExpectScribblesInThePageImage(run, output);
            if (type.args == TypeNamed("docx").args) ExpectScribblesInTheWordPicture(output);
        };
    if (file == "tiled-image.pdf")
        return [](const OutputType& type, Run run, Output output) {
            if (type.args[1] == "png") ExpectTiledImageInThePageImage(run, output);
        };
    if (file == "tree-cycle.pdf")
        return [](const OutputType& type, Run run, Output) { ExpectAPageThatCannotBeReadSaysSoOnce(type, run); };
    if (file == "encrypted-pubsec.pdf")
        return [](const OutputType& type, Run run, Output) { ExpectRefusedAsLocked(type, run); };
    for (const char* cut : {"cut-quarter.pdf", "cut-half.pdf", "cut-seven-tenths.pdf", "page-hole.pdf"})
        if (file == cut) {
            // The reason every type gives is the case's own line.
            const char* damaged = nullptr;
            for (const HostileCase& c : kCases)
                if (file == c.file) damaged = c.message;
            return [cut, damaged](const OutputType& type, Run run, Output) {
                ExpectFailedNamingTheDamagedPages(damaged, cut, type, run);
            };
        }
    for (const char* image : kUnreadableImages)
        if (file == image)
            return [file](const OutputType& type, Run run, Output output) {
                ExpectUnreadableImageLeftOut(file, type, run, output);
            };
    if (file == "form-chain-100.pdf")
        return [file](const OutputType& type, Run run, Output output) {
            ExpectDeepFormChainKeptItsText(file, type, run, output);
        };
    if (file == "ocmd-deep.pdf") return ExpectTooDeepVisibilityHidden;
    if (file == "pattern-self.pdf" || file == "glyph-cycle.pdf")
        return [file](const OutputType& type, Run run, Output output) {
            ExpectPaintingCycleKeptItsPages(file, type, run, output);
        };
    if (file == "content-bomb.pdf")
        return [](const OutputType& type, Run run, Output output) {
            ExpectBombReadUpToItsBound("content-bomb.pdf",
                                       "content past the 32 MB the page may decode to was left out (1 streams cut)",
                                       type, run, output);
        };
    if (file == "save-bomb.pdf")
        return [](const OutputType& type, Run run, Output output) {
            ExpectBombReadUpToItsBound(
                "save-bomb.pdf", "content that saves the graphics state more than 100000 deep was left out from there",
                type, run, output);
        };
    return nullptr;
}

}  // namespace
