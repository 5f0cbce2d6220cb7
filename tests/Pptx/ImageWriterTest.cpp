// Pictures: frame, relationships and media file.
#include <gtest/gtest.h>

#include <cstring>

#include "Common/CommonFunction.h"
#include "Platform/TempFolder.h"
#include "PptxLib/ImageWriter.h"
#include "tests/Support/TestSupport.h"

using namespace PptxWriter;
using namespace nsPDFData;

namespace {

// Writes pictures through CImageWriter::writeImage and checks the returned shape XML, the
// relationship entry it appends and the JPEG file under ppt/media. SetUp makes a fresh temporary
// folder holding that path and TearDown removes it. The tests seed SlideRelations with earlier
// entries, so that the new relationship numbers are predictable.
class CImageWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X characters in place, so it is given the string's own writable
        // storage.
        std::string pattern = WideToUtf8(GetTemporaryFolder()) + "/pptx-image-XXXXXX";
        ASSERT_NE(::mkdtemp(&pattern[0]), nullptr);
        folder = pattern;
        ASSERT_TRUE(CreatePathDir(Utf8ToWide(folder + "/ppt")));
        ASSERT_TRUE(CreatePathDir(Utf8ToWide(folder + "/ppt/media")));
    }
    void TearDown() override { deletePathDir(Utf8ToWide(folder)); }

    static void Fill(CImage& image, const char* bytes, size_t n) {
        // The length is passed in because the bytes may hold zeros. Fill releases neither this
        // new[] buffer nor one the image held before.
        image.m_pData = new unsigned char[n];
        std::memcpy(image.m_pData, bytes, n);
        image.m_dataSize = static_cast<long>(n);
    }

    std::string folder;
};

}  // namespace

TEST_F(CImageWriterTest, WritesTheFrameAndTheMediaFile) {
    CImage image;
    image.m_layout.pos = {10, 20};
    image.m_layout.siz = {100, 50};
    Fill(image, "\xff\xd8\xff\xe0jpeg", 8);
    SlideRelations relations;
    // With three entries present the picture becomes the fourth and gets rId5: the number is the
    // zero-based index plus two.
    relations.entries.assign(3, {1UL, L"a.com"});
    bool ok = true;
    const std::wstring pic = CImageWriter::writeImage(image, {9, 12}, relations, Utf8ToWide(folder), ok);
    EXPECT_TRUE(ok);
    // Points become EMU at 12700 each: 10 and 20 give 127000 and 254000, 100 by 50 gives 1270000
    // by 635000.
    EXPECT_EQ(pic,
              L"\n\t\t\t<p:pic>\n\t\t\t\t<p:nvPicPr>\n\t\t\t\t\t<p:cNvPr id=\"9\" name=\"Picture 9\">\n\t\t\t\t\t</p:cNvPr>"
              L"\n\t\t\t\t\t<p:cNvPicPr>\n\t\t\t\t\t\t<a:picLocks noChangeAspect=\"1\" />\n\t\t\t\t\t</p:cNvPicPr>"
              L"\n\t\t\t\t\t<p:nvPr />\n\t\t\t\t</p:nvPicPr>\n\t\t\t\t<p:blipFill>\n\t\t\t\t\t<a:blip r:embed=\"rId5\" />"
              L"\n\t\t\t\t\t<a:stretch>\n\t\t\t\t\t\t<a:fillRect />\n\t\t\t\t\t</a:stretch>\n\t\t\t\t</p:blipFill>"
              L"\n\t\t\t\t<p:spPr>\n\t\t\t\t\t<a:xfrm>\n\t\t\t\t\t\t<a:off x=\"127000\" y=\"254000\" />"
              L"\n\t\t\t\t\t\t<a:ext cx=\"1270000\" cy=\"635000\" />\n\t\t\t\t\t</a:xfrm>\n\t\t\t\t\t<a:prstGeom "
              L"prst=\"rect\">\n\t\t\t\t\t\t<a:avLst />\n\t\t\t\t\t</a:prstGeom>\n\t\t\t\t</p:spPr>\n\t\t\t</p:pic>");
    ASSERT_EQ(relations.entries.size(), 4u);
    EXPECT_EQ(relations.entries.back(), std::make_pair(0UL, std::wstring(L"12image")));
    EXPECT_EQ(testsupport::ReadAll(folder + "/ppt/media/12image.jpeg"), std::string("\xff\xd8\xff\xe0jpeg", 8));
}

TEST_F(CImageWriterTest, LinkComesBeforeThePicture) {
    const struct {
        int type;
        const wchar_t* target;
        const wchar_t* click;
        const wchar_t* blip;
    } cases[] = {
        {1, L"https://example.com", L"\n\t\t\t\t\t\t<a:hlinkClick r:id=\"rId5\"/>", L"rId6"},
        {3, L"2", L"\n\t\t\t\t\t\t<a:hlinkClick r:id=\"rId5\" action=\"ppaction://hlinksldjump\"/>", L"rId6"},
        {3, L"0", L"", L"rId5"},
    };
    // A link takes its relationship before the picture does, hence rId5 and then rId6. Target 2
    // lies within the slideCount of 2 and becomes a jump; target 0 gives neither click nor entry,
    // so the picture moves up to rId5.
    for (const auto& c : cases) {
        CImage image;
        image.m_layout.pos = {-5, 0};
        Fill(image, "\xff\xd8", 2);
        image.m_hyperLink = {c.type, c.target};
        SlideRelations relations;
        relations.slideCount = 2;
        relations.entries.assign(3, {0UL, L"1image"});
        bool ok = true;
        const std::wstring pic = CImageWriter::writeImage(image, {4, 1}, relations, Utf8ToWide(folder), ok);
        EXPECT_NE(pic.find(L"name=\"Picture 4\">" + std::wstring(c.click) + L"\n\t\t\t\t\t</p:cNvPr>"), std::wstring::npos)
            << pic;
        EXPECT_NE(pic.find(L"<a:blip r:embed=\"" + std::wstring(c.blip) + L"\" />"), std::wstring::npos);
        EXPECT_NE(pic.find(L"<a:off x=\"-63500\" y=\"0\" />"), std::wstring::npos);
    }
}

TEST_F(CImageWriterTest, AMediaFileThatCannotBeWrittenIsReported) {
    CImage image;
    Fill(image, "\xff\xd8", 2);
    SlideRelations relations;
    bool ok = true;
    // This subfolder was never created, so the media file cannot be opened. Since ok starts as
    // true, the false must come from the call.
    CImageWriter::writeImage(image, {2, 1}, relations, Utf8ToWide(folder + "/missing"), ok);
    EXPECT_FALSE(ok);
}
