/*
 * Checks the private working folder of a process and the sweep that clears away those of ended
 * processes. The sweep test first builds a root of folders in different states, then sweeps once
 * and compares what is left, so the setup has to be complete before that call. The last test turns
 * to the process's own folder, its owner file and its journal of reserved outputs.
 */
#include "Platform/TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <ctime>
#include <string>

#include "Common/CommonFunction.h"
#include "tests/Support/TempDir.h"
#include "tests/Support/TestSupport.h"

namespace {

// A pid that belonged to a process which has ended.
pid_t DeadPid() {
    const pid_t pid = ::fork();
    // _exit skips the exit handlers and the flushing of buffers copied from the parent, so the
    // child prints no test output a second time.
    if (pid == 0) ::_exit(0);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // The child has been waited for, so it is not even a zombie and its pid is free.
    return pid;
}

// A working folder as a process leaves it: the owner file holds pid.
void MakeWorkingFolder(const std::string& path, const std::string& pid) {
    // A failed ASSERT returns from this helper only; the calling test is marked failed but runs
    // on.
    ASSERT_EQ(::mkdir(path.c_str(), 0700), 0) << path;
    ASSERT_TRUE(fileFromString(Utf8ToWide(path + "/.owner"), pid.data(), pid.size()));
    ASSERT_TRUE(CreatePathDir(Utf8ToWide(path + "/VexlornPDFTempDir")));
    ASSERT_TRUE(fileFromString(Utf8ToWide(path + "/VexlornPDFTempDir/part.xml"), L"<x/>"));
}

// Sets both times 172800 seconds back, on a link itself if path is one. Call it last, since adding
// an entry to a folder renews its modification time.
void MakeOld(const std::string& path) {
    const struct timespec twoDaysAgo[2] = {{std::time(nullptr) - 2 * 86400, 0}, {std::time(nullptr) - 2 * 86400, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), twoDaysAgo, AT_SYMLINK_NOFOLLOW), 0);
}

}  // namespace

