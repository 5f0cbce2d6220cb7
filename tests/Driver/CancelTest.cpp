// The command-line converter cancelled by SIGTERM and SIGINT in the middle
// of a page made slow on purpose: it ends as cancelled before the page has
// been read, with nothing left of the job; the release converter also within
// two seconds of the signal.

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "CancelSupport.h"
#include "tests/Support/TempDir.h"
#include "tests/Support/TestSupport.h"

extern char** environ;

namespace {

using cancel::FilesUnder;
using cancel::kSlowPage;

struct SignalledRun {
    int exitCode = -1;
    double secondsAfterSignal = -1;  // from the first signal to the end
    std::string out, err;
};

struct SignalCase {
    const char* type;
    int signal;
    double delay;  // seconds from the start to the first signal
    bool twice;    // a second signal a moment after the first
};

// Runs tool on the slow page as c.type, with TMPDIR and the output folder of
// its own under dir, signals it, and waits for it to end (killing it after a
// minute).
SignalledRun RunAndSignal(const char* tool, const SignalCase& c, const std::string& dir,
                          const std::string& source = kSlowPage, const std::vector<std::string>& options = {}) {
    SignalledRun run;
    const std::string tmp = dir + "/tmp", out = dir + "/out", outPath = dir + "/stdout", errPath = dir + "/stderr";
    ::mkdir(tmp.c_str(), 0700);
    ::mkdir(out.c_str(), 0700);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::string(*e).compare(0, 7, "TMPDIR=") != 0) env.push_back(*e);
    env.push_back("TMPDIR=" + tmp);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(&e[0]);
    envp.push_back(nullptr);
    std::vector<std::string> args = {tool, "--type", c.type, "--out", out};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back(source);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(&a[0]);
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, tool, &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return run;

    using Clock = std::chrono::steady_clock;
    std::this_thread::sleep_for(std::chrono::duration<double>(c.delay));
    ::kill(pid, c.signal);
    const Clock::time_point signalled = Clock::now();
    bool again = c.twice;
    int status = 0;
    for (;;) {
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        const double waited = std::chrono::duration<double>(Clock::now() - signalled).count();
        if (again && waited > 0.2) {
            ::kill(pid, c.signal);
            again = false;
        }
        if (waited > 60) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    run.secondsAfterSignal = std::chrono::duration<double>(Clock::now() - signalled).count();
    if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    run.out = testsupport::ReadAll(outPath);
    run.err = testsupport::ReadAll(errPath);
    return run;
}

// What every cancelled run must show: exit 3, reported as cancelled before
// the page was written (its last progress report, 100 % of a one-page job),
// no failure on standard error, nothing in the output folder or under
// TMPDIR.
void ExpectCancelledMidPage(const SignalledRun& run, const SignalCase& c, const std::string& dir,
                            const std::string& source = kSlowPage) {
    const std::string what = source + " as " + c.type + " signal " + std::to_string(c.signal);
    EXPECT_EQ(run.exitCode, 3) << what << "\n" << run.out << run.err;
    EXPECT_NE(run.out.find("cancelled: " + source), std::string::npos) << what << "\n" << run.out;
    EXPECT_EQ(run.out.find("100%"), std::string::npos) << what << ": the page was done before the cancel\n" << run.out;
    EXPECT_EQ(run.err.find("could not"), std::string::npos) << what << "\n" << run.err;
    EXPECT_EQ(FilesUnder(dir + "/out"), std::vector<std::string>()) << what;
    EXPECT_EQ(FilesUnder(dir + "/tmp"), std::vector<std::string>()) << what;
}

// The names directly in folder, empty folders included.
size_t EntriesIn(const std::string& folder) {
    size_t count = 0;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return 0;
    while (const dirent* entry = ::readdir(dir))
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) ++count;
    ::closedir(dir);
    return count;
}

}  // namespace

