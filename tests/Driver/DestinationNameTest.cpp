/*
 * Checks how a destination path is made from a source path, an output type number and a chosen
 * folder, and how taken names are passed over. makeDestinationPath only proposes a free name and
 * creates nothing, so asking twice gives the same answer. reserveDestinationPath also puts an
 * empty file or folder there, so the next call moves on to the next number. Tests that touch the
 * disk occupy names inside a TempDir of their own.
 */
#include "App/Core/DestinationName.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "Common/CommonFunction.h"
#include "tests/Support/TempDir.h"

TEST(DestinationNameTest, ExtensionsOfTheOutputTypes) {
    // Types 4 and 8 have no extension because their output is a folder, as the tests below rely
    // on; 7 and 0 give an empty string as well.
    const struct {
        int type;
        const wchar_t* extension;
    } cases[] = {{1, L".docx"}, {2, L".pptx"}, {3, L".xlsx"}, {4, L""},       {5, L".txt"},      {6, L".epub"}, {7, L""},
                 {8, L""},      {9, L".rtf"},  {10, L".doc"}, {11, L".pages"}, {12, L".numbers"}, {13, L".key"}, {0, L""}};
    for (const auto& c : cases) EXPECT_EQ(getOutputFormat(c.type), c.extension) << c.type;
}

TEST(DestinationNameTest, PathPieces) {
    // Only the part after the last dot goes.
    EXPECT_EQ(deletePathExtension(L"/x/a.b.pdf"), L"/x/a.b");
    // A dot in a folder's name does not start an extension.
    EXPECT_EQ(deletePathExtension(L"/x.y/a"), L"/x.y/a");
    // A leading dot belongs to the name, so a hidden file keeps it whole.
    EXPECT_EQ(deletePathExtension(L"/x/.hidden"), L"/x/.hidden");
    EXPECT_EQ(lastPathComponent(L"/x/a.pdf"), L"a.pdf");
    EXPECT_EQ(deleteLastPathComponent(L"/x/a.pdf"), L"/x");
    // Directly under the root the parent is "/", not an empty string.
    EXPECT_EQ(deleteLastPathComponent(L"/a.pdf"), L"/");
}

TEST(DestinationNameTest, NumbersTakenNamesBesideTheSource) {
    TempDir dir;
    const std::wstring source = dir.wpath() + L"/a.pdf";
    // An empty folder argument means the source's own folder. The source is never created here;
    // its path is enough.
    EXPECT_EQ(makeDestinationPath(source, 1, L""), dir.wpath() + L"/a.docx");
    ASSERT_TRUE(fileFromString(dir.wpath() + L"/a.docx", L"x"));
    EXPECT_EQ(makeDestinationPath(source, 1, L""), dir.wpath() + L"/a(1).docx");
    // A folder takes a name as much as a file does.
    ASSERT_TRUE(CreatePathDir(dir.wpath() + L"/a(1).docx"));
    EXPECT_EQ(makeDestinationPath(source, 1, L""), dir.wpath() + L"/a(2).docx");
}

TEST(DestinationNameTest, ChosenFolderKeepsInnerDots) {
    TempDir dir;
    EXPECT_EQ(makeDestinationPath(L"/x/a.b.pdf", 9, dir.wpath()), dir.wpath() + L"/a.b.rtf");
    // A trailing slash on the folder must not end up doubled in the result.
    EXPECT_EQ(makeDestinationPath(L"/x/a.b.pdf", 9, dir.wpath() + L"/"), dir.wpath() + L"/a.b.rtf");
}

TEST(DestinationNameTest, FolderOutputsAreNumberedWithoutExtension) {
    TempDir dir;
    const std::wstring source = dir.wpath() + L"/a.pdf";
    // A plain file blocks the name for a folder output too.
    ASSERT_TRUE(fileFromString(dir.wpath() + L"/a", L"x"));
    EXPECT_EQ(makeDestinationPath(source, 8, L""), dir.wpath() + L"/a(1)");
    EXPECT_EQ(makeDestinationPath(source, 4, L""), dir.wpath() + L"/a(1)");
    // A dangling link still takes its name.
    ASSERT_EQ(::symlink("/nonexistent/target", WideToUtf8(dir.wpath() + L"/a(1)").c_str()), 0);
    EXPECT_EQ(makeDestinationPath(source, 8, L""), dir.wpath() + L"/a(2)");
}

