// The package: the parts that depend on the slides, the slide size, and a
// whole job from skeleton to archive, failures included.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <regex>

#include "Common/CommonFunction.h"
#include "Platform/TempFolder.h"
#include "PptxLib/PptxWriter.h"
#include "tests/Support/PageBuilders.h"
#include "tests/Support/TestSupport.h"

using namespace PptxWriter;
using namespace nsPDFData;
using testsupport::Quote;

namespace {

// Returns what the first capture group caught in each match, in text order, so a pattern needs one
// capturing group and puts other alternatives in (?:...). The results are copies and outlive the
// text.
std::vector<std::wstring> Matches(const std::wstring& text, const wchar_t* pattern) {
    std::vector<std::wstring> found;
    // A named object, because the iterators keep a pointer to the expression while they run.
    const std::wregex re(pattern);
    for (std::wsregex_iterator it(text.begin(), text.end(), re), end; it != end; ++it) found.push_back((*it)[1]);
    return found;
}

// Gives each job test its own folder, with a tmp folder inside for the writer's working files.
// Outputs go beside tmp, so a test can check that tmp is empty again without seeing the archive.
class CPptxWriterJobTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = WideToUtf8(GetTemporaryFolder()) + "/pptx-job-XXXXXX";
        // mkdtemp fills in the six X in place, hence the writable string. The member is set after
        // this succeeds, so it names a folder that exists.
        ASSERT_NE(::mkdtemp(&pattern[0]), nullptr);
        folder = pattern;
        ASSERT_TRUE(CreatePathDir(Utf8ToWide(folder + "/tmp")));
    }
    void TearDown() override { deletePathDir(Utf8ToWide(folder)); }

    // The caller owns the page; the tests hold it in a unique_ptr. Sizes are in points.
    static CTextPage* Page(float w, float h) {
        auto* page = new CTextPage;
        page->m_layout.siz = {w, h};
        return page;
    }
    // Reads one part through the output of unzip -p, binary parts included. The exit status is
    // dropped, so a missing part reads as empty text. unzip takes the part name as a pattern, in
    // which square brackets have a meaning of their own.
    std::string Part(const std::string& package, const std::string& part) {
        std::string text;
        testsupport::Shell("unzip -p " + Quote(package) + " " + Quote(part), &text);
        return text;
    }

    std::string folder;
};

}  // namespace

TEST(CPptxWriterTest, ContentTypesListEveryPartInOrder) {
    // Without slides the fixed entries stand alone; with three, the slide entries must follow them
    // and change nothing before.
    for (int slides : {0, 3}) {
        const std::wstring text = CPptxWriter::ContentTypesText(slides);
        // rfind with position 0 tries a match at the start alone, so this is a prefix test.
        EXPECT_EQ(text.rfind(L"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><Types xmlns=\"http://"
                             L"schemas.openxmlformats.org/package/2006/content-types\">\n\t<Override "
                             L"PartName=\"/docProps/core.xml\"",
                             0),
                  0u);
        // Part names of Override entries and extensions of Default entries (rels, xml, bin, jpeg)
        // share one list, since the pattern below captures either into the same group. Their mixed
        // order is part of what is checked.
        std::vector<std::wstring> expected = {
            L"/docProps/core.xml", L"rels", L"/ppt/slideLayouts/slideLayout6.xml", L"/ppt/slideLayouts/slideLayout8.xml",
            L"/ppt/slideLayouts/slideLayout1.xml", L"/ppt/slideLayouts/slideLayout11.xml",
            L"/ppt/slideLayouts/slideLayout3.xml", L"xml", L"/docProps/app.xml", L"/ppt/slideMasters/slideMaster1.xml",
            L"/ppt/slideLayouts/slideLayout5.xml", L"/ppt/viewProps.xml", L"/ppt/slideLayouts/slideLayout7.xml",
            L"/ppt/slideLayouts/slideLayout9.xml", L"/ppt/slideLayouts/slideLayout10.xml", L"/ppt/presProps.xml",
            L"/ppt/presentation.xml", L"/ppt/slideLayouts/slideLayout2.xml", L"bin", L"jpeg",
            L"/ppt/slideLayouts/slideLayout4.xml", L"/ppt/tableStyles.xml", L"/ppt/theme/theme1.xml"};
        for (int n = 1; n <= slides; ++n) expected.push_back(L"/ppt/slides/slide" + std::to_wstring(n) + L".xml");
        EXPECT_EQ(Matches(text, L"\n\t<(?:Override PartName|Default Extension)=\"([^\"]+)\""), expected);
        EXPECT_NE(text.find(L"\n\t<Default Extension=\"bin\" ContentType=\"application/vnd.openxmlformats-"
                            L"officedocument.presentationml.printerSettings\"/>"),
                  std::wstring::npos);
        EXPECT_EQ(text.substr(text.size() - 9), L"\n</Types>");
    }
}

