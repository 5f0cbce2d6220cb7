/*
 * Checks how a document's pieces are collected, joined and saved. The lookup calls give each new
 * font, colour or paper size the next index and tell through a flag whether it was already known.
 * The setters supply ready-made table and body text, which CombineRTFStr joins in a fixed order
 * and WriteInFile stores under the name set beforehand. The file cases share one temporary folder,
 * so their order matters: the last count includes what the earlier blocks left there.
 */
#include "RtfLib/RTFConvert.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include "Common/CommonFunction.h"
#include "tests/Support/TempDir.h"
#include "tests/Support/TestSupport.h"

namespace {

// Stops where the optional colour table would come, and holds an empty font group that a test can
// swap for a filled one.
const std::string kHead =
    "{\\rtf1\\ansi\\ansicpg936 {\\fonttbl }{\\stylesheet{\\sqformat\\spriority1 Normal}{\\s1\\sbasedon0\\sqformat"
    "\\spriority1 Body Text}{\\s2\\sbasedon0\\sqformat\\spriority1 List Paragraph}{\\s3\\sbasedon0\\sqformat"
    "\\spriority1 Table Paragraph}}";

// Adds 1 for each name except the two dot entries; a folder that cannot be opened counts as 0.
size_t Entries(const std::string& folder) {
    size_t n = 0;
    if (DIR* d = ::opendir(folder.c_str())) {
        while (struct dirent* e = ::readdir(d)) n += std::string(e->d_name) != "." && std::string(e->d_name) != "..";
        ::closedir(d);
    }
    return n;
}

}  // namespace

TEST(RTFConvertTest, TablesNumberEntriesByFirstUse) {
    RTFConvert buffer;
    bool found = true;
    EXPECT_EQ(buffer.GetFontNamesIndex(L"Arial", found), 0);
    EXPECT_FALSE(found);
    // Names match by case, so the lower-case spelling gets an entry of its own.
    EXPECT_EQ(buffer.GetFontNamesIndex(L"arial", found), 1);
    EXPECT_EQ(buffer.GetFontNamesIndex(L"Arial", found), 0);
    EXPECT_TRUE(found);
    EXPECT_EQ(buffer.GetColorInTblIndex(0, 0, 0, found, true), 0);
    EXPECT_FALSE(found);
    EXPECT_EQ(buffer.GetColorInTblIndex(0, 0, 0, found, false), 0);
    EXPECT_TRUE(found);
    // Both 0.5 and 0.501 round to 128 of 255, yet they get separate entries: colours are compared
    // before rounding.
    EXPECT_EQ(buffer.GetColorInTblIndex(0.5, 0, 0, found, true), 1);
    EXPECT_EQ(buffer.GetColorInTblIndex(0.501, 0, 0, found, true), 2);
    EXPECT_EQ(buffer.GetPaperInfoInTblIndex(612, 792, found), 0);
    EXPECT_EQ(buffer.GetPaperInfoInTblIndex(612, 792.0001f, found), 1);
    EXPECT_FALSE(found);
}

TEST(RTFConvertTest, ColourTableOnlyWhenUsed) {
    RTFConvert empty;
    EXPECT_EQ(empty.CombineRTFStr(), kHead + "\\jexpand\\dntblnsbdb\\viewkind1 }");
    RTFConvert used;
    used.SetFontTableStr(L"{\\f0\\fnil\\fcharset0 A;}");
    used.SetColorTableStr(L"\\red1\\green2\\blue3;");
    used.SetContentStr(L"x");
    // Cuts the empty font group off kHead, since the filled one replaces it.
    const std::string expected =
        "{\\rtf1\\ansi\\ansicpg936 {\\fonttbl {\\f0\\fnil\\fcharset0 A;}}" + kHead.substr(kHead.find("{\\stylesheet")) +
        "{\\colortbl ;\\red1\\green2\\blue3;}\\jexpand\\dntblnsbdb\\viewkind1 x}";
    EXPECT_EQ(used.CombineRTFStr(), expected);
    EXPECT_EQ(used.CombineRTFStr(), expected);  // combined once
}

TEST(RTFConvertTest, WritesWholeFilesOrNothing) {
    TempDir dir;
    {
        RTFConvert buffer;
        buffer.SetContentStr(L"body");
        const std::string path = dir.path() + "/out.rtf";
        // The old content must be replaced, not kept or added to.
        testsupport::Shell("printf old > " + testsupport::Quote(path));
        buffer.SetConvertFileName(Utf8ToWide(path));
        ASSERT_TRUE(buffer.WriteInFile());
        EXPECT_EQ(testsupport::ReadAll(path), buffer.CombineRTFStr());
        EXPECT_EQ(Entries(dir.path()), 1u) << "a private file was left behind";
    }
    {
        // A folder that does not exist, and a read-only one.
        RTFConvert buffer;
        buffer.SetConvertFileName(Utf8ToWide(dir.path() + "/missing/out.rtf"));
        EXPECT_FALSE(buffer.WriteInFile());
        const std::string locked = dir.path() + "/locked";
        ASSERT_EQ(::mkdir(locked.c_str(), 0555), 0);
        RTFConvert second;
        second.SetConvertFileName(Utf8ToWide(locked + "/out.rtf"));
        if (::access(locked.c_str(), W_OK) != 0) {  // root may write anywhere
            EXPECT_FALSE(second.WriteInFile());
            EXPECT_EQ(Entries(locked), 0u);
        }
        ::chmod(locked.c_str(), 0755);
    }
    {
        // The destination is a folder: the rename fails and nothing is left.
        const std::string folder = dir.path() + "/taken.rtf";
        ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
        ASSERT_EQ(::mkdir((folder + "/inside").c_str(), 0755), 0);
        RTFConvert buffer;
        buffer.SetConvertFileName(Utf8ToWide(folder));
        EXPECT_FALSE(buffer.WriteInFile());
        // Counts the top level alone, so the folder inside taken.rtf is not a fourth entry.
        EXPECT_EQ(Entries(dir.path()), 3u);  // out.rtf, locked, taken.rtf
    }
}