// The page takes the release converter many seconds; the cancel lands in
// the library's run of the page, in its capture or in the drawing of the
// cover, and later in layout and the writers.
TEST(CCancelTest, ReleaseConverterEndsWithinTwoSecondsOfTheSignal) {
    // Each type takes the page at least twice as long as the delay.
    const SignalCase cases[] = {
        {"pptx", SIGTERM, 1.0, false}, {"docx", SIGINT, 1.0, false},  {"csv", SIGTERM, 1.0, false},
        {"numbers", SIGINT, 1.0, false}, {"png", SIGTERM, 0.5, false}, {"xlsx", SIGTERM, 1.0, true},
    };
    for (const SignalCase& c : cases) {
        TempDir dir;
        const SignalledRun run = RunAndSignal(FOLVANE_RELEASE_CONVERT_TOOL, c, dir.path());
        ExpectCancelledMidPage(run, c, dir.path());
        EXPECT_LE(run.secondsAfterSignal, 2.0) << c.type << " signal " << c.signal;
    }
}

// The instrumented converter takes far longer over the page: the signal
// lands inside it all the same.
TEST(CCancelTest, InstrumentedConverterIsCancelledInsideThePage) {
    const SignalCase cases[] = {{"pptx", SIGTERM, 2.0, false}, {"docx", SIGINT, 2.0, true}};
    for (const SignalCase& c : cases) {
        TempDir dir;
        ExpectCancelledMidPage(RunAndSignal(FOLVANE_CONVERT_TOOL, c, dir.path()), c, dir.path());
    }
}

// A signal around the very end of a job, in every type, many times at
// varied moments: each run either finished (exit 0, its output there and
// reported converted) or was cancelled (exit 3, nothing there), never a mix,
// and nothing is left under TMPDIR. The moments spread over the last part
// of a run as long as an unsignalled one.
TEST(CCancelTest, ASignalAtTheEndOfAJobIsAllOrNothing) {
    const std::string file = std::string(FOLVANE_DRIVER_FIXTURES) + "/five-pages.pdf";
    const char* const kTypes[] = {"docx", "doc", "rtf", "txt", "pptx", "xlsx", "csv", "png",
                                  "jpeg", "gif", "bmp", "tiff", "pages", "numbers", "key"};
    int finished = 0, cancelled = 0;
    for (const char* type : kTypes) {
        // How long the run takes unsignalled: a signal sent long after the
        // end reaches no job (SIGCONT changes nothing).
        double length = 0;
        {
            TempDir dir;
            const SignalledRun run = RunAndSignal(FOLVANE_RELEASE_CONVERT_TOOL, {type, SIGCONT, 0, false}, dir.path(), file);
            ASSERT_EQ(run.exitCode, 0) << type << run.err;
            length = run.secondsAfterSignal;
        }
        for (const double share : {0.6, 0.75, 0.9, 1.0}) {
            TempDir dir;
            const SignalCase c{type, SIGTERM, length * share, false};
            const SignalledRun run = RunAndSignal(FOLVANE_RELEASE_CONVERT_TOOL, c, dir.path(), file);
            const std::string what = std::string(type) + " at " + std::to_string(c.delay) + " s";
            const std::vector<std::string> left = FilesUnder(dir.path() + "/out");
            if (run.exitCode == 0) {
                ++finished;
                EXPECT_NE(run.out.find("converted: "), std::string::npos) << what << run.out;
                EXPECT_EQ(run.out.find("cancelled"), std::string::npos) << what << run.out;
                EXPECT_FALSE(left.empty()) << what;
                EXPECT_EQ(EntriesIn(dir.path() + "/out"), 1u) << what;
            } else if (run.exitCode == -1) {
                // Ended by the signal itself, before the program could take
                // it: nothing may be there either.
                EXPECT_EQ(run.out.find("converted: "), std::string::npos) << what << run.out;
                EXPECT_EQ(EntriesIn(dir.path() + "/out"), 0u) << what;
            } else {
                ++cancelled;
                EXPECT_EQ(run.exitCode, 3) << what << run.out << run.err;
                EXPECT_NE(run.out.find("cancelled: " + file), std::string::npos) << what << run.out;
                EXPECT_EQ(run.out.find("converted: "), std::string::npos) << what << run.out;
                EXPECT_EQ(EntriesIn(dir.path() + "/out"), 0u) << what;
            }
            EXPECT_EQ(FilesUnder(dir.path() + "/tmp"), std::vector<std::string>()) << what;
        }
    }
    // The moments reach both sides of the decision.
    std::printf("%d runs finished, %d cancelled\n", finished, cancelled);
    EXPECT_GT(finished, 0);
    EXPECT_GT(cancelled, 0);
}