TEST(DestinationNameTest, CreatesMissingParentFolders) {
    TempDir dir;
    EXPECT_TRUE(createFolderWithParents(dir.wpath() + L"/p/q/r"));
    struct stat info;
    ASSERT_EQ(::stat((dir.path() + "/p/q/r").c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    ASSERT_TRUE(fileFromString(dir.wpath() + L"/file", L"x"));
    // It is not enough that something exists at the path: a file there makes the call fail.
    EXPECT_FALSE(createFolderWithParents(dir.wpath() + L"/file"));
}

namespace {

// Uses lstat, so a link would be seen as a link and not as its target. On failure info stays
// zeroed, and a mode of 0 is neither a folder nor a regular file, so the caller's check fails.
struct stat StatOf(const std::wstring& path) {
    struct stat info = {};
    ::lstat(WideToUtf8(path).c_str(), &info);
    return info;
}

}  // namespace

// Each job takes its name the moment it is chosen, so a second job (another
// process, or the window's next file) can never pick the same name before
// the first has finished: it takes the next number.
TEST(DestinationNameTest, ReservesEachNameAsItIsChosen) {
    TempDir dir;
    // This folder is not used: the name comes from the source, the place from the third argument.
    const std::wstring source = L"/elsewhere/a.pdf";
    for (int type : {1, 4, 8}) {
        const bool folder = type != 1;
        const std::wstring ext = folder ? L"" : L".docx";
        // Each type gets its own subfolder. Types 4 and 8 both reserve plain "a" and "a(1)", so in
        // a shared folder the second of them would start at "a(2)".
        ASSERT_TRUE(CreatePathDir(dir.wpath() + L"/" + std::to_wstring(type)));
        const std::wstring first = reserveDestinationPath(source, type, dir.wpath() + L"/" + std::to_wstring(type));
        const std::wstring second = reserveDestinationPath(source, type, dir.wpath() + L"/" + std::to_wstring(type));
        EXPECT_EQ(first, dir.wpath() + L"/" + std::to_wstring(type) + L"/a" + ext) << type;
        EXPECT_EQ(second, dir.wpath() + L"/" + std::to_wstring(type) + L"/a(1)" + ext) << type;
        for (const std::wstring& path : {first, second}) {
            const struct stat info = StatOf(path);
            // An empty placeholder of the destination's own kind.
            EXPECT_TRUE(folder ? S_ISDIR(info.st_mode) : (S_ISREG(info.st_mode) && info.st_size == 0)) << type;
        }
    }
    // Names the caller knows to be taken are passed over as well.
    EXPECT_EQ(reserveDestinationPath(source, 9, dir.wpath(),
                                     [&](const std::wstring& path) { return path == dir.wpath() + L"/a.rtf"; }),
              dir.wpath() + L"/a(1).rtf");
    // A name that cannot be made is handed to the job unreserved, to fail on.
    EXPECT_EQ(reserveDestinationPath(source, 1, dir.wpath() + L"/missing"), dir.wpath() + L"/missing/a.docx");
    // Reserving does not create the missing parent either.
    EXPECT_FALSE(pathExists(dir.wpath() + L"/missing"));
}

// Eight threads want the same name at once. If finding a free name and taking it were separate
// steps, two of them could end up with the same one.
TEST(DestinationNameTest, JobsChoosingAtOnceGetNamesOfTheirOwn) {
    TempDir dir;
    const int kJobs = 8;
    // Sized before the threads start, so each writes its own element without a lock and the vector
    // never reallocates under them.
    std::vector<std::wstring> names(kJobs);
    std::vector<std::thread> jobs;
    for (int i = 0; i < kJobs; ++i)
        jobs.emplace_back([&, i] { names[i] = reserveDestinationPath(L"/x/same.pdf", 11, dir.wpath()); });
    for (std::thread& job : jobs) job.join();
    // std::unique only finds equal neighbours, so the names are sorted first; getting end() back
    // means there was no duplicate.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::unique(names.begin(), names.end()), names.end());
    // Each name handed out must also have its placeholder on disk.
    for (const std::wstring& name : names) EXPECT_TRUE(pathExists(name));
}
