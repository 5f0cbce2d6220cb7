// Scanned pages read through the OCR road of the page reader: each fixture
// page is recognised once (the recogniser is slow) and checked in several
// ways against the words of its source page.

#include <gtest/gtest.h>

#include <leptonica/allheaders.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Common/CommonFunction.h"
#include "Convert/PDFCreator.h"
#include "Convert/WriterRoad.h"
#include "PdfLib/Engine/MuInterface.h"
#include "PdfLib/Engine/OcrEngine.h"
#include "PdfLib/Engine/RecogniserModule.h"
#include "Platform/PageRaster.h"
#include "Platform/TempFolder.h"
#include "tests/Ocr/OcrTestSupport.h"

using namespace nsPDFData;
using ocrtest::Bare;
using ocrtest::FilesIn;
using ocrtest::MakeFolder;
using ocrtest::SourceWord;

namespace {

std::vector<const CTextWord*> WordsBelow(const CTextBase* node) {
    std::vector<const CTextWord*> out;
    if (!node) return out;
    if (node->m_type == CTextBase::emWord) {
        out.push_back(static_cast<const CTextWord*>(node));
        return out;
    }
    if (const auto* table = dynamic_cast<const CLogicTable*>(node)) {
        for (const CLogicUnitCell* cell : table->m_vecCells)
            for (const CTextWord* w : WordsBelow(cell->m_pContent)) out.push_back(w);
    }
    const auto* line = dynamic_cast<const CTextLine*>(node);
    if (!line) return out;
    for (const CTextBase* w : line->m_lstTextWords)
        for (const CTextWord* x : WordsBelow(w)) out.push_back(x);
    for (const CTextBase* c : line->m_lstChildren)
        for (const CTextWord* x : WordsBelow(c)) out.push_back(x);
    return out;
}

std::vector<const CTextWord*> FlowWords(const CTextPage& page) {
    std::vector<const CTextWord*> out;
    for (const CTextBase* flow : page.m_lstTexts)
        for (const CTextWord* w : WordsBelow(flow)) out.push_back(w);
    return out;
}

std::vector<std::string> Texts(const std::vector<const CTextWord*>& words) {
    std::vector<std::string> out;
    for (const CTextWord* w : words) out.push_back(WideToUtf8(w->m_text));
    return out;
}

std::vector<std::string> Texts(const std::vector<SourceWord>& words) {
    std::vector<std::string> out;
    for (const SourceWord& w : words) out.push_back(w.text);
    return out;
}

// An engine set up as the driver sets it for an OCR job of the given type.
std::unique_ptr<CMuInterface> OcrEngine(EFileType type, const std::string& language, const std::string& folder) {
    std::unique_ptr<CMuInterface> engine(new CMuInterface());
    engine->setType(type, woFlow);
    engine->setLayoutOptions(LayoutOptionsOf(type, woFlow, true));
    engine->setUseOCR(true);
    engine->setOCRLanguage(language);
    engine->SetGetStringWidthFunc(GetBBoxOfString);
    engine->SetTempFilePath(Utf8ToWide(folder));
    engine->SetDataPath(L"");
    engine->setCanReleasePage(false);  // the tests look at every page at the end
    return engine;
}

bool HasDescender(const std::string& text) { return text.find_first_of("gjpqy,;()") != std::string::npos; }

}  // namespace

class COcrReadTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        setenv("OMP_THREAD_LIMIT", "1", 0);
        folder = MakeFolder("ocr-read");
        tableGrid = ocrtest::TableGrid();
        pictureArea = ocrtest::PictureArea();
        scans = OcrEngine(ftDocx, "eng", folder).release();
        if (scans->Open(Utf8ToWide(ocrtest::Fixture("scans.pdf")), "", "") != 5) return;
        for (int page = 1; page <= 5; ++page) {
            scans->ClearGrids();
            if (page == 5) scans->AddGrid(tableGrid);
            scanPages[page] = scans->Read(page, true);
        }
        scans->ClearGrids();
        sideways = OcrEngine(ftDocx, "eng", folder).release();
        if (sideways->Open(Utf8ToWide(ocrtest::Fixture("sideways.pdf")), "", "") != 2) return;
        sidewaysPages[1] = sideways->Read(1, true);
        sideways->AddGrid(pictureArea);
        sideways->setPageImageRotation(90);
        sidewaysPages[2] = sideways->Read(2, true);
        sideways->ClearGrids();
        filesLeft = FilesIn(folder);
    }
    static void TearDownTestSuite() {
        delete scans;
        delete sideways;
        delete tableGrid;
        delete pictureArea;
        deletePathDir(Utf8ToWide(folder));
    }

    static const CTextPage& Scan(int page) { return *scanPages.at(page); }

    // Every source word of the page matched to the nearest recognised word
    // of the same text; unmatched source words are left out.
    static std::vector<std::pair<SourceWord, const CTextWord*>> Matches(const std::vector<SourceWord>& source,
                                                                        const CTextPage& page) {
        std::vector<std::pair<SourceWord, const CTextWord*>> out;
        const std::vector<const CTextWord*> words = FlowWords(page);
        for (const SourceWord& s : source) {
            const CTextWord* best = nullptr;
            float bestDistance = 1e9f;
            for (const CTextWord* w : words) {
                if (Bare(w->m_text) != Bare(s.text)) continue;
                const float d = std::fabs(w->m_layout.pos.x - s.x) + std::fabs(w->m_layout.pos.y - s.baseline);
                if (d < bestDistance) {
                    bestDistance = d;
                    best = w;
                }
            }
            if (best) out.emplace_back(s, best);
        }
        return out;
    }

    static std::string folder;
    static CGrid* tableGrid;
    static CGrid* pictureArea;
    static CMuInterface* scans;
    static CMuInterface* sideways;
    static std::map<int, CTextPage*> scanPages;
    static std::map<int, CTextPage*> sidewaysPages;
    static size_t filesLeft;
};

std::string COcrReadTest::folder;
CGrid* COcrReadTest::tableGrid = nullptr;
CGrid* COcrReadTest::pictureArea = nullptr;
CMuInterface* COcrReadTest::scans = nullptr;
CMuInterface* COcrReadTest::sideways = nullptr;
std::map<int, CTextPage*> COcrReadTest::scanPages;
std::map<int, CTextPage*> COcrReadTest::sidewaysPages;
size_t COcrReadTest::filesLeft = 0;

TEST_F(COcrReadTest, EnglishWordsStandWhereTheSourcePutThem) {
    ASSERT_EQ(scanPages.size(), 5u);
    ASSERT_NE(scanPages[1], nullptr);
    const std::vector<SourceWord> source = ocrtest::SourceWords("scans", 1);
    ASSERT_GT(source.size(), 50u);
    EXPECT_GE(ocrtest::Recall(Texts(source), Texts(FlowWords(Scan(1)))), 0.95);
    const auto matches = Matches(source, Scan(1));
    EXPECT_GE(matches.size(), source.size() * 95 / 100);
    for (const auto& m : matches) {
        const SourceWord& s = m.first;
        const CTextWord& w = *m.second;
        EXPECT_NEAR(w.m_layout.pos.x, s.x, 2) << s.text;
        if (!HasDescender(s.text)) EXPECT_NEAR(w.m_layout.pos.y + w.m_layout.siz.sy, s.baseline, 4) << s.text;
        // Recognised text is written in Times New Roman at the size that
        // fills the word's box: for Times words, their own size.
        EXPECT_EQ(w.m_font.m_faceName, L"Times New Roman") << s.text;
        if (s.font == "Times-Roman") EXPECT_NEAR(w.m_font.m_size, s.size, 1.5) << s.text;
    }
    EXPECT_EQ(Scan(1).m_layout.siz.sx, 612);
    EXPECT_EQ(Scan(1).m_layout.siz.sy, 792);
}