// Pages whose drawing is heavy (a mesh of 20,000 Coons patches, one of 60,000
// triangles, a Type 3 glyph of 30,000 segments at 115 sizes, filled, stroked
// and clipped to): the signal lands in the drawing of the page's pictures or
// of the raster read for recognition, which stops at the cancel. A huge page
// as GIF: in the colour table and the encoding, the library's steps that run
// whole, between which the cancel is looked at.
TEST(CCancelTest, ReleaseConverterEndsWithinThreeSecondsOfTheSignalInHeavyDrawing) {
    const struct {
        const char* file;
        SignalCase signal;
        bool ocr;
    } cases[] = {
        {"coons-mesh.pdf", {"docx", SIGTERM, 0.5, false}, false},
        {"coons-mesh.pdf", {"pptx", SIGTERM, 0.5, false}, true},
        {"triangle-mesh.pdf", {"docx", SIGTERM, 0.5, false}, true},
        {"heavy-glyph.pdf", {"docx", SIGINT, 0.5, false}, true},
        {"heavy-glyph-stroke.pdf", {"png", SIGTERM, 0.5, false}, false},
        {"heavy-glyph-clip.pdf", {"docx", SIGTERM, 0.5, false}, true},
        // The page takes the release converter about 1.5 s on a quiet
        // machine, its encoding the last of it; a signal at 1.5 s came after
        // the page was done once reading grew faster.
        {"faint-huge-page.pdf", {"gif", SIGTERM, 1.0, false}, false},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const std::string source = std::string(FOLVANE_HOSTILE_FIXTURES) + "/" + c.file;
        const std::vector<std::string> ocr = {"--ocr", "--lang", "eng"};
        const SignalledRun run = RunAndSignal(FOLVANE_RELEASE_CONVERT_TOOL, c.signal, dir.path(), source,
                                              c.ocr ? ocr : std::vector<std::string>());
        ExpectCancelledMidPage(run, c.signal, dir.path(), source);
        EXPECT_LE(run.secondsAfterSignal, 3.0) << c.file << " as " << c.signal.type;
    }
}

// Pages whose layout takes the release converter seconds (tests/fixtures/
// cancel): the signal lands in the capture of their text, in text-line
// attributes, in the grouping of words and in the paragraphs, at one moment
// or another, each of which looks at the cancel as it goes. The job ends
// within a second on a quiet machine (the hostile sweep's figures), two on a
// busy one, as cancelled, with nothing left.
TEST(CCancelTest, ReleaseConverterEndsWithinTwoSecondsOfTheSignalInLayout) {
    const struct {
        const char* file;
        SignalCase signal;
    } cases[] = {
        {"covered-words.pdf", {"docx", SIGTERM, 1.0, false}}, {"covered-words.pdf", {"docx", SIGINT, 2.0, false}},
        {"leader-lines.pdf", {"docx", SIGINT, 1.0, false}},   {"leader-lines.pdf", {"docx", SIGTERM, 2.0, false}},
        {"two-column-lines.pdf", {"docx", SIGTERM, 2.0, false}}, {"two-column-lines.pdf", {"txt", SIGINT, 1.5, false}},
        {"ruby-bases.pdf", {"docx", SIGINT, 1.0, false}},     {"ruby-bases.pdf", {"pptx", SIGTERM, 2.0, false}},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const std::string source = std::string(FOLVANE_CANCEL_FIXTURES) + "/" + c.file;
        const SignalledRun run = RunAndSignal(FOLVANE_RELEASE_CONVERT_TOOL, c.signal, dir.path(), source);
        ExpectCancelledMidPage(run, c.signal, dir.path(), source);
        EXPECT_LE(run.secondsAfterSignal, 2.0) << c.file << " as " << c.signal.type << " at " << c.signal.delay;
    }
}
