/*
 * Checks that CImageWriter adds a picture to a package in three matching places: the markup, the
 * relation list and a JPEG file in the media folder. The number they share is 7 plus the count of
 * relations already in the list, so the same list must go from call to call. The fixture builds
 * the package folders anew for each test, because the writer drops a picture whose folder is
 * missing. A picture is written on its own, in a group when it lies behind the text, or inline.
 */
#include <cstdio>
#include <string>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "Common/CommonFunction.h"
#include "DocxLib/DocxGenerate/ImageWriter.h"
#include "Platform/TempFolder.h"
#include "tests/Support/TestSupport.h"

using namespace nsPDFData;
using nsDocxWriter::CImageWriter;
using nsDocxWriter::RelationVector;

namespace {

// Gives the image its own heap copy of the bytes and the matching size. Pixel width and height are
// left alone; the test of the inline form sets them.
void SetJpeg(CImage& image) {
    static const unsigned char bytes[] = {0xFF, 0xD8, 0xFF, 0xE0, 0, 0x10, 'J', 'F', 'I', 'F', 0, 0xFF, 0xD9};
    image.m_dataSize = sizeof(bytes);
    image.m_pData = new unsigned char[sizeof(bytes)];
    std::copy(bytes, bytes + sizeof(bytes), image.m_pData);
}

class CImageWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = GetTemporaryFolder() + L"/docx-pictures";
        // Clears what an interrupted run may have left, or an old 7.jpeg could satisfy the checks.
        deletePathDir(folder);
        // Listed from the outside in, so each folder's parent is there first.
        for (const wchar_t* sub : {L"", L"/word", L"/word/media", L"/word/media/image"}) CreatePathDir(folder + sub);
    }
    void TearDown() override { deletePathDir(folder); }
    bool Exists(const std::wstring& path) { return testsupport::Exists(WideToUtf8(path)); }
    std::wstring folder;
};

}  // namespace

TEST_F(CImageWriterTest, WritesThePictureAndItsMediaPart) {
    CImage image;
    SetJpeg(image);
    image.m_layout.pos = {72, 100.5f};
    image.m_layout.siz = {240, 160};
    RelationVector relations;
    const std::wstring text = CImageWriter::writeImage(image, 5, relations, folder, false, false);
    EXPECT_EQ(
        L"\n\t<w:pict>\n\t\t<v:shape style=\"position:absolute;margin-left:72.000pt;margin-top:100.500pt;"
        L"width:240.000pt;height:160.000pt;mso-position-horizontal-relative:page;"
        L"mso-position-vertical-relative:page;z-index:0\" type=\"#_x0000_t75\" stroked=\"f\">"
        L"\n\t\t\t<v:imagedata r:id=\"rId7\" o:title=\"\"/>\n\t\t</v:shape>\n\t</w:pict>",
        text);
    ASSERT_EQ(1u, relations.size());
    // 0 marks a picture; ImagesAndLinksShareOneNumbering enters its link with 1.
    EXPECT_EQ(0u, relations[0].first);
    EXPECT_EQ(L"image", relations[0].second);
    EXPECT_TRUE(Exists(folder + L"/word/media/image/7.jpeg"));
}

// LibreOffice keeps a lone picture behind the text under every shape there;
// grouped, it stands where its stacking value puts it.
TEST_F(CImageWriterTest, PictureBehindTheTextIsGroupedWithItsStackingValue) {
    CImage image;
    SetJpeg(image);
    image.m_layout.pos = {0, 0};
    image.m_layout.siz = {360, 39.5f};
    // Inside the group sizes are in twentieths of a point: 360 becomes 7200 and 39.5 becomes 790.
    RelationVector relations;
    EXPECT_EQ(
        L"\n\t<w:pict>\n\t\t<v:group style=\"position:absolute;margin-left:0.000pt;margin-top:0.000pt;"
        L"width:360.000pt;height:39.500pt;mso-position-horizontal-relative:page;"
        L"mso-position-vertical-relative:page;z-index:-12\" coordorigin=\"0,0\" coordsize=\"7200,790\">"
        L"\n\t\t\t<v:shape style=\"position:absolute;left:0;top:0;width:7200;height:790\" type=\"#_x0000_t75\" "
        L"stroked=\"f\">\n\t\t\t<v:imagedata r:id=\"rId7\" o:title=\"\"/>\n\t\t</v:shape>\n\t\t</v:group>\n\t</w:pict>",
        CImageWriter::writeImage(image, 1, relations, folder, false, -12));
    // In front of the text it stays a picture of its own.
    EXPECT_EQ(std::wstring::npos, CImageWriter::writeImage(image, 1, relations, folder, false, 3).find(L"v:group"));
}

TEST_F(CImageWriterTest, ImagesAndLinksShareOneNumbering) {
    CImage image;
    SetJpeg(image);
    RelationVector relations;
    // The link takes the first place, and with it number 7, so the two pictures follow with 8 and
    // 9, in their markup as in their file names.
    relations.emplace_back(1, L"http://example.com");
    const std::wstring first = CImageWriter::writeImage(image, 1, relations, folder, false, true);
    const std::wstring second = CImageWriter::writeImage(image, 1, relations, folder, false, false);
    EXPECT_NE(std::wstring::npos, first.find(L"r:id=\"rId8\""));
    EXPECT_NE(std::wstring::npos, first.find(L"z-index:-10\""));
    EXPECT_NE(std::wstring::npos, second.find(L"r:id=\"rId9\""));
    EXPECT_TRUE(Exists(folder + L"/word/media/image/8.jpeg"));
    EXPECT_TRUE(Exists(folder + L"/word/media/image/9.jpeg"));
    EXPECT_EQ(3u, relations.size());
}

TEST_F(CImageWriterTest, ImageWithoutJpegOrUnwritablePartIsDropped) {
    CImage empty;
    RelationVector relations;
    EXPECT_EQ(L"", CImageWriter::writeImage(empty, 1, relations, folder, false, false));
    CImage raw;  // pixels, not a JPEG file
    raw.m_dataSize = 12;
    raw.m_pData = new unsigned char[12]();
    EXPECT_EQ(L"", CImageWriter::writeImage(raw, 1, relations, folder, false, false));
    CImage image;
    SetJpeg(image);
    EXPECT_EQ(L"", CImageWriter::writeImage(image, 1, relations, folder + L"/missing", false, false));
    // None of the three failures leaves an entry: a relation without its file would point to
    // nothing in the package.
    EXPECT_TRUE(relations.empty());
    EXPECT_FALSE(Exists(folder + L"/word/media/image/7.jpeg"));
}

TEST_F(CImageWriterTest, InlineFormUsesThePixelSize) {
    CImage image;
    SetJpeg(image);
    // The layout box is not set here: the inline form takes 40 by 30 pixels as so many points.
    image.m_width = 40;
    image.m_height = 30;
    RelationVector relations;
    const std::wstring text = CImageWriter::writeImage(image, 1, relations, folder, true, false);
    EXPECT_NE(std::wstring::npos, text.find(L"width:40.000pt;height:30.000pt;mso-position-horizontal-relative:char"));
    EXPECT_NE(std::wstring::npos, text.find(L"r:id=\"rId7\""));
}