TEST_F(COcrReadTest, DropCapitalBecomesATextBox) {
    ASSERT_NE(scanPages[2], nullptr);
    const CTextPage& page = Scan(2);
    ASSERT_EQ(page.m_vecTextBoxes.size(), 1u);
    const std::vector<const CTextWord*> capital = WordsBelow(page.m_vecTextBoxes[0]->m_pText);
    ASSERT_EQ(capital.size(), 1u);
    EXPECT_EQ(capital[0]->m_text, L"O");
    EXPECT_NEAR(capital[0]->m_layout.pos.x, 72, 3);
    EXPECT_GT(capital[0]->m_layout.siz.sy, 25);
    // Written at the size of the letter, not of the line it stood in.
    EXPECT_NEAR(capital[0]->m_font.m_size, 40, 4);
    // The line it stood in goes on with its second word.
    const std::vector<const CTextWord*> words = FlowWords(page);
    ASSERT_FALSE(words.empty());
    EXPECT_EQ(words[0]->m_text, L"nce");
    std::vector<SourceWord> source = ocrtest::SourceWords("scans", 2);
    source.erase(source.begin());  // the capital
    EXPECT_GE(ocrtest::Recall(Texts(source), Texts(words)), 0.95);
}

TEST_F(COcrReadTest, TwoColumnsKeepTheirWordsInOrder) {
    ASSERT_NE(scanPages[3], nullptr);
    const std::vector<SourceWord> source = ocrtest::SourceWords("scans", 3);
    std::vector<std::string> expected[2], found[2];
    for (const SourceWord& s : source) expected[s.x < 300 ? 0 : 1].push_back(s.text);
    for (const CTextWord* w : FlowWords(Scan(3))) found[w->m_layout.pos.x < 300 ? 0 : 1].push_back(WideToUtf8(w->m_text));
    for (int column : {0, 1}) EXPECT_GE(ocrtest::Recall(expected[column], found[column]), 0.95) << column;
    for (const auto& m : Matches(source, Scan(3))) EXPECT_NEAR(m.second->m_layout.pos.x, m.first.x, 2) << m.first.text;
}

TEST_F(COcrReadTest, BlankPageIsWordlessAtItsSize) {
    ASSERT_NE(scanPages[4], nullptr);
    EXPECT_TRUE(Scan(4).m_lstTexts.empty());
    EXPECT_TRUE(Scan(4).m_vecTextBoxes.empty());
    EXPECT_EQ(Scan(4).m_layout.siz.sx, 612);
    EXPECT_EQ(Scan(4).m_layout.siz.sy, 792);
}

TEST_F(COcrReadTest, UserGridMakesAThreeByThreeTableWithItsWords) {
    ASSERT_NE(scanPages[5], nullptr);
    const CLogicTable* table = nullptr;
    for (const CTextBase* flow : Scan(5).m_lstTexts)
        for (const CTextBase* block : static_cast<const CTextLine*>(flow)->m_lstChildren)
            for (const CTextBase* child : static_cast<const CTextLine*>(block)->m_lstChildren)
                if (child->m_type == CTextBase::emTable) table = dynamic_cast<const CLogicTable*>(child);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->m_vecRowPos.size(), 4u);
    EXPECT_EQ(table->m_vecColPos.size(), 4u);
    int found = 0;
    for (const CLogicUnitCell* cell : table->m_vecCells) {
        const std::vector<const CTextWord*> words = WordsBelow(cell->m_pContent);
        if (words.size() != 1) continue;
        ASSERT_GE(cell->m_firstRow, 1);
        ASSERT_GE(cell->m_firstCol, 1);
        ASSERT_LE(cell->m_firstRow, 3);
        ASSERT_LE(cell->m_firstCol, 3);
        if (Bare(words[0]->m_text) == ocrtest::kTableWords[cell->m_firstRow - 1][cell->m_firstCol - 1]) ++found;
    }
    EXPECT_GE(found, 8);
}

