/*
 * Runs whole conversion jobs through CDocxWriter and checks the files they leave, plus the
 * relationship text it builds. A job goes through initConvert, one writePage per page and then
 * writeDocxFile, which packs the working folder into the output and removes that folder, on
 * failure too. Most checks unpack the archive with unzip and compare bytes or search for exact
 * strings. Settings kept in the ConvertData singleton and in static members outlast a job, so the
 * fixture resets them between tests.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <vector>
#include <sstream>

#include "DocxLib/DocxGenerate/DocxWriter.h"
#include "DocxLib/DocxGenerate/PageWriter.h"
#include "DocxLib/DocxGenerate/SectionWriter.h"
#include "DocxTestPages.h"

using namespace nsDocxWriter;
using namespace nsPDFData;
using docxtest::Count;
using docxtest::Quote;
using docxtest::Rect;
using docxtest::Shell;

namespace {

std::string ReadAll(const std::wstring& path) { return testsupport::ReadAll(WideToUtf8(path)); }

// The writer is a member, so one test can run several jobs on the same object. The blank in the
// output name makes each shell command depend on proper quoting.
class CDocxWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = docxtest::NewFolder("docx");
        ASSERT_FALSE(folder.empty());
        output = folder + L"/out file.docx";
    }
    // The word option and the page number flag are shared by the whole process; a test that sets
    // them through initConvert would otherwise change the next one.
    void TearDown() override {
        deletePathDir(folder);
        ConvertData::GetInstance()->m_wordOption = woNone;
        CDocxWriter::setWritePageNumber(false);
    }
    // The output path is handed over at the time of the call, so a test that wants another
    // destination must change output before Init.
    void Init(int pages, const std::wstring& resources, EFileType type = ftDocx) {
        writer.initConvert(pages, type, woFlow, output, resources, GetTemporaryFolder(), false, nullptr);
    }
    // The name is fixed, so two jobs given the same temporary folder use the same working folder.
    // That is why a new job has to clear what it finds there.
    std::wstring WorkingFolder() const { return GetTemporaryFolder() + L"/VexlornPDFTempDir"; }
    // Unpacks the output into folder + "/x" after checking the archive.
    std::wstring Unpack() {
        const std::wstring into = folder + L"/x";
        EXPECT_EQ(Shell("unzip -tq " + Quote(WideToUtf8(output)) + " >/dev/null"), 0);
        // Meant for one call per test: a second one would find the files already in place, and
        // unzip asks before it overwrites.
        EXPECT_EQ(Shell("unzip -q " + Quote(WideToUtf8(output)) + " -d " + Quote(WideToUtf8(into))), 0);
        return into;
    }

    std::wstring folder;
    std::wstring output;
    CDocxWriter writer;
};

TEST_F(CDocxWriterTest, EmptyJobStillWritesPackage) {
    // No page is written at all, so what remains is the fixed set of parts and an empty body. The
    // list also holds the folder entries, which end in a slash.
    Init(0, docxtest::SourceRoot());
    ASSERT_TRUE(writer.writeDocxFile(folder));
    EXPECT_FALSE(docxtest::Exists(WorkingFolder()));
    std::string names;
    ASSERT_EQ(Shell("unzip -Z1 " + Quote(WideToUtf8(output)) + " | sort", &names), 0);
    EXPECT_EQ(names,
              "[Content_Types].xml\n_rels/\n_rels/.rels\ndocProps/\ndocProps/app.xml\ndocProps/core.xml\nword/\n"
              "word/_rels/\nword/_rels/document.xml.rels\nword/document.xml\nword/fontTable.xml\nword/media/\n"
              "word/media/image/\nword/settings.xml\nword/styles.xml\nword/theme/\nword/theme/theme1.xml\n"
              "word/webSettings.xml\n");
    const std::wstring into = Unpack();
    const std::string document = ReadAll(into + L"/word/document.xml");
    EXPECT_NE(document.find("xml:space=\"preserve\">\n<w:body>\n</w:body>\n</w:document>"), std::string::npos);
    // Without images or links the packed part must equal what the static function gives for an
    // empty list, byte for byte.
    EXPECT_EQ(ReadAll(into + L"/word/_rels/document.xml.rels"), WideToUtf8(CDocxWriter::writeRelationships({})));
}

TEST_F(CDocxWriterTest, EveryPartIsWellFormed) {
    Init(2, docxtest::SourceRoot());
    CTextWord* link = docxtest::Word(L"here", L"Arial", 12, 0);
    // Quotes, ampersands and angle brackets go into a link target, a run of text and a font name,
    // so a missed escape in any of the three breaks a part that xmllint then rejects.
    link->m_hyperLink.m_linkType = 1;
    link->m_hyperLink.m_target = L"http://example.org/?a=1&b=\"2\"";
    CTextWord* odd = docxtest::Word(L"R&D <\"quoted\">", L"A \"B\" & C", 11, 0);
    auto first = docxtest::Page({docxtest::Flow({docxtest::Block(
        Rect(72, 72, 468, 20), {docxtest::Section({docxtest::Line({docxtest::Word(L"See"), link})})})})});
    auto second = docxtest::Page({docxtest::Flow({docxtest::Block(
        Rect(72, 72, 468, 20), {docxtest::Section({docxtest::Line({odd})})})})});
    writer.writePage(*first, 1);
    writer.writePage(*second, 2);
    ASSERT_TRUE(writer.writeDocxFile(folder));
    const std::wstring into = Unpack();
    std::string parts;
    ASSERT_EQ(Shell("cd " + Quote(WideToUtf8(into)) + " && find . -type f | sort", &parts), 0);
    std::istringstream list(parts);
    std::string part;
    int checked = 0;
    while (std::getline(list, part)) {
        EXPECT_EQ(Shell("xmllint --noout " + Quote(WideToUtf8(into) + "/" + part) + " 2>&1"), 0) << part;
        ++checked;
    }
    // The same 11 files as in the empty package, since a link adds no part. The count also keeps
    // the test from passing when the loop had nothing to read.
    EXPECT_EQ(checked, 11);
    const std::string rels = ReadAll(into + L"/word/_rels/document.xml.rels");
    // The first relation of a document gets rId7, after the fixed ones, and the body must refer to
    // it by that same id.
    EXPECT_NE(rels.find("Id=\"rId7\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                        "hyperlink\" Target=\"http://example.org/?a=1&amp;b=&quot;2&quot;\" TargetMode=\"External\""),
              std::string::npos);
    EXPECT_NE(ReadAll(into + L"/word/document.xml").find("r:id=\"rId7\""), std::string::npos);
}

TEST_F(CDocxWriterTest, WritesFixedRelationshipsWithoutMissingParts) {
    // The fixed ids are 1, 2, 3 and 6, and the comparison is exact, white space included. The
    // package holds no footnotes or endnotes part, so neither may be named here.
    const std::wstring rels = CDocxWriter::writeRelationships({});
    EXPECT_EQ(rels,
              L"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?> "
              L"\n<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
              L"\n\t<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
              L"relationships/styles\" Target=\"styles.xml\" /> "
              L"\n\t<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
              L"relationships/settings\" Target=\"settings.xml\" />"
              L"\n\t<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
              L"relationships/webSettings\" Target=\"webSettings.xml\" />"
              L"\n\t<Relationship Id=\"rId6\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
              L"relationships/theme\" Target=\"theme/theme1.xml\" /> "
              L"\n</Relationships>");
    EXPECT_EQ(rels.find(L"footnotes"), std::wstring::npos);
    EXPECT_EQ(rels.find(L"endnotes"), std::wstring::npos);
}

TEST_F(CDocxWriterTest, NumbersImagesAndLinksTogether) {
    // An entry's id is its index plus 7, whatever its kind. Index 0 is an image and gives rId7 and
    // 7.jpeg, index 1 a link and gives rId8, index 2 an image and gives 9.jpeg. Index 3 has an
    // unknown kind and writes nothing, yet still uses up rId10, so the link at index 4 is rId11.
    // Closing such gaps would break the ids already placed in the body.
    const RelationVector relations = {{0, L"image"}, {1, L"http://a.example/"}, {0, L"image"}, {9, L"skipped"},
                                      {1, L"http://b.example/"}};
    const std::wstring rels = CDocxWriter::writeRelationships(relations);
    EXPECT_NE(rels.find(L"Id=\"rId7\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                        L"image\" Target=\"media/image/7.jpeg\" />"),
              std::wstring::npos);
    EXPECT_NE(rels.find(L"Id=\"rId8\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                        L"hyperlink\" Target=\"http://a.example/\" TargetMode=\"External\" />"),
              std::wstring::npos);
    EXPECT_NE(rels.find(L"Target=\"media/image/9.jpeg\""), std::wstring::npos);
    EXPECT_EQ(rels.find(L"rId10"), std::wstring::npos);
    EXPECT_NE(rels.find(L"Id=\"rId11\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                        L"relationships/hyperlink\" Target=\"http://b.example/\""),
              std::wstring::npos);
}

TEST_F(CDocxWriterTest, PrefixesMailTargetsOnce) {
    struct Case {
        const wchar_t* target;
        const wchar_t* written;
    } cases[] = {
        {L"someone@example.org", L"Target=\"mailto:someone@example.org\""},
        {L"mailto:someone@example.org", L"Target=\"mailto:someone@example.org\""},
        {L"MAILTO:a@b.c", L"Target=\"mailto:MAILTO:a@b.c\""},
        {L"mailto:", L"Target=\"mailto:mailto:\""},
        {L"a&b@c.d", L"Target=\"mailto:a&amp;b@c.d\""},
    };
    for (const Case& c : cases) {
        EXPECT_NE(CDocxWriter::writeRelationships({{2, c.target}}).find(c.written), std::wstring::npos) << c.target;
    }
}

TEST_F(CDocxWriterTest, WrapsBodyIntoDocument) {
    Init(1, docxtest::SourceRoot());
    auto page = docxtest::Page({});
    writer.writePage(*page, 1);
    // A copy, because writeHeader turns the same string from the bare pages into the whole
    // document, and the last check needs the pages as they were.
    const std::wstring body = writer.body();
    writer.writeHeader();
    const std::wstring& document = writer.body();
    EXPECT_EQ(document.rfind(L"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<w:document "
                             L"xmlns:ve=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" xmlns:o=",
                             0),
              0u);
    EXPECT_TRUE(docxtest::EndsWith(document, L" xml:space=\"preserve\">\n<w:body>" + body + L"\n</w:body>\n</w:document>"));
    // Called only to end the job, which removes the working folder; the result does not matter
    // here.
    writer.writeDocxFile(folder);
}

TEST_F(CDocxWriterTest, StartsEveryJobAfresh) {
    ASSERT_TRUE(CreatePathDir(WorkingFolder()));
    // Stands for the leavings of an earlier run. Init must empty the folder, or the old file would
    // be packed with the new document.
    ASSERT_TRUE(fileFromString(WorkingFolder() + L"/stale.txt", std::wstring(L"old")));
    Init(1, docxtest::SourceRoot());
    EXPECT_FALSE(docxtest::Exists(WorkingFolder() + L"/stale.txt"));
    auto page = docxtest::Page({});
    writer.writePage(*page, 1);
    ASSERT_TRUE(writer.writeDocxFile(folder));
    Init(1, docxtest::SourceRoot());
    EXPECT_TRUE(writer.body().empty());
    EXPECT_TRUE(writer.relations().empty());
    writer.writeDocxFile(folder);
}

TEST_F(CDocxWriterTest, FailsWhenDestinationCannotBeWritten) {
    // The parent folder does not exist, so the package cannot be put in place. The path has to
    // change before Init, which passes it to the writer.
    output = folder + L"/missing/out.docx";
    Init(1, docxtest::SourceRoot());
    auto page = docxtest::Page({});
    writer.writePage(*page, 1);
    EXPECT_FALSE(writer.writeDocxFile(folder));
    EXPECT_FALSE(docxtest::Exists(output));
    EXPECT_FALSE(docxtest::Exists(WorkingFolder()));
}

TEST_F(CDocxWriterTest, FailsWhenFixedPartsAreMissing) {
    Init(1, folder + L"/no-resources");
    auto page = docxtest::Page({});
    writer.writePage(*page, 1);
    EXPECT_FALSE(writer.writeDocxFile(folder));
    EXPECT_FALSE(docxtest::Exists(output));
    EXPECT_FALSE(docxtest::Exists(WorkingFolder()));
}

TEST_F(CDocxWriterTest, KeepsExistingFileWhenPackagingFails) {
    ASSERT_TRUE(fileFromString(output, std::wstring(L"earlier")));
    Init(1, folder + L"/no-resources");
    // The destination may be replaced only once a package has been made, so a job without its
    // fixed parts leaves the earlier contents as they were.
    EXPECT_FALSE(writer.writeDocxFile(folder));
    EXPECT_EQ(ReadAll(output), "earlier");
}

TEST_F(CDocxWriterTest, FailsWithoutTemporaryFolder) {
    // With an empty temporary folder the working path would become /VexlornPDFTempDir at the root
    // of the file system; the job must fail and leave nothing there.
    writer.initConvert(1, ftDocx, woFlow, output, docxtest::SourceRoot(), L"", false, nullptr);
    EXPECT_FALSE(writer.writeDocxFile(folder));
    EXPECT_FALSE(docxtest::Exists(output));
    EXPECT_FALSE(docxtest::Exists(L"/VexlornPDFTempDir"));
}

TEST_F(CDocxWriterTest, HandsOptionAndMeasureToSettings) {
    writer.initConvert(1, ftDocx, woTextBox, output, docxtest::SourceRoot(), GetTemporaryFolder(), true,
                       [](const std::wstring&, const std::wstring&, float, bool, bool, float& w, float& h) {
                           w = h = 1;
                           return true;
                       });
    EXPECT_EQ(ConvertData::GetInstance()->m_wordOption, woTextBox);
    EXPECT_NE(ConvertData::GetInstance()->m_pGetStringWidth, nullptr);
    EXPECT_TRUE(CDocxWriter::writePageNumber());
    // TearDown does not reset the measuring function, so it is cleared here, or later tests would
    // lay out text with every string 1 wide and 1 high.
    ConvertData::GetInstance()->m_pGetStringWidth = nullptr;
    writer.writeDocxFile(folder);
}

TEST_F(CDocxWriterTest, CleansMetadataFilesFromListedFoldersOnly) {
    Init(1, docxtest::SourceRoot());
    // Init has already made these folders, and writeDocxFile does the cleaning, so the files must
    // be planted between the two. Those in word and word/theme are removed before packing; the one
    // in word/media/image travels into the archive.
    for (const wchar_t* place : {L"", L"/word", L"/word/theme", L"/word/media/image"}) {
        ASSERT_TRUE(fileFromString(WorkingFolder() + place + L"/.DS_Store", std::wstring(L"x")));
    }
    ASSERT_TRUE(writer.writeDocxFile(folder));
    std::string names;
    ASSERT_EQ(Shell("unzip -Z1 " + Quote(WideToUtf8(output)), &names), 0);
    EXPECT_EQ(names.find("word/.DS_Store"), std::string::npos);
    EXPECT_EQ(names.find("word/theme/.DS_Store"), std::string::npos);
    EXPECT_NE(names.find("word/media/image/.DS_Store"), std::string::npos);
}

TEST_F(CDocxWriterTest, WritesPlainTextWithByteOrderMark) {
    Init(1, docxtest::SourceRoot(), ftTxt);
    output = folder + L"/out.txt";
    // The job is set up a second time because output changed after Init, and the writer would
    // still hold the .docx path.
    writer.initConvert(1, ftTxt, woFlow, output, docxtest::SourceRoot(), GetTemporaryFolder(), false, nullptr);
    auto page = docxtest::Page({docxtest::Flow({docxtest::Block(
        Rect(0, 0, 10, 10), {docxtest::Line({docxtest::Word(L"caf\u00e9")})})})});
    writer.writePage(*page, 1);
    std::wstring unused;
    EXPECT_TRUE(writer.writeTxtFile(unused));
    // The literal is split after the byte order mark because c, a and f are hex digits and would
    // be read as part of the last escape. The accented letter takes two bytes, C3 A9, and the text
    // ends with two CR LF pairs.
    EXPECT_EQ(ReadAll(output), "\xEF\xBB\xBF" "caf\xC3\xA9\r\n\r\n");
    // A text job makes no package but still needs this call, which removes the working folder.
    EXPECT_TRUE(writer.writeDocxFile(folder));
    EXPECT_FALSE(docxtest::Exists(WorkingFolder()));
}

// A small picture file as the engine leaves the cover rendering.
std::wstring WriteCover(const std::wstring& folder) {
    // A binary PPM: 4 by 3 pixels with values up to 255, then 12 pixels of 3 bytes each. That is
    // 11 bytes of header and 36 of colour, written by length as raw bytes and not as text.
    std::string ppm = "P6\n4 3\n255\n";
    for (int i = 0; i < 12; ++i) ppm += std::string("\xC0\x20\x20", 3);
    const std::wstring path = folder + L"/cover.ppm";
    EXPECT_TRUE(fileFromString(path, ppm.data(), static_cast<unsigned long>(ppm.size())));
    return path;
}

TEST_F(CDocxWriterTest, MakesJpegThumbnailFromFirstPageCover) {
    Init(2, docxtest::SourceRoot());
    auto first = docxtest::Page({});
    first->m_imagePath = WriteCover(folder);
    writer.writePage(*first, 1);
    ASSERT_TRUE(writer.writeDocxFile(folder));
    const std::wstring into = Unpack();
    const std::string thumbnail = ReadAll(into + L"/docProps/thumbnail.jpeg");
    ASSERT_GE(thumbnail.size(), 3u);
    // FF D8 FF opens a JPEG file, so the cover was really converted and not just copied under a
    // new name.
    EXPECT_EQ(thumbnail.substr(0, 3), "\xFF\xD8\xFF");
    const std::string rels = ReadAll(into + L"/_rels/.rels");
    EXPECT_NE(rels.find("Id=\"rId4\" Type=\"http://schemas.openxmlformats.org/package/2006/relationships/metadata/"
                        "thumbnail\" Target=\"docProps/thumbnail.jpeg\"/>\n</Relationships>"),
              std::string::npos);
    EXPECT_EQ(Shell("xmllint --noout " + Quote(WideToUtf8(into + L"/_rels/.rels"))), 0);
}

TEST_F(CDocxWriterTest, WritesNoThumbnailWithoutUsableCover) {
    struct Case {
        // Two ways to end up without a thumbnail: a good picture on page 2, since only the first
        // page's cover counts, and a page 1 whose image path leads to a file that is no picture.
        // Neither may make the job fail.
        int position;
        bool picture;
    } cases[] = {{2, true}, {1, false}};
    for (const Case& c : cases) {
        Init(2, docxtest::SourceRoot());
        auto page = docxtest::Page({});
        if (c.picture) {
            page->m_imagePath = WriteCover(folder);
        } else {
            page->m_imagePath = folder + L"/not-a-picture.tif";
            ASSERT_TRUE(fileFromString(page->m_imagePath, std::wstring(L"text")));
        }
        writer.writePage(*page, c.position);
        ASSERT_TRUE(writer.writeDocxFile(folder));
        std::string names;
        ASSERT_EQ(Shell("unzip -Z1 " + Quote(WideToUtf8(output)), &names), 0);
        EXPECT_EQ(names.find("thumbnail"), std::string::npos) << c.position;
        // The pipeline returns grep's status, and 1 means it read the part and found no match; 0
        // would be a match and 2 an error.
        EXPECT_EQ(Shell("unzip -p " + Quote(WideToUtf8(output)) + " _rels/.rels | grep -q thumbnail"), 1);
    }
}

}  // namespace

// The document part is written page by page as it is made; its bytes are
// those of the whole document assembled in memory first (head, every page,
// tail) and encoded at once, characters without a UTF-8 form left out.
TEST_F(CDocxWriterTest, StreamedDocumentHasTheBytesOfTheAssembledOne) {
    std::vector<std::unique_ptr<CTextPage>> pages;
    pages.push_back(docxtest::Page({docxtest::Flow({docxtest::Block(
        Rect(72, 72, 468, 20), {docxtest::Section({docxtest::Line({docxtest::Word(L"Caf\u00E9 \u4E2D\u6587")})})})})}));
    // The emoji needs four bytes in UTF-8. The lone surrogate has no UTF-8 form and is dropped,
    // which leaves the blanks on both sides of it: hence the two blanks before end in the last
    // search.
    pages.push_back(docxtest::Page({docxtest::Flow({docxtest::Block(
        Rect(72, 72, 468, 20),
        {docxtest::Section({docxtest::Line({docxtest::Word(std::wstring(L"astral \U0001F600 lone ") +
                                                           static_cast<wchar_t>(0xD800) + L" end")})})})})}));
    pages.push_back(docxtest::Page({}));
    const int n = static_cast<int>(pages.size());

    // The old assembly: every page string into one wide string, the head put
    // in front, the whole encoded by the package's file writer.
    RelationVector relations;
    int imageIndex = 0;
    std::wstring body;
    // The relations and the image index run on from page to page, and k == n marks the last page.
    // Both must match what writePage does, or the two documents would differ in more than their
    // assembly.
    for (int k = 1; k <= n; ++k)
        body += CPageWriter::getPageString(*pages[k - 1], relations, WorkingFolder(), imageIndex, k == n, k, woFlow);
    const std::wstring assembled = CDocxWriter::documentHead() + body + CDocxWriter::documentTail();
    // Kept in the test's own folder, because Init empties the working folder and anything left
    // there would be packed.
    ASSERT_TRUE(fileFromString(folder + L"/assembled.xml", assembled));

    Init(n, docxtest::SourceRoot());
    for (int k = 1; k <= n; ++k) writer.writePage(*pages[k - 1], k);
    ASSERT_TRUE(writer.writeDocxFile(folder));
    const std::wstring into = Unpack();
    const std::string streamed = ReadAll(into + L"/word/document.xml");
    EXPECT_EQ(streamed, ReadAll(folder + L"/assembled.xml"));
    EXPECT_NE(streamed.find("astral \xF0\x9F\x98\x80 lone  end"), std::string::npos);
    EXPECT_EQ(streamed.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"", 0), 0u);
}

// A job that stops before writeDocxFile leaves its open document part to
// the next job, which starts it afresh.
TEST_F(CDocxWriterTest, JobAfterAnAbandonedOneWritesOnlyItsOwnPages) {
    auto page = docxtest::Page({docxtest::Flow({docxtest::Block(
        Rect(72, 72, 468, 20), {docxtest::Section({docxtest::Line({docxtest::Word(L"abandoned")})})})})});
    Init(1, docxtest::SourceRoot());
    writer.writePage(*page, 1);
    // No writeDocxFile came before this, so the first job's page is still in the working folder
    // when the second job starts. With 0 pages, any text in the result could only come from the
    // first.
    Init(0, docxtest::SourceRoot());
    ASSERT_TRUE(writer.writeDocxFile(folder));
    const std::string document = ReadAll(Unpack() + L"/word/document.xml");
    EXPECT_EQ(document.find("abandoned"), std::string::npos);
    EXPECT_NE(document.find("<w:body>\n</w:body>\n</w:document>"), std::string::npos);
}