// Slide n has the relationship rId(n + 7), after the fixed ones. The presentation text refers to
// slides by the same ids, so both numberings have to change together.
TEST(CPptxWriterTest, PresentationRelationshipsNameTheSlidesFromRId8) {
    const std::wstring none = CPptxWriter::PresentationRelsText(0);
    EXPECT_EQ(Matches(none, L"Id=\"(rId[0-9]+)\""), (std::vector<std::wstring>{L"rId3", L"rId4", L"rId5", L"rId6", L"rId7", L"rId1"}));
    const std::wstring three = CPptxWriter::PresentationRelsText(3);
    EXPECT_EQ(Matches(three, L"Id=\"(rId[0-9]+)\""),
              (std::vector<std::wstring>{L"rId3", L"rId4", L"rId5", L"rId6", L"rId7", L"rId1", L"rId8", L"rId9",
                                         L"rId10"}));
    EXPECT_EQ(Matches(three, L"Target=\"(slides/[^\"]+)\""),
              (std::vector<std::wstring>{L"slides/slide1.xml", L"slides/slide2.xml", L"slides/slide3.xml"}));
    EXPECT_NE(three.find(L"\n\t<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/"
                         L"2006/relationships/printerSettings\" Target=\"printerSettings/printerSettings1.bin\"/>"),
              std::wstring::npos);
}

TEST(CPptxWriterTest, PresentationListsSlidesSizeAndTheFixedTail) {
    // The slide list element is written even when it has no entries.
    const std::wstring none = CPptxWriter::PresentationText(0, CSize());
    EXPECT_NE(none.find(L"\n\t<p:sldIdLst>\n\t</p:sldIdLst>"), std::wstring::npos);
    const std::wstring three = CPptxWriter::PresentationText(3, CSize{842, 792});
    // The group runs from the digits of id across the quote to the end of r:id, so each pair is
    // checked as one: slide n has id 255 + n and rId(n + 7), as in the relationships.
    EXPECT_EQ(Matches(three, L"<p:sldId id=\"([0-9]+\" r:id=\"rId[0-9]+)\"/>"),
              (std::vector<std::wstring>{L"256\" r:id=\"rId8", L"257\" r:id=\"rId9", L"258\" r:id=\"rId10"}));
    for (const std::wstring& text : {none, three}) {
        const size_t tail = text.find(L"<p:notesSz");
        ASSERT_NE(tail, std::wstring::npos);
        // The length pins the whole text from notesSz to the end, whatever the number of slides.
        EXPECT_EQ(text.size() - tail, 2734u);
        // Nine list levels, each 457200 EMU (36 pt) further in than the one before: the last is 8
        // x 457200 = 3657600.
        EXPECT_EQ(Matches(text, L"marL=\"([0-9]+)\""),
                  (std::vector<std::wstring>{L"0", L"457200", L"914400", L"1371600", L"1828800", L"2286000", L"2743200",
                                             L"3200400", L"3657600"}));
    }
}

// PowerPoint opens slides from 1 to 56 inches a side only.
TEST(CPptxWriterTest, SlideSizeIsClampedToWhatPresentationsAllow) {
    // A point is 12700 EMU, so 842 pt gives 10693400; the limits are 72 pt (914400) and 4032 pt
    // (51206400). Each side is clamped by itself here: 5000 x 14400 becomes a square. A width that
    // is not a number ends at the lower limit.
    const struct {
        float w, h;
        const wchar_t* size;
    } cases[] = {{842, 792, L"cx=\"10693400\" cy=\"10058400\""},
                 {0, 0, L"cx=\"914400\" cy=\"914400\""},
                 {5000, 14400, L"cx=\"51206400\" cy=\"51206400\""},
                 {std::numeric_limits<float>::quiet_NaN(), 72, L"cx=\"914400\" cy=\"914400\""}};
    for (const auto& c : cases) {
        EXPECT_NE(CPptxWriter::PresentationText(1, CSize{c.w, c.h}).find(L"<p:sldSz " + std::wstring(c.size) + L"/>"),
                  std::wstring::npos)
            << c.w;
    }
}

