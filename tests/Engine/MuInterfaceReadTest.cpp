/*
 * Runs CMuInterface through whole read cycles on fixture PDFs: configure, Open, Read, inspect the
 * page, sometimes Close. Open returns the page count or a negative code, and Read takes page
 * numbers from 1 and returns a page that stays the engine's property. The tests set output type,
 * layout options and temp folder before Open, and lend image areas after it. Much of what they
 * check is lifetime: which pages, table grids, numbered image files, covers and page bitmaps
 * survive the next Read or Close.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <unistd.h>

#include "Convert/PDFCreator.h"
#include "EngineTestSupport.h"
#include "Convert/WriterRoad.h"
#include "PdfLib/Engine/MuInterface.h"
#include "PdfLib/Images/XpdfImageOutputDev.h"
#include "PdfLib/Tables/TableFilter.h"
#include "Platform/RenderPage.h"
#include "tests/Support/TestSupport.h"

using namespace nsPDFData;

TEST(CMuInterfaceReadTest, KeptPagesStayValidUntilClose) {
    CMuInterface engine;
    engine.SetGetStringWidthFunc(GetWidthOfString);
    // Set before the first Read, so that the four pointers collected below all outlive the Reads
    // that follow them.
    engine.setCanReleasePage(false);
    ASSERT_EQ(4, engine.Open(EngineFixture("text.pdf"), "", ""));
    std::vector<CTextPage*> pages;
    for (int n = 1; n <= 4; ++n) {
        CTextPage* page = engine.Read(n, true);
        ASSERT_NE(nullptr, page);
        // The current page follows the latest Read, although the earlier pages are kept alive
        // beside it.
        EXPECT_EQ(page, engine.getTextPage());
        pages.push_back(page);
    }
    // Every page read since Open is still readable (ASan reports a use after free otherwise).
    EXPECT_EQ(L"Inside", FlowWords(*pages[0])[0]->m_text);
    EXPECT_EQ(L"It", FlowWords(*pages[1])[0]->m_text);
    EXPECT_EQ(L"Small", FlowWords(*pages[3])[0]->m_text);
    // Ends the life of the kept pages as well; the pointers in the vector must not be followed
    // after this.
    engine.Close();
    EXPECT_EQ(nullptr, engine.getTextPage());
}

TEST(CMuInterfaceReadTest, PageOutsideTheDocumentReturnsNoneAndLeavesTheInstanceUsable) {
    CMuInterface engine;
    ASSERT_EQ(2, engine.Open(EngineFixture("plain.pdf"), "", ""));
    // Numbers start at 1, so in this two-page file 0 and 3 are the nearest numbers outside either
    // end.
    EXPECT_EQ(nullptr, engine.Read(0, true));
    EXPECT_EQ(nullptr, engine.Read(3, true));
    // The refused numbers must not leave a current page behind; the valid Read that follows then
    // has to work without another Open.
    EXPECT_EQ(nullptr, engine.getTextPage());
    CTextPage* page = engine.Read(2, true);
    ASSERT_NE(nullptr, page);
    EXPECT_EQ(L"Page", FlowWords(*page)[0]->m_text);
}

TEST(CMuInterfaceReadTest, ReadWithoutAnOpenDocumentReturnsNone) {
    CMuInterface engine;
    EXPECT_EQ(nullptr, engine.Read(1, true));
    // A refused Open returns a negative code, here -4, and must leave the engine as if nothing had
    // been opened: Read still gives null.
    EXPECT_EQ(-4, engine.Open(EngineFixture("aes256.pdf"), "", ""));
    EXPECT_EQ(nullptr, engine.Read(1, true));
}

TEST(CMuInterfaceReadTest, PagesCarryTheCallbackAndTheLentImageAreas) {
    // Declared before the engine, so it is destroyed after it. The engine is lent only a pointer
    // to this local grid.
    CGrid area;
    area.m_gridType = 2;
    area.m_layout = CLayout{{0, 0}, {300, 300}};  // covers every word of the page
    CMuInterface engine;
    engine.SetGetStringWidthFunc(GetWidthOfString);
    // With the layout stages off, m_lstTexts shows the capture itself, so its size depends on the
    // lent area alone.
    engine.setRunLayoutStages(false);
    ASSERT_EQ(2, engine.Open(EngineFixture("plain.pdf"), "", ""));
    engine.AddGrid(&area);
    CTextPage* page = engine.Read(1, true);
    ASSERT_NE(nullptr, page);
    EXPECT_EQ(&GetWidthOfString, page->m_pGetStringWidth);
    ASSERT_EQ(1u, page->m_vecImageGrids.size());
    EXPECT_TRUE(page->m_lstTexts.empty());  // words under a user image area are dropped
    engine.ClearGrids();
    // Lent areas take effect when a page is read. Reading page 1 again after ClearGrids builds it
    // without the area, and its text comes back.
    page = engine.Read(1, true);
    EXPECT_TRUE(page->m_vecImageGrids.empty());
    EXPECT_EQ(1u, page->m_lstTexts.size());
}

TEST(CMuInterfaceReadTest, TableGridsOfAPageAreDeletedWithIt) {
    // The layout stages list the grids they build in the page; the engine
    // owns them. LeakSanitizer reports the grid if nobody deletes it.
    CMuInterface engine;
    ASSERT_EQ(2, engine.Open(EngineFixture("plain.pdf"), "", ""));
    CTextPage* page = engine.Read(1, true);
    ASSERT_NE(nullptr, page);
    // Pushed by hand to take the place of a grid from the layout stages; it comes from AllocGrid
    // and from here on is the engine's to delete.
    page->m_vecTableGrids.push_back(CMuInterface::AllocGrid());
    // Switches the release off after page 1 was read, so the setting counts at the next Read, not
    // at the Read that made the page.
    engine.setCanReleasePage(false);
    page = engine.Read(2, true);  // the first page is kept
    page->m_vecTableGrids.push_back(CMuInterface::AllocGrid());
    engine.setCanReleasePage(true);
    page = engine.Read(1, true);  // the second is released
    page->m_vecTableGrids.push_back(CMuInterface::AllocGrid());
    // Releases the page with the third grid. The kept first page and this last one are left to the
    // engine's destructor, as the test never calls Close.
    engine.Read(2, true);
}

namespace {

bool FileExists(const std::string& path) { return testsupport::Exists(path); }

// Returns the new folder with a trailing slash, so callers can append a file name directly, or an
// empty string when mkdtemp fails. The caller has to remove the folder.
std::string MakeTempFolder() {
    // An unset TMPDIR and an empty one both fall back to /tmp.
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/engine-read-XXXXXX";
    // mkdtemp writes the final name over the six X characters, so it needs the string's own
    // writable buffer. The condition is evaluated first, so pattern already holds the real name
    // when the slash is added.
    return mkdtemp(&pattern[0]) ? pattern + "/" : std::string();
}

}  // namespace

TEST(CMuInterfaceReadTest, ImagesGetJpegDataExceptForSpreadsheetAndTextOutput) {
    struct Case {
        EFileType type;
        bool withData;
    };
    const Case cases[] = {{ftDocx, true}, {ftPptx, true}, {ftRtf, true}, {ftXlsx, false}, {ftCsv, false},
                          {ftTxt, false}};
    for (const Case& c : cases) {
        CMuInterface engine;
        engine.setType(c.type, woFlow);
        engine.setLayoutOptions(LayoutOptionsOf(c.type, woFlow, false));
        ASSERT_EQ(2, engine.Open(EngineFixture("graphics.pdf"), "", ""));
        CTextPage* page = engine.Read(2, true);
        ASSERT_NE(nullptr, page);
        ASSERT_EQ(1u, page->m_lstImages.size()) << c.type;
        const CImage* image = page->m_lstImages.front();
        // Data counts as present only if the size is positive and the pointer is set. For the
        // types without data the image must still be listed, with its bytes left out.
        EXPECT_EQ(c.withData, image->m_dataSize > 0 && image->m_pData != nullptr) << c.type;
        // None of these types puts the image in a file; the next test covers an output that does.
        EXPECT_TRUE(image->m_filePath.empty()) << c.type;
    }
}

TEST(CMuInterfaceReadTest, FileCopyingOutputsGetNumberedFilesThatTheNextPageAndCloseDelete) {
    const std::string folder = MakeTempFolder();
    ASSERT_FALSE(folder.empty());
    CGrid area;
    area.m_gridType = 2;
    area.m_layout = CLayout{{10, 10}, {40, 40}};
    CMuInterface engine;
    engine.setType(ftPages, woFlow);
    engine.setLayoutOptions(LayoutOptionsOf(ftPages, woFlow, false));
    engine.SetTempFilePath(Utf8ToWide(folder));
    ASSERT_EQ(2, engine.Open(EngineFixture("graphics.pdf"), "", ""));
    // The area adds an image of its own to the page, which is why two images are expected from a
    // page that has one.
    engine.AddGrid(&area);
    CTextPage* page = engine.Read(2, true);
    ASSERT_NE(nullptr, page);
    // The page's image is 1.jpg, the user's image area continues with 2.jpg.
    ASSERT_EQ(2u, page->m_lstImages.size());
    EXPECT_EQ(folder + "1.jpg", page->m_lstImages.front()->m_filePath);
    EXPECT_EQ(folder + "2.jpg", page->m_lstImages.back()->m_filePath);
    EXPECT_GT(page->m_lstImages.back()->m_dataSize, 0);
    EXPECT_TRUE(FileExists(folder + "1.jpg"));
    EXPECT_TRUE(FileExists(folder + "2.jpg"));
    // Takes the area back before page 1 is read, so that it cannot give that page an image too.
    engine.ClearGrids();
    page = engine.Read(1, true);  // no images: the previous files go, none come
    ASSERT_NE(nullptr, page);
    EXPECT_FALSE(FileExists(folder + "1.jpg"));
    EXPECT_FALSE(FileExists(folder + "2.jpg"));
    // Numbering starts again with each page: the second Read of page 2 writes 1.jpg once more, not
    // 3.jpg.
    page = engine.Read(2, true);
    EXPECT_TRUE(FileExists(folder + "1.jpg"));
    engine.Close();
    EXPECT_FALSE(FileExists(folder + "1.jpg"));
    // Comes after Close, when the engine has already deleted its numbered files from the folder.
    deletePathDir(Utf8ToWide(folder));
}

TEST(CMuInterfaceReadTest, FirstPageOfAWordJobCarriesTheCover) {
    std::string cover;
    {
        CMuInterface engine;
        engine.setType(ftDocx, woFlow);
        engine.setLayoutOptions(LayoutOptionsOf(ftDocx, woFlow, false));
        ASSERT_EQ(2, engine.Open(EngineFixture("plain.pdf"), "", ""));
        CTextPage* page = engine.Read(1, true);
        ASSERT_NE(nullptr, page);
        ASSERT_FALSE(page->m_imagePath.empty());
        // Keeps a copy of the path, because the next Read releases the page that holds it and the
        // file check comes after that.
        cover = WideToUtf8(page->m_imagePath);
        EXPECT_TRUE(FileExists(cover));
        page = engine.Read(2, true);
        EXPECT_TRUE(page->m_imagePath.empty());
        // The cover went with its page.
        EXPECT_FALSE(FileExists(cover));
    }
    // The PowerPoint, spreadsheet and Word 97-2004 jobs draw it as well;
    // the text and RTF jobs do not.
    const struct {
        EFileType type;
        bool cover;
    } kTypes[] = {{ftPptx, true}, {ftXlsx, true}, {ftDoc, true}, {ftTxt, false}, {ftRtf, false}};
    for (const auto& t : kTypes) {
        CMuInterface engine;
        engine.setType(t.type, woFlow);
        engine.setLayoutOptions(LayoutOptionsOf(t.type, woFlow, false));
        ASSERT_EQ(2, engine.Open(EngineFixture("plain.pdf"), "", ""));
        // Compares whether a cover path is set with what the table expects, so a missing cover and
        // an unwanted one both fail.
        EXPECT_EQ(t.cover, !engine.Read(1, true)->m_imagePath.empty()) << t.type;
    }
}

// The cover a job carries is the renderer's picture of page 1, whether the
// engine draws it from its own document (a plain job) or, after a preview has
// drawn pages in the engine's context, with the renderer.
TEST(CMuInterfaceReadTest, CoverIsTheRenderersPictureAlsoAfterAPreview) {
    for (const char* name : {"plain.pdf", "graphics.pdf", "rotated.pdf"}) {
        // Opens the file apart from any engine, to get the reference picture that both kinds of
        // job are measured against.
        CXpdfImageOutputDev renderer(EngineFixture(name), "");
        int width = 0, height = 0;
        const std::wstring expected = renderer.GetCoverImage(1, width, height);
        ASSERT_FALSE(expected.empty()) << name;
        nsPlatform::CRgbBitmap want;
        ASSERT_TRUE(nsPlatform::DecodeBitmapFile(WideToUtf8(expected), want));
        // The pixels are already decoded into want, so the reference file is no longer needed.
        deleteFile(expected);
        // Each file is run twice with a fresh engine, so the preview of one run cannot affect the
        // other.
        for (bool previewFirst : {false, true}) {
            CMuInterface engine;
            engine.setType(ftDocx, woFlow);
            engine.setLayoutOptions(LayoutOptionsOf(ftDocx, woFlow, false));
            ASSERT_GT(engine.Open(EngineFixture(name), "", ""), 0) << name;
            if (previewFirst) {
                CTextPage* preview = engine.RecognizePage(1);
                ASSERT_NE(nullptr, preview) << name;
                // Unlike a page from Read, one from RecognizePage belongs to the caller. Its table
                // grids go first, while the page that lists them still exists.
                DeleteTableGrids(preview);
                delete preview;
            }
            CTextPage* page = engine.Read(1, true);
            ASSERT_NE(nullptr, page) << name;
            nsPlatform::CRgbBitmap got;
            ASSERT_TRUE(nsPlatform::DecodeBitmapFile(WideToUtf8(page->m_imagePath), got)) << name;
            EXPECT_EQ(want.width, got.width) << name;
            // The pixels must match exactly; a picture that is merely similar fails.
            EXPECT_EQ(want.pixels, got.pixels) << name << (previewFirst ? " after a preview" : "");
        }
    }
}

namespace {

// Counts the nodes of the given list only and does not go down into their children, so a flow
// nested in another node would not be counted.
size_t CountType(const std::list<CTextBase*>& nodes, int type) {
    size_t n = 0;
    for (const CTextBase* node : nodes) n += node->m_type == type ? 1 : 0;
    return n;
}

}  // namespace

TEST(CMuInterfaceReadTest, LayoutStagesRunByOutputTypeAndWordOption) {
    struct Case {
        EFileType type;
        EWordOption option;
        bool grouped;  // words regrouped: the page's two words share one flow
    };
    const Case cases[] = {{ftDocx, woFlow, true}, {ftDocx, woTextBox, false}, {ftTxt, woFlow, true},
                          {ftPptx, woFlow, true}};
    for (const Case& c : cases) {
        CMuInterface engine;
        engine.SetGetStringWidthFunc(GetWidthOfString);
        engine.setType(c.type, c.option);
        engine.setLayoutOptions(LayoutOptionsOf(c.type, c.option, false));
        ASSERT_EQ(4, engine.Open(EngineFixture("text.pdf"), "", ""));
        // Page 4: three words on three lines, each captured as a flow of its own.
        CTextPage* page = engine.Read(4, true);
        ASSERT_NE(nullptr, page);
        // The words and their order must be the same in every case. Only the number of top-level
        // flows tells whether the stages ran: three as captured, one once all three words are
        // regrouped.
        EXPECT_EQ((std::vector<std::wstring>{L"Small", L"Middle", L"Large"}), Texts(FlowWords(*page)));
        const size_t flows = CountType(page->m_lstTexts, CTextBase::emFlow);
        if (c.grouped)
            EXPECT_EQ(1u, flows) << c.type << " " << c.option;
        else
            EXPECT_EQ(3u, flows) << c.type << " " << c.option;
    }
}

namespace {

// The page-image road's picture of a page; empty when none came.
nsPlatform::CRgbBitmap PageImage(CMuInterface& engine, int page) {
    nsPlatform::CRgbBitmap bitmap;
    CTextPage* read = engine.Read(page, true);
    // Copies the bitmap out, since the engine's own does not outlast the next Read: the callers
    // compare pages read one after another.
    if (read && engine.PageImage()) bitmap = *engine.PageImage();
    return bitmap;
}

// Opens the file for the page-image road at 50 dpi, with
// its temporary files in folder.
long OpenForPageImages(CMuInterface& engine, const char* fixture, const std::string& folder, const char* user = "",
                       const char* owner = "") {
    // Everything is set before Open. The result is passed on unchanged, so callers compare it with
    // the page count.
    engine.setType(ftImage, woFlow);
    engine.setLayoutOptions(LayoutOptionsOf(ftImage, woFlow, false));
    engine.setImageDPI(50);
    engine.SetTempFilePath(Utf8ToWide(folder));
    return engine.Open(EngineFixture(fixture), user, owner);
}

bool SamePicture(const nsPlatform::CRgbBitmap& a, const nsPlatform::CRgbBitmap& b) {
    // The width test keeps two empty bitmaps, as PageImage returns for failed reads, from counting
    // as the same picture.
    return a.width > 0 && a.width == b.width && a.height == b.height && a.pixels == b.pixels;
}

}  // namespace

TEST(CMuInterfaceReadTest, EveryEncryptionRevisionRendersWithEitherPassword) {
    // The renderer opens the file apart from the engine's own document: the
    // page images and the cover must come out as those of the plain file.
    const std::string folder = MakeTempFolder();
    ASSERT_FALSE(folder.empty());
    std::vector<nsPlatform::CRgbBitmap> plain;
    {
        CMuInterface engine;
        ASSERT_EQ(2, OpenForPageImages(engine, "plain.pdf", folder));
        plain = {PageImage(engine, 1), PageImage(engine, 2)};
        ASSERT_GT(plain[0].width, 0);
        // The two pages must look different, or an engine that drew the wrong page would still
        // pass the comparisons below.
        ASSERT_FALSE(SamePicture(plain[0], plain[1]));
    }
    const char* fixtures[] = {"rc4-40.pdf", "rc4.pdf", "aes128.pdf", "aes256-r5.pdf", "aes256.pdf"};
    // Each row supplies just one of the two passwords, so either must be enough by itself. Five
    // files with two rows make ten runs.
    const struct {
        const char* user;
        const char* owner;
    } roles[] = {{"u", ""}, {"", "o"}};
    for (const char* fixture : fixtures) {
        for (const auto& role : roles) {
            const std::string what = std::string(fixture) + " user '" + role.user + "' owner '" + role.owner + "'";
            CMuInterface engine;
            ASSERT_EQ(2, OpenForPageImages(engine, fixture, folder, role.user, role.owner)) << what;
            EXPECT_TRUE(SamePicture(plain[0], PageImage(engine, 1))) << what;
            EXPECT_TRUE(SamePicture(plain[1], PageImage(engine, 2))) << what;
            // The same engine changes from page images to Word output. The new type and options
            // are set before the second Open, which follows without a Close.
            engine.setType(ftDocx, woFlow);
            engine.setLayoutOptions(LayoutOptionsOf(ftDocx, woFlow, false));
            ASSERT_EQ(2, engine.Open(EngineFixture(fixture), role.user, role.owner)) << what;
            CTextPage* page = engine.Read(1, true);
            ASSERT_NE(nullptr, page) << what;
            EXPECT_FALSE(page->m_imagePath.empty()) << what << ": no cover";
            EXPECT_EQ((std::vector<std::wstring>{L"Page", L"one"}), Texts(FlowWords(*page))) << what;
        }
    }
    deletePathDir(Utf8ToWide(folder));
}

TEST(CMuInterfaceReadTest, PageImageThatCannotBeDrawnIsAPageThatCannotBeRead) {
    const std::string folder = MakeTempFolder();
    ASSERT_FALSE(folder.empty());
    CMuInterface engine;
    // Open still counts two pages; the broken one shows only when it is read.
    ASSERT_EQ(2, OpenForPageImages(engine, "missing-page.pdf", folder));
    // Page 1 is drawn first so that a bitmap exists. Without it, the null after page 2 would not
    // prove that the old picture was dropped.
    ASSERT_NE(nullptr, engine.Read(1, true));
    EXPECT_NE(nullptr, engine.PageImage());
    EXPECT_EQ(nullptr, engine.Read(2, true));
    EXPECT_EQ(nullptr, engine.PageImage());  // not the page drawn before
    engine.Close();
    deletePathDir(Utf8ToWide(folder));
}

TEST(CMuInterfaceReadTest, FilledFormFieldsShowTheValuesAViewerDraws) {
    // Alice and Bob hide behind appearance streams that draw nothing, in a
    // form that leaves their pictures to the viewer; Carol's stream shows
    // her in 9-point Courier and is kept as it is.
    CMuInterface engine;
    engine.setType(ftDocx, woFlow);
    engine.setLayoutOptions(LayoutOptionsOf(ftDocx, woFlow, false));
    ASSERT_EQ(1, engine.Open(EngineFixture("form.pdf"), "", ""));
    CTextPage* page = engine.Read(1, true);
    ASSERT_NE(nullptr, page);
    // Looking up a word that was not read yields size 0, so the checks below fail for a missing
    // name as well as for a wrong size.
    std::map<std::wstring, float> sizes;
    for (const CTextWord* word : FlowWords(*page)) sizes[word->m_text] = word->m_font.m_size;
    EXPECT_EQ(12, sizes[L"Alice"]);
    EXPECT_EQ(12, sizes[L"Bob"]);
    EXPECT_EQ(9, sizes[L"Carol"]);
}