TEST(TempFolderTest, IsPrivateAndStable) {
    const std::wstring folder = GetTemporaryFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder, GetTemporaryFolder());
    struct stat st;
    ASSERT_EQ(::stat(WideToUtf8(folder).c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    // The mask drops the file type bits and leaves the permissions, which must be for the owner
    // alone.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(TempFolderTest, RemovesTheFoldersOfGoneProcessesOnly) {
    TempDir root, elsewhere;
    const std::string r = root.path();
    const std::string dead = std::to_string(DeadPid()) + "\n";

    // Gone: its owner lock is free. Its empty placeholder goes with it; a
    // placeholder someone has written into since stays.
    MakeWorkingFolder(r + "/folvane-dead01", dead);
    const std::string empty = elsewhere.path() + "/report.docx", filled = elsewhere.path() + "/filled.docx";
    ASSERT_TRUE(fileFromString(Utf8ToWide(empty), "", 0));
    ASSERT_TRUE(fileFromString(Utf8ToWide(filled), "", 0));
    std::string journal;
    for (const std::string& path : {empty, filled}) {
        struct stat info;
        ASSERT_EQ(::lstat(path.c_str(), &info), 0);
        // A record is the letter F, device, inode and path, closed by a NUL, the one byte a path
        // cannot contain. Device and inode name the file itself, not just whatever stands at that
        // path.
        journal += "F " + std::to_string(info.st_dev) + " " + std::to_string(info.st_ino) + " " + path;
        journal.push_back('\0');
    }
    ASSERT_TRUE(fileFromString(Utf8ToWide(r + "/folvane-dead01/placeholders"), journal.data(), journal.size()));
    ASSERT_TRUE(textfileFromString(Utf8ToWide(filled), L"a document"));

    // In use: its owner holds the lock.
    MakeWorkingFolder(r + "/folvane-live01", "1\n");
    // A flock belongs to the open file, not to the process, so a sweep in this same process that
    // opens .owner anew still finds it locked. The descriptor has to stay open until the checks
    // are done, as closing it gives up the lock.
    const int lock = ::open((r + "/folvane-live01/.owner").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);

    // Being made: no owner file yet, or one without its pid; kept until old.
    ASSERT_EQ(::mkdir((r + "/folvane-new001").c_str(), 0700), 0);
    MakeWorkingFolder(r + "/folvane-new002", "");
    // Like folvane-new001 but for its age, so age alone decides between the two.
    ASSERT_EQ(::mkdir((r + "/folvane-old001").c_str(), 0700), 0);
    MakeOld(r + "/folvane-old001");

    // Not ours to judge: a link to a gone-looking folder, names of another
    // pattern, a folder whose owner file is a link.
    MakeWorkingFolder(elsewhere.path() + "/target", dead);
    ASSERT_EQ(::symlink((elsewhere.path() + "/target").c_str(), (r + "/folvane-link01").c_str()), 0);
    // The folders swept here have exactly six letters or digits after "folvane-". These names have
    // three, seven, a prefix, an underscore or a longer tail, while their contents match
    // folvane-dead01, so only the name can save them.
    const char* const otherNames[] = {"folvane-abc", "folvane-abcdefg", "xfolvane-abcdef", "folvane-ab_def",
                                      "folvane-test-abcdef"};
    for (const char* name : otherNames) MakeWorkingFolder(r + "/" + name, dead);
    ASSERT_EQ(::mkdir((r + "/folvane-lnkown").c_str(), 0700), 0);
    ASSERT_EQ(::symlink((elsewhere.path() + "/target/.owner").c_str(), (r + "/folvane-lnkown/.owner").c_str()), 0);
    // Another user's folder, where this test may make one.
    const bool asRoot = ::geteuid() == 0;
    if (asRoot) {
        MakeWorkingFolder(r + "/folvane-other1", dead);
        // Giving a folder away takes root's rights, so other users skip this case here and in the
        // checks below.
        ASSERT_EQ(::chown((r + "/folvane-other1").c_str(), 65534, 65534), 0);
    }

    // The two are folvane-dead01 and folvane-old001; the removed report.docx is not counted.
    EXPECT_EQ(RemoveStaleWorkingFolders(r), 2);
    EXPECT_FALSE(testsupport::Exists(r + "/folvane-dead01"));
    EXPECT_FALSE(testsupport::Exists(empty));
    EXPECT_TRUE(testsupport::Exists(filled));
    EXPECT_FALSE(testsupport::Exists(r + "/folvane-old001"));
    for (const char* kept : {"folvane-live01", "folvane-new001", "folvane-new002", "folvane-link01", "folvane-lnkown"})
        EXPECT_TRUE(testsupport::Exists(r + "/" + kept)) << kept;
    // Had the sweep followed either link, this file would be at risk.
    EXPECT_TRUE(testsupport::Exists(elsewhere.path() + "/target/VexlornPDFTempDir/part.xml"));
    for (const char* name : otherNames) EXPECT_TRUE(testsupport::Exists(r + "/" + name)) << name;
    if (asRoot) EXPECT_TRUE(testsupport::Exists(r + "/folvane-other1"));
    ::close(lock);
}

TEST(TempFolderTest, OwnFolderCarriesItsPidAndStaysWhileTheProcessLives) {
    const std::string folder = WideToUtf8(GetTemporaryFolder());
    ASSERT_FALSE(folder.empty());
    std::string owner;
    {
        FILE* in = std::fopen((folder + "/.owner").c_str(), "r");
        ASSERT_NE(in, nullptr);
        char line[32] = {};
        // fgets keeps the newline, which is why the expected text below ends in one.
        ASSERT_NE(std::fgets(line, sizeof line, in), nullptr);
        std::fclose(in);
        owner = line;
    }
    EXPECT_EQ(owner, std::to_string(::getpid()) + "\n");
    // Cutting at the last slash gives the parent, so /a/b sweeps /a. The count is not checked, as
    // the parent may hold folders of other ended processes.
    RemoveStaleWorkingFolders(folder.substr(0, folder.rfind('/')));
    EXPECT_TRUE(testsupport::Exists(folder + "/.owner"));

    // A placeholder reserved through the working folder is noted there.
    TempDir dir;
    COutputPlaceholder placeholder;
    std::string error;
    ASSERT_EQ(ReserveOutputPlaceholder(dir.wpath() + L"/a.docx", false, placeholder, error), EReserveResult::Reserved);
    std::string journal;
    {
        FILE* in = std::fopen((folder + "/placeholders").c_str(), "rb");
        ASSERT_NE(in, nullptr);
        char buffer[4096];
        // The length comes from fread because the journal contains NULs, at which a plain C string
        // would end.
        journal.assign(buffer, std::fread(buffer, 1, sizeof buffer, in));
        std::fclose(in);
    }
    // The NUL in the search makes the path end there, so a longer name starting with a.docx would
    // not match.
    EXPECT_NE(journal.find(dir.path() + "/a.docx" + std::string(1, '\0')), std::string::npos);
    releasePlaceholder(placeholder);
}