TEST_F(CPptxWriterJobTest, JobArchivesTheSlidesAtTheLargestPageSize) {
    CPptxWriter writer;
    const std::string output = folder + "/out.pptx";
    writer.initConvert(3, Utf8ToWide(output), Utf8ToWide(FOLVANE_ROOT_DIR), Utf8ToWide(folder + "/tmp"),
                       filtertest::FakeMeasure);
    // Taken while the job is open, to check after createPptxFile that the folder is gone.
    const std::wstring work = writer.packageDir();
    std::unique_ptr<CTextPage> a(Page(612, 792)), b(Page(842, 595)), c(Page(100, 100));
    writer.writePage(*a, 1);
    // The slide takes the largest width and the largest height separately: 842 from this page and
    // 792 from the first, a size that no single page has.
    writer.writePage(*b, 2);
    writer.writePage(*c, 3);  // a later, smaller page never shrinks the slide
    ASSERT_TRUE(writer.createPptxFile(Utf8ToWide(folder)));
    EXPECT_FALSE(testsupport::Exists(WideToUtf8(work)));
    // unzip -t reads every entry and checks its CRC; status 0 means no errors.
    EXPECT_EQ(testsupport::Shell("unzip -tq " + Quote(output) + " >/dev/null"), 0);
    EXPECT_NE(Part(output, "ppt/presentation.xml").find("<p:sldSz cx=\"10693400\" cy=\"10058400\"/>"), std::string::npos);
    std::string list;
    testsupport::Shell("unzip -Z1 " + Quote(output), &list);
    for (const char* part : {"_rels/.rels", "ppt/slides/slide3.xml", "ppt/slides/_rels/slide1.xml.rels",
                             "ppt/slideLayouts/slideLayout11.xml", "ppt/theme/theme1.xml", "[Content_Types].xml"})
        EXPECT_NE(list.find(part), std::string::npos) << part;
    EXPECT_EQ(list.find("temp.rels"), std::string::npos);
    // The printer settings arrive as the skeleton holds them: one device-mode
    // record of 220 bytes, landscape.
    const std::string settings = Part(output, "ppt/printerSettings/printerSettings1.bin");
    EXPECT_EQ(settings, testsupport::ReadAll(std::string(FOLVANE_ROOT_DIR) +
                                             "/Resource/PptxRes/ppt/printerSettings/printerSettings1.bin"));
    // Stops the test here if the size is wrong, so the index below stays inside the string.
    ASSERT_EQ(settings.size(), 220u);
    // In the device-mode record 64 bytes of device name, four 2-byte fields and a 4-byte field
    // mask come first, which puts the orientation at 64 + 8 + 4 = 76. This is its low byte.
    EXPECT_EQ(settings[76], 2);  // dmOrientation: landscape
    // No page rendering, so no thumbnail and no relationship to one.
    EXPECT_EQ(list.find("thumbnail"), std::string::npos);
    // A missing part would pass this too; the list check above is what shows that the part is
    // there.
    EXPECT_EQ(Part(output, "_rels/.rels").find("thumbnail"), std::string::npos);
}

// A page over 56 inches a side gets the slide its content is drawn at: the
// longer side 56 inches, the shape kept; a later page of ordinary size
// keeps its own size on that slide.
TEST_F(CPptxWriterJobTest, LargePagesGetASlideOfTheirShape) {
    // The limit is 56 x 72 = 4032 pt. 10000 x 5000 is scaled by 0.4032 to 4032 x 2016, which the
    // later page does not exceed. In the last case 200 x 14400 is scaled by 0.28 to 56 x 4032, so
    // the slide keeps the first page's width of 612 and takes the new height.
    const struct {
        float w, h, laterW, laterH, slideW, slideH;
    } cases[] = {{10000, 5000, 612, 792, 4032, 2016}, {5000, 5000, 100, 100, 4032, 4032},
                 {612, 792, 200, 14400, 612, 4032}};
    for (const auto& c : cases) {
        CPptxWriter writer;
        writer.initConvert(2, Utf8ToWide(folder + "/out.pptx"), Utf8ToWide(FOLVANE_ROOT_DIR),
                           Utf8ToWide(folder + "/tmp"), filtertest::FakeMeasure);
        std::unique_ptr<CTextPage> first(Page(c.w, c.h)), later(Page(c.laterW, c.laterH));
        writer.writePage(*first, 1);
        writer.writePage(*later, 2);
        EXPECT_FLOAT_EQ(writer.slideSize().sx, c.slideW) << c.w << " x " << c.h;
        EXPECT_FLOAT_EQ(writer.slideSize().sy, c.slideH) << c.w << " x " << c.h;
        // The size is known once the pages are written, so the job ends without an archive.
        writer.abandon();
    }
}

TEST_F(CPptxWriterJobTest, FailuresLeaveNothingBehind) {
    // The first case passes the test folder as resources, which holds no skeleton; the second has
    // a good skeleton but an output path whose parent folders do not exist.
    const struct {
        const char* name;
        std::string resources;
        std::string output;
    } cases[] = {
        {"missing skeleton", folder, folder + "/out.pptx"},
        {"unwritable destination", FOLVANE_ROOT_DIR, folder + "/no/such/folder/out.pptx"},
    };
    for (const auto& c : cases) {
        CPptxWriter writer;
        writer.initConvert(1, Utf8ToWide(c.output), Utf8ToWide(c.resources), Utf8ToWide(folder + "/tmp"),
                           filtertest::FakeMeasure);
        const std::wstring work = writer.packageDir();
        std::unique_ptr<CTextPage> page(Page(612, 792));
        writer.writePage(*page, 1);
        // The calls before this one are not checked: whatever went wrong earlier has to show in
        // this result.
        EXPECT_FALSE(writer.createPptxFile(Utf8ToWide(folder))) << c.name;
        EXPECT_FALSE(testsupport::Exists(c.output)) << c.name;
        EXPECT_FALSE(testsupport::Exists(WideToUtf8(work))) << c.name;
        std::string left;
        // ls -A also lists hidden names, so empty output means that no file of any kind stayed in
        // tmp.
        testsupport::Shell("ls -A " + Quote(folder + "/tmp"), &left);
        EXPECT_EQ(left, "") << c.name;
    }
}