TEST_F(COcrReadTest, SidewaysScansAreReadUprightWithLevelLines) {
    const std::vector<SourceWord> source = ocrtest::SourceWords("sideways", 1);
    for (int k : {1, 2}) {
        ASSERT_NE(sidewaysPages[k], nullptr);
        const CTextPage& page = *sidewaysPages[k];
        EXPECT_EQ(page.m_layout.siz.sx, 612) << k;
        EXPECT_EQ(page.m_layout.siz.sy, 792) << k;
        std::vector<SourceWord> lines(source.begin(), source.end() - 1);  // HIDDEN lies in the square
        EXPECT_GE(ocrtest::Recall(Texts(lines), Texts(FlowWords(page))), 0.95) << k;
        for (const auto& m : Matches(lines, page)) {
            EXPECT_NEAR(m.second->m_layout.pos.x, m.first.x, 2) << k << m.first.text;
            if (!HasDescender(m.first.text))
                EXPECT_NEAR(m.second->m_layout.pos.y + m.second->m_layout.siz.sy, m.first.baseline, 4)
                    << k << m.first.text;
        }
    }
    // The user's picture area is cut out as a picture and hidden from the
    // recogniser.
    const CTextPage& turned = *sidewaysPages[2];
    for (const CTextWord* w : FlowWords(turned)) EXPECT_NE(Bare(w->m_text), "HIDDEN");
    ASSERT_EQ(turned.m_lstImages.size(), 1u);
    const CImage& picture = *turned.m_lstImages.front();
    EXPECT_NEAR(picture.m_layout.pos.x, 360, 2);
    EXPECT_NEAR(picture.m_layout.pos.y, 380, 2);
    EXPECT_NEAR(picture.m_layout.siz.sx, 150, 2);
    EXPECT_NEAR(picture.m_layout.siz.sy, 100, 2);
    EXPECT_TRUE(HasJpeg(picture));
}

TEST_F(COcrReadTest, NoRenderedFileIsLeft) {
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(filesLeft, 0u);
    for (const auto& entry : scanPages) {
        ASSERT_NE(entry.second, nullptr);
        EXPECT_FALSE(testing::internal::FilePath(WideToUtf8(entry.second->m_imagePath)).FileOrDirectoryExists());
    }
}

// One engine serves the whole job; each page must still read as it reads
// alone, with nothing of the pages before it.
TEST_F(COcrReadTest, PagesOfOneJobReadAsTheyReadAlone) {
    for (int page = 1; page <= 3; ++page) {
        ASSERT_NE(scanPages[page], nullptr);
        const std::string own = MakeFolder("ocr-alone");
        std::unique_ptr<CMuInterface> engine = OcrEngine(ftDocx, "eng", own);
        ASSERT_EQ(engine->Open(Utf8ToWide(ocrtest::Fixture("scans.pdf")), "", ""), 5);
        const CTextPage* alone = engine->Read(page, true);
        ASSERT_NE(alone, nullptr);
        const std::vector<const CTextWord*> a = FlowWords(*alone), b = FlowWords(Scan(page));
        ASSERT_EQ(Texts(a), Texts(b)) << page;
        for (size_t i = 0; i < a.size(); ++i) {
            EXPECT_EQ(a[i]->m_layout.pos.x, b[i]->m_layout.pos.x);
            EXPECT_EQ(a[i]->m_layout.pos.y, b[i]->m_layout.pos.y);
            EXPECT_EQ(a[i]->m_font.m_size, b[i]->m_font.m_size);
        }
        engine->Close();
        deletePathDir(Utf8ToWide(own));
    }
}

TEST(COcrReadFailureTest, APageTheRecogniserFailsOnKeepsItsSizeAndPictures) {
    const std::string folder = MakeFolder("ocr-fail");
    // No data folder holds this language: recognition cannot start.
    std::unique_ptr<CMuInterface> engine = OcrEngine(ftDocx, "xyz", folder);
    ASSERT_EQ(engine->Open(Utf8ToWide(ocrtest::Fixture("sideways.pdf")), "", ""), 2);
    std::unique_ptr<CGrid> area(ocrtest::PictureArea());
    engine->AddGrid(area.get());
    engine->setPageImageRotation(90);
    testing::internal::CaptureStderr();
    const CTextPage* page = engine->Read(2, true);
    const std::string err = testing::internal::GetCapturedStderr();
    engine->ClearGrids();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->m_layout.siz.sx, 612);
    EXPECT_EQ(page->m_layout.siz.sy, 792);
    EXPECT_TRUE(page->m_lstTexts.empty());
    EXPECT_EQ(page->m_lstImages.size(), 1u);
    EXPECT_NE(err.find("sideways.pdf: page 2: text recognition failed"), std::string::npos) << err;
    engine->Close();
    EXPECT_EQ(FilesIn(folder), 0u);
    deletePathDir(Utf8ToWide(folder));
}

