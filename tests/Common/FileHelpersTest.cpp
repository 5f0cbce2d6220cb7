/*
 * Runs the file, folder and zip helpers against the real disk. The fixture gives each test a
 * folder named after it below the temporary folder, cleared before the test and deleted after it,
 * so the tests share no files. Contents are read back with a plain stream and archives are listed
 * by unzip, not through the helpers under test, so the archive checks need unzip installed.
 */
#include <gtest/gtest.h>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Common/CommonFunction.h"
#include "Platform/TempFolder.h"
#include "tests/Support/TestSupport.h"

namespace {

// Reads in binary so the exact bytes can be compared. A file that cannot be opened also gives an
// empty string, so an empty result alone does not prove that the file exists.
std::string ReadAll(const std::wstring& path) {
    std::ifstream in(WideToUtf8(path), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool ExistsWide(const std::wstring& path) { return testsupport::Exists(WideToUtf8(path)); }

bool IsDir(const std::wstring& path) {
    struct stat st;
    return ::stat(WideToUtf8(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Lists an archive's entry names with unzip -Z1, one per line.
std::vector<std::string> ListArchive(const std::wstring& archive) {
    std::string listing;
    testsupport::Shell("unzip -Z1 " + testsupport::Quote(WideToUtf8(archive)) + " 2>/dev/null", &listing);
    std::vector<std::string> names;
    std::istringstream in(listing);
    std::string name;
    while (std::getline(in, name)) {
        if (!name.empty() && name.back() == '\r') name.pop_back();
        names.push_back(name);
    }
    return names;
}

std::vector<std::string> ListFolder(const std::wstring& folder) {
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(WideToUtf8(folder).c_str())) {
        while (struct dirent* entry = ::readdir(dir)) {
            if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..") names.push_back(entry->d_name);
        }
        ::closedir(dir);
    }
    // readdir promises no order, so sorting lets a test compare the whole list.
    std::sort(names.begin(), names.end());
    return names;
}

class FileHelpersTest : public ::testing::Test {
protected:
    void SetUp() override {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_root = GetTemporaryFolder() + L"/" + Utf8ToWide(info->name());
        // An empty temporary folder would put m_root right under the file system root; the ASSERT
        // ends SetUp before a folder is made there.
        ASSERT_FALSE(GetTemporaryFolder().empty());
        // Clears what an interrupted run may have left, as CreatePathDir accepts an existing
        // folder and would not report it.
        deletePathDir(m_root);
        ASSERT_TRUE(CreatePathDir(m_root));
    }
    void TearDown() override { deletePathDir(m_root); }

    std::wstring m_root;
};

}  // namespace

TEST_F(FileHelpersTest, TextFilesAreUtf8AndEmptyTextWritesNothing) {
    const std::wstring path = m_root + L"/R\u00E9sum\u00E9.xml";
    EXPECT_TRUE(fileFromString(path, L"<a>\u00E9\u4E2D</a>"));
    EXPECT_EQ(ReadAll(path), "<a>\xC3\xA9\xE4\xB8\xAD</a>");
    // An empty text leaves an existing file untouched.
    EXPECT_FALSE(fileFromString(path, L""));
    EXPECT_EQ(ReadAll(path), "<a>\xC3\xA9\xE4\xB8\xAD</a>");
    EXPECT_FALSE(fileFromString(m_root + L"/missing/x.xml", L"text"));
}

TEST_F(FileHelpersTest, ByteFilesReplaceAndMayBeEmpty) {
    const std::wstring path = m_root + L"/data.bin";
    const char bytes[] = {'a', '\0', 'b'};
    // The length is passed, so the zero byte in the middle is written as data and does not end the
    // content.
    EXPECT_TRUE(fileFromString(path, bytes, 3));
    EXPECT_EQ(ReadAll(path), std::string(bytes, 3));
    EXPECT_TRUE(fileFromString(path, bytes, 0));
    // Length 0 empties the file, where an empty wide text is refused. Existence is checked on its
    // own because ReadAll gives an empty string for a missing file too.
    EXPECT_TRUE(ExistsWide(path));
    EXPECT_EQ(ReadAll(path), "");
}

TEST_F(FileHelpersTest, PlainTextAppendsByteOrderMarkPerCall) {
    const std::wstring path = m_root + L"/out.txt";
    EXPECT_TRUE(textfileFromString(path, L"one"));
    EXPECT_TRUE(textfileFromString(path, L"\u00E9"));
    // The second call adds to the first, mark included, so the three mark bytes appear again in
    // the middle of the file.
    EXPECT_EQ(ReadAll(path), "\xEF\xBB\xBFone\xEF\xBB\xBF\xC3\xA9");
    EXPECT_FALSE(textfileFromString(m_root + L"/no/such/dir.txt", L"x"));
}

TEST_F(FileHelpersTest, CsvIsUtf8WithoutByteOrderMark) {
    const std::wstring path = m_root + L"/sheet.csv";
    EXPECT_FALSE(csvfileFromString(L"", L"a"));
    EXPECT_TRUE(csvfileFromString(path, L"Caf\u00E9,\u4E2D\n1,2\n"));
    EXPECT_EQ(ReadAll(path), "Caf\xC3\xA9,\xE4\xB8\xAD\n1,2\n");
    EXPECT_TRUE(csvfileFromString(path, L""));
    EXPECT_EQ(ReadAll(path), "");
}

TEST_F(FileHelpersTest, FolderOperations) {
    EXPECT_FALSE(CreatePathDir(m_root + L"/a/b"));  // parent missing: nothing made
    EXPECT_FALSE(ExistsWide(m_root + L"/a"));
    EXPECT_TRUE(CreatePathDir(m_root + L"/a"));
    EXPECT_TRUE(CreatePathDir(m_root + L"/a"));  // existing folder is fine
    EXPECT_TRUE(CreatePathDir(m_root + L"/a/b"));
    // A file two levels down makes the last delete work through nested content.
    ASSERT_TRUE(fileFromString(m_root + L"/a/b/f.txt", L"x"));

    EXPECT_FALSE(deleteFile(m_root + L"/a"));  // a folder is not a file
    EXPECT_TRUE(IsDir(m_root + L"/a"));
    // For both deletes a path that is already gone counts as success.
    EXPECT_TRUE(deleteFile(m_root + L"/missing"));
    EXPECT_TRUE(deletePathDir(m_root + L"/missing"));
    EXPECT_TRUE(deletePathDir(m_root + L"/a"));
    EXPECT_FALSE(ExistsWide(m_root + L"/a"));
}

TEST_F(FileHelpersTest, RecursiveDeleteDoesNotFollowLinks) {
    const std::wstring outside = m_root + L"/outside";
    ASSERT_TRUE(CreatePathDir(outside));
    ASSERT_TRUE(fileFromString(outside + L"/keep.txt", L"keep"));
    ASSERT_TRUE(CreatePathDir(m_root + L"/work"));
    // A delete that walked through the link would remove keep.txt; only the link itself may go.
    // The target lies under m_root, so TearDown clears it.
    ASSERT_EQ(::symlink(WideToUtf8(outside).c_str(), WideToUtf8(m_root + L"/work/link").c_str()), 0);
    EXPECT_TRUE(deletePathDir(m_root + L"/work"));
    EXPECT_FALSE(ExistsWide(m_root + L"/work"));
    EXPECT_EQ(ReadAll(outside + L"/keep.txt"), "keep");
}

TEST_F(FileHelpersTest, CopyFileIntoFileOrFolder) {
    const std::wstring source = m_root + L"/src $`\".txt";
    ASSERT_TRUE(fileFromString(source, L"payload"));
    EXPECT_TRUE(copyFile(source, m_root + L"/dst.txt"));
    EXPECT_EQ(ReadAll(m_root + L"/dst.txt"), "payload");
    ASSERT_TRUE(CreatePathDir(m_root + L"/into"));
    // A folder as destination takes the copy under the source's own name, special characters
    // included.
    EXPECT_TRUE(copyFile(source, m_root + L"/into"));
    EXPECT_EQ(ReadAll(m_root + L"/into/src $`\".txt"), "payload");
    // A missing source must fail without truncating the destination, which still holds the earlier
    // payload.
    EXPECT_FALSE(copyFile(m_root + L"/none", m_root + L"/dst.txt"));
    EXPECT_EQ(ReadAll(m_root + L"/dst.txt"), "payload");
    EXPECT_FALSE(copyFile(m_root + L"/into", m_root + L"/dst2.txt"));
}

TEST_F(FileHelpersTest, ZipPackagesFolderAndReplacesExistingArchive) {
    const std::wstring pkg = m_root + L"/pkg";
    ASSERT_TRUE(CreatePathDir(pkg));
    ASSERT_TRUE(CreatePathDir(pkg + L"/_rels"));
    ASSERT_TRUE(CreatePathDir(pkg + L"/word"));
    ASSERT_TRUE(fileFromString(pkg + L"/[Content_Types].xml", L"<Types/>"));
    ASSERT_TRUE(fileFromString(pkg + L"/_rels/.rels", L"<Relationships/>"));
    ASSERT_TRUE(fileFromString(pkg + L"/word/document.xml", L"<w:document/>"));
    // The same hidden name sits at two levels: nested it is packed, at the top it is left out.
    // Skipping dotted names at every level would also lose _rels/.rels.
    ASSERT_TRUE(fileFromString(pkg + L"/word/.DS_Store", L"x"));
    ASSERT_TRUE(fileFromString(pkg + L"/.DS_Store", L"x"));

    // A shell would expand parts of this path, so the archive has to turn up under exactly these
    // characters.
    const std::wstring destDir = m_root + L"/out dir $HOME `id` \"q\"";
    ASSERT_TRUE(CreatePathDir(destDir));
    const std::wstring archive = destDir + L"/R\u00E9sum\u00E9 $x `y` \"z\".docx";
    // A stale archive with an extra entry must be replaced, not updated.
    ASSERT_TRUE(fileFromString(archive, L"not a zip"));

    ASSERT_TRUE(writeZipFile(pkg, archive, L""));
    std::vector<std::string> names = ListArchive(archive);
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), "[Content_Types].xml");
    // Captures names by reference, so once names is refilled below, the same lambda checks the
    // second archive.
    auto has = [&](const char* n) { return std::find(names.begin(), names.end(), n) != names.end(); };
    EXPECT_TRUE(has("_rels/.rels"));
    EXPECT_TRUE(has("word/document.xml"));
    EXPECT_TRUE(has("word/.DS_Store"));
    EXPECT_FALSE(has(".DS_Store"));

    // Second package with fewer entries over the first: nothing of the old one remains.
    ASSERT_TRUE(deletePathDir(pkg + L"/word"));
    ASSERT_TRUE(writeZipFile(pkg, archive, L""));
    names = ListArchive(archive);
    EXPECT_FALSE(has("word/document.xml"));
    EXPECT_TRUE(has("_rels/.rels"));
    // No scratch files are left beside the archive.
    EXPECT_EQ(ListFolder(destDir), std::vector<std::string>{WideToUtf8(L"R\u00E9sum\u00E9 $x `y` \"z\".docx")});
}

TEST_F(FileHelpersTest, ZipOfEmptyOrHiddenOnlyFolderWritesNothing) {
    const std::wstring pkg = m_root + L"/hidden";
    ASSERT_TRUE(CreatePathDir(pkg));
    const std::wstring archive = m_root + L"/empty.zip";
    EXPECT_FALSE(writeZipFile(pkg, archive, L""));
    ASSERT_TRUE(fileFromString(pkg + L"/.only", L"x"));
    // The only file is a hidden one at the top, which is not packed, so there is no entry to write
    // and no archive may appear.
    EXPECT_FALSE(writeZipFile(pkg, archive, L""));
    EXPECT_FALSE(ExistsWide(archive));
    EXPECT_FALSE(writeZipFile(m_root + L"/missing", archive, L""));
    EXPECT_FALSE(ExistsWide(archive));
}

TEST_F(FileHelpersTest, ZipIntoUnwritableFolderFailsCleanly) {
    const std::wstring pkg = m_root + L"/pkg";
    ASSERT_TRUE(CreatePathDir(pkg));
    ASSERT_TRUE(fileFromString(pkg + L"/a.xml", L"<a/>"));
    // The destination's parent folder does not exist, so the archive cannot be placed and the call
    // must return false.
    EXPECT_FALSE(writeZipFile(pkg, m_root + L"/no/such/folder/x.zip", L""));
}
