// The writer of recognised pages as a whole: the text file it replaces and
// the Word package it fills.

#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "Common/CommonFunction.h"
#include "DocxLibOld/DocxGenerate/DocxWriterOld.h"
#include "tests/Support/PageBuilders.h"

using namespace nsPDFData;
using namespace nsDocxWriterOld;
using filtertest::Line;
using filtertest::Node;
using filtertest::Rect;
using filtertest::Word;

namespace {

// Reads in binary mode, so the byte order mark and the CR LF pairs reach the comparison unchanged.
// A file that cannot be opened reads as an empty string.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Counts the direct entries of a folder, files and subfolders alike, without descending. Names
// starting with a dot count too, apart from the two standard ones. A folder that cannot be opened
// gives 0.
size_t Entries(const std::string& folder) {
    size_t n = 0;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (dirent* e = ::readdir(dir))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") ++n;
        ::closedir(dir);
    }
    return n;
}

// Gives each test its own new folder, so that counting its entries shows exactly what the writer
// left behind, and a page with one line of two words.
class DocxWriterOldTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X characters in place, so this has to be a writable array and
        // not a pointer to a literal.
        char pattern[] = "/tmp/docx-old-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder = pattern;
        page.m_layout = Rect(0, 0, 612, 792);
        // The first word ends at 72 + 30 = 102 and the second starts at 105. That gap of 3 points
        // is what comes out as a single space in the text file.
        page.m_lstTexts.push_back(
            Node(CTextBase::emFlow, {Node(CTextBase::emBlock, {Line({Word(L"Hello", 72, 72, 30, 12),
                                                                    Word(L"there", 105, 72, 30, 12)})})}));
    }
    void TearDown() override { deletePathDir(Utf8ToWide(folder)); }

    std::string folder;
    CTextPage page;
};

}  // namespace

TEST_F(DocxWriterOldTest, TextReplacesTheDestinationAndNeverAppends) {
    const std::string out = folder + "/out.txt";
    { std::ofstream(out) << "an older file"; }
    CDocxWriter writer;
    std::wstring unused;
    // The same writer goes through both rounds. The first must replace the older file, and the
    // second must not repeat the first one's text, so initConvert has to start from empty text.
    for (int run = 0; run < 2; ++run) {
        writer.initConvert(1, ftTxt, woFlow, Utf8ToWide(out), L"", Utf8ToWide(folder + "/tmp"), false,
                           filtertest::FakeMeasure);
        writer.writePage(page, 1);
        ASSERT_TRUE(writer.writeTxtFile(unused));
        EXPECT_EQ(ReadAll(out), "\xEF\xBB\xBFHello there\r\n\r\n");
    }
    // No temporary name is left beside it, and text jobs make no package.
    EXPECT_EQ(Entries(folder), 1u);
}

TEST_F(DocxWriterOldTest, NoTextGivesTheMarkAlone) {
    const std::string out = folder + "/empty.txt";
    CDocxWriter writer;
    writer.initConvert(1, ftTxt, woFlow, Utf8ToWide(out), L"", Utf8ToWide(folder), false, filtertest::FakeMeasure);
    CTextPage blank;
    writer.writePage(blank, 1);
    std::wstring unused;
    ASSERT_TRUE(writer.writeTxtFile(unused));
    EXPECT_EQ(ReadAll(out), "\xEF\xBB\xBF");
}

TEST_F(DocxWriterOldTest, UnwritableTextDestinationFailsAndLeavesNothing) {
    CDocxWriter writer;
    // The parent folder does not exist, and the count of 0 below shows that the writer does not
    // create it either.
    writer.initConvert(1, ftTxt, woFlow, Utf8ToWide(folder + "/missing/out.txt"), L"", Utf8ToWide(folder), false,
                       filtertest::FakeMeasure);
    writer.writePage(page, 1);
    std::wstring unused;
    EXPECT_FALSE(writer.writeTxtFile(unused));
    EXPECT_EQ(Entries(folder), 0u);
}

TEST_F(DocxWriterOldTest, WordPackageHoldsThePagesAndOnlyRelationshipsToItsParts) {
    const std::string out = folder + "/out.docx";
    CDocxWriter writer;
    writer.initConvert(2, ftDocx, woFlow, Utf8ToWide(out), Utf8ToWide(std::string(FOLVANE_ROOT_DIR) + "/"),
                       Utf8ToWide(folder), false, filtertest::FakeMeasure);
    CDocxWriter::setUseLessWhitespace(true);
    writer.writePage(page, 1);
    CTextPage second;
    second.m_layout = Rect(0, 0, 300, 300);
    CImage* picture = new CImage();  // a picture without data is left out
    picture->m_layout = Rect(10, 10, 50, 50);
    second.m_lstImages.push_back(picture);
    writer.writePage(second, 2);
    ASSERT_TRUE(writer.writeDocxFile(Utf8ToWide(folder)));
    CDocxWriter::setUseLessWhitespace(false);
    ASSERT_EQ(::access(out.c_str(), R_OK), 0);
    // The working folder is gone; only the archive is left.
    EXPECT_EQ(Entries(folder), 1u);
    std::string document, relations;
    // The unzip tool, which the machine must have, prints the part to its standard output, so
    // nothing is unpacked into the folder.
    FILE* pipe = ::popen(("unzip -p '" + out + "' word/document.xml").c_str(), "r");
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) document.append(buffer, n);
    ::pclose(pipe);
    pipe = ::popen(("unzip -p '" + out + "' word/_rels/document.xml.rels").c_str(), "r");
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) relations.append(buffer, n);
    ::pclose(pipe);
    EXPECT_NE(document.find("<w:t>Hello</w:t>"), std::string::npos);
    // The second page has no text and its picture is left out, yet it still has to get its
    // bookmark.
    EXPECT_NE(document.find("PageMark2"), std::string::npos);
    EXPECT_EQ(document.find("<w:pict>"), std::string::npos);
    // Equal positions mean that a paragraph follows directly on the opening body tag.
    EXPECT_EQ(document.find("<w:body>\n\t<w:p>"), document.find("<w:body>"));
    // This is a substring search, so ruling out rId4 also rules out rId40 to rId49.
    EXPECT_EQ(relations.find("rId4"), std::string::npos);
    EXPECT_EQ(relations.find("rId5"), std::string::npos);
    EXPECT_EQ(relations.find("rId7"), std::string::npos);
}