// A page 10^8 points square, as a box of points and as a box of 1000 units of
// 10^5 points: its recognition raster stays within the page's pixel budget,
// and the words read from it stand where the page has them, at their size.
TEST(COcrReadHugePageTest, WordsOfAHugePageStandWhereThePageHasThem) {
    for (const char* file : {"huge-words.pdf", "unit-huge.pdf"}) {
        const std::string folder = MakeFolder("ocr-huge");
        std::unique_ptr<CMuInterface> engine = OcrEngine(ftDocx, "eng", folder);
        ASSERT_EQ(engine->Open(Utf8ToWide(std::string(FOLVANE_HOSTILE_FIXTURES "/") + file), "", ""), 1) << file;
        testing::internal::CaptureStderr();
        const CTextPage* page = engine->Read(1, true);
        const std::string err = testing::internal::GetCapturedStderr();
        ASSERT_NE(page, nullptr) << file;
        EXPECT_NEAR(page->m_layout.siz.sx, 1e8, 1e3) << file;
        EXPECT_NEAR(page->m_layout.siz.sy, 1e8, 1e3) << file;
        EXPECT_NE(err.find("instead of 288 dpi"), std::string::npos) << err;
        // Two lines in 4,000,000-point letters, their left edges at 10^7
        // points, their baselines 2 x 10^7 and 8 x 10^7 points from the top.
        const std::vector<const CTextWord*> words = FlowWords(*page);
        EXPECT_EQ(Texts(words), (std::vector<std::string>{"Huge", "page", "words", "Lower", "line", "here"})) << file;
        for (const CTextWord* w : words) {
            const std::string text = WideToUtf8(w->m_text);
            const float baseline = text == "Huge" || text == "page" || text == "words" ? 2e7f : 8e7f;
            if (text == "Huge" || text == "Lower") EXPECT_NEAR(w->m_layout.pos.x, 1e7, 6e5) << file << " " << text;
            if (!HasDescender(text))
                EXPECT_NEAR(w->m_layout.pos.y + w->m_layout.siz.sy, baseline, 4e5) << file << " " << text;
            EXPECT_NEAR(w->m_font.m_size, 4e6, 8e5) << file << " " << text;
        }
        engine->Close();
        EXPECT_EQ(FilesIn(folder), 0u);
        deletePathDir(Utf8ToWide(folder));
    }
}

TEST(COcrEngineTest, FindsOnlyTheTenLanguagesAndNeedsTheirFile) {
    EXPECT_FALSE(COcrEngine::FindDataFolder("", "eng").empty());
    EXPECT_TRUE(COcrEngine::FindDataFolder("", "xyz").empty());
    EXPECT_TRUE(COcrEngine::FindDataFolder("", "../eng").empty());
    EXPECT_TRUE(COcrEngine::FindDataFolder("", "osd").empty());  // installed, but not offered
    const std::string empty = MakeFolder("ocr-nodata");
    const char* saved = std::getenv("TESSDATA_PREFIX");
    const std::string keep = saved ? saved : "";
    setenv("TESSDATA_PREFIX", empty.c_str(), 1);
    EXPECT_TRUE(COcrEngine::FindDataFolder("", "swe").empty());
    if (saved)
        setenv("TESSDATA_PREFIX", keep.c_str(), 1);
    else
        unsetenv("TESSDATA_PREFIX");
    deletePathDir(Utf8ToWide(empty));
}

TEST(COcrEngineTest, HugePagesGetALowerRasterResolution) {
    struct Case {
        double width, height, userUnit, dpi;
    } cases[] = {
        {612, 792, 1, 288},                 // a Letter page
        {2000, 2000, 1, 288},               // 8000 × 8000 pixels: exactly the budget
        {10000, 10000, 1, 57.6},            // 64 M pixels bound the area
        {100, 20000, 1, 72.0 * 32766 / 20000},  // 32,766 pixels bound the long side
        {1e8, 1e8, 1, 0.00072},             // no paper: the least budget, 1000 × 1000 pixels
        {1e8, 1e8, 1e5, 0.00576},           // a box of 1000 units: the full budget
        {1e8, 10, 1, 72.0 * 32766 / 1e8},   // a strip of no paper: its long side
        {0, 792, 1, 288},                   // no size: the usual resolution
    };
    for (const Case& c : cases) {
        const double dpi = CMuInterface::OcrRasterResolution(c.width, c.height, c.userUnit);
        EXPECT_NEAR(dpi, c.dpi, c.dpi * 1e-9) << c.width << " x " << c.height << " at " << c.userUnit;
        if (c.width > 0) {
            const double budget = nsPlatform::PagePixelBudget(c.width, c.height, c.userUnit);
            EXPECT_LE(c.width * dpi / 72 * c.height * dpi / 72, budget * (1 + 1e-9)) << c.width;
            EXPECT_LE(std::max(c.width, c.height) * dpi / 72, 32766 * (1 + 1e-12)) << c.width;
        }
    }
}

// The size rule gives a word its size in points whatever the resolution of
// the raster it was read from: a word of a coarse raster (a huge page's,
// stated to the engine at the least it believes) is sized by its height in
// points, as at 288 dpi.
TEST(COcrEngineTest, WordSizesDoNotDependOnTheRasterResolution) {
    for (double dpi : {288.0, 150.0, 57.6, 20.0, 0.00072}) {
        // A word 200 pixels tall, and the point size the engine reports for
        // it at the resolution it was told.
        COcrEngine::Word w;
        w.left = 10;
        w.top = 10;
        w.right = 610;
        w.bottom = 210;
        w.text = "word";
        w.pointSize = static_cast<int>(200 * 72.0 / FolvaneStatedResolution(dpi) + 0.5);
        w.flags = kRecognisedBeginsLine | kRecognisedEndsLine;
        CTextPage page;
        COcrEngine::BuildPage({w}, static_cast<float>(72 / dpi), false, &page);
        const std::vector<const CTextWord*> words = FlowWords(page);
        ASSERT_EQ(words.size(), 1u) << dpi;
        const double height = 200 * 72 / dpi;
        EXPECT_NEAR(words[0]->m_layout.siz.sy, height, height * 1e-6) << dpi;
        EXPECT_NEAR(words[0]->m_layout.pos.x, 10 * 72 / dpi, height * 1e-6) << dpi;
        // The rule's own scale: 72 / 70 of the word's height.
        EXPECT_NEAR(words[0]->m_font.m_size, height * 72 / 70, height * 0.02) << dpi;
    }
}

// A recognised line is as large as its letters are tall: small letters
// without ascenders or descenders, tall small letters and capitals each say
// a size by their height; a line whose letters say none keeps the engine's
// estimate. Lines of one paragraph closer than the written face's line get
// the size that pitch holds.
TEST(COcrEngineTest, LinesAreSizedByTheirLettersAndTheirPitch) {
    // A word of one symbol a letter, standing on its baseline (pixels of a
    // 288-dpi raster: four a point).
    auto word = [](const std::string& text, int baseline, int height, unsigned flags) {
        COcrEngine::Word w;
        w.text = text;
        w.left = 40;
        w.right = 40 + 30 * static_cast<int>(text.size());
        w.top = baseline - height;
        w.bottom = baseline;
        w.pointSize = 10;  // at 70 dpi, as the engine states it: 10 points
        w.flags = flags | kRecognisedBeginsLine | kRecognisedEndsLine;
        for (char c : text) w.symbols.push_back(COcrEngine::Symbol{baseline - height, baseline, std::string(1, c)});
        return w;
    };
    const unsigned para = kRecognisedBeginsParagraph;
    struct Case {
        const char* what;
        std::vector<COcrEngine::Word> words;
        std::vector<float> sizes;
    } cases[] = {
        // 0.48 em small letters, 5.25 points tall: 11 points.
        {"small letters", {word("once", 400, 21, para)}, {11}},
        // 0.69 em capitals, 7.5 points tall: 11 points.
        {"capitals", {word("TOP", 400, 30, para)}, {11}},
        // 0.72 em ascenders, 9.25 points tall: 12.8, in whole points 13.
        {"tall letters", {word("dhkl", 400, 37, para)}, {13}},
        // Descenders and dots say nothing: the engine's estimate.
        {"no measure", {word("gjpy", 400, 30, para)}, {10}},
        // Letters of 14 points, lines 13 points apart in one paragraph: the
        // size whose 1.15-em line the pitch holds.
        {"close lines", {word("once", 400, 27, para), word("more", 452, 27, 0)}, {11, 11}},
        // The same lines as paragraphs of their own keep their letters' size.
        {"paragraphs", {word("once", 400, 27, para), word("more", 452, 27, para)}, {14, 14}},
        // Lines 4 points apart are pieces of one, not a pitch.
        {"raised piece", {word("once", 400, 27, para), word("more", 416, 27, 0)}, {14, 14}},
    };
    for (const Case& c : cases) {
        CTextPage page;
        COcrEngine::BuildPage(c.words, 0.25f, false, &page);
        const std::vector<const CTextWord*> words = FlowWords(page);
        ASSERT_EQ(words.size(), c.sizes.size()) << c.what;
        for (size_t i = 0; i < words.size(); ++i) EXPECT_FLOAT_EQ(words[i]->m_font.m_size, c.sizes[i]) << c.what;
    }
}

TEST(COcrEngineTest, RecognisedLineIsAsTallAsItsTallestWord) {
    CTextLine line(CTextBase::emLine);
    auto add = [&](float x, float y, float w, float h) {
        CTextWord* word = new CTextWord();
        word->m_layout.pos = CPoint{x, y};
        word->m_layout.siz = CSize{w, h};
        line.m_lstTextWords.push_back(word);
    };
    add(50, 20, 30, 10);  // a word with a descender reaches lower
    add(10, 15, 30, 8);   // a capital reaches higher
    const CLayout r = MergeWRect(&line);
    EXPECT_FLOAT_EQ(r.pos.x, 10);
    EXPECT_FLOAT_EQ(r.pos.y, 15);
    EXPECT_FLOAT_EQ(r.siz.sx, 70);
    EXPECT_FLOAT_EQ(r.siz.sy, 10);
    CTextLine empty(CTextBase::emLine);
    EXPECT_FLOAT_EQ(MergeWRect(&empty).siz.sx, 0);
}

// The size rule must not depend on the resolution an image file states: the
// recogniser is told the resolution the raster was drawn at.
TEST(COcrEngineTest, StatedResolutionDoesNotChangeTheSizes) {
    const std::string folder = MakeFolder("ocr-dpi");
    const std::string drawn = folder + "drawn.png";
    ASSERT_EQ(std::system(("mutool draw -q -r 288 -c gray -o '" + drawn + "' '" + ocrtest::Fixture("scans.pdf") +
                           "' 1 2>/dev/null")
                              .c_str()),
              0);
    Pix* pix = pixRead(drawn.c_str());
    ASSERT_NE(pix, nullptr);
    std::vector<std::vector<float>> sizes;
    for (int stated : {288, 72}) {
        pixSetResolution(pix, stated, stated);
        const std::string path = folder + std::to_string(stated) + ".png";
        ASSERT_EQ(pixWrite(path.c_str(), pix, IFF_PNG), 0);
        COcrEngine engine;
        ASSERT_TRUE(engine.Prepare(COcrEngine::FindDataFolder("", "eng"), "eng"));
        CTextPage page;
        ASSERT_TRUE(engine.Recognise(path, 0.25f, false, &page));
        sizes.emplace_back();
        for (const CTextWord* w : FlowWords(page)) sizes.back().push_back(w->m_font.m_size);
    }
    pixDestroy(&pix);
    ASSERT_GT(sizes[0].size(), 50u);
    EXPECT_EQ(sizes[0], sizes[1]);
    // The title's 24-point words: a quarter of the 70-dpi point size.
    EXPECT_NEAR(sizes[0][0], 24, 4);
    deletePathDir(Utf8ToWide(folder));
}
