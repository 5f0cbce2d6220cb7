/*
 * Checks how TextLineFilter turns lines and filled rectangles near words into underlines, strikes
 * and highlights on those words. A test puts words and shapes on a page, runs the filter and reads
 * the marks from the words, m_bAbsorbed from the shapes and the rectangles handed back through the
 * vector. Fixture serves the cases of one or two words; Band makes a page crowded enough to test
 * the bound on the filter's work.
 */
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "PdfLib/Graphics/TextLineFilter.h"
#include "tests/Graphics/PageBuilder.h"

using namespace testpage;

namespace {

// Two words on one line, at 100 to 140 and 145 to 185, both from 100 to 110 down the page. The
// members are set in the order declared, so the words exist when the constructor puts them in a
// flow.
struct Fixture {
    std::unique_ptr<CTextPage> page{Page()};
    CTextWord* word = Word(100, 100, 40, 10);
    CTextWord* neighbour = Word(145, 100, 40, 10);
    Fixture() { page->m_lstTexts.push_back(Flow({word, neighbour})); }
    // Replaces the two words by one alone.
    void Only(CTextWord* alone) {
        for (CTextBase* flow : page->m_lstTexts) delete flow;
        page->m_lstTexts.clear();
        word = alone;
        // A test that calls Only must not look at the neighbour afterwards.
        neighbour = nullptr;
        page->m_lstTexts.push_back(Flow({alone}));
    }
    // Returns the shape, so a test can ask after the run whether it was absorbed.
    CGraphicsLine* Add(CGraphicsLine* shape) {
        page->m_vecGraphics.push_back(shape);
        return shape;
    }
    std::vector<CGraphicsLine*> Run(bool linesOnly = false) {
        std::vector<CGraphicsLine*> rectangles;
        TextLineFilter(page.get(), rectangles, linesOnly);
        return rectangles;
    }
};

}  // namespace

TEST(CTextLineFilterTest, LineHeightDecidesBetweenStrikeAndUnderline) {
    struct Case {
        float top;
        bool strike, underline;
    } cases[] = {
        {100, false, false},    // on the top edge
        {105.9f, true, false},  // 59% of the height
        {106.1f, false, true},  // 61%
        {110, false, false},    // on the bottom edge
    };
    for (const Case& c : cases) {
        Fixture f;
        // Ends with the first word at 140, short of the neighbour at 145.
        CGraphicsLine* line = f.Add(HLine(100, c.top, 140));
        f.Run();
        EXPECT_EQ(c.strike, f.word->m_font.m_bStrike) << c.top;
        EXPECT_EQ(c.underline, f.word->m_font.m_bUnderline) << c.top;
        // A line is absorbed exactly when it marked the word; on either edge it stays a shape.
        EXPECT_EQ(c.strike || c.underline, line->m_bAbsorbed) << c.top;
        if (c.strike) {
            EXPECT_EQ(1, f.word->m_font.m_strikeType);
        }
        if (c.underline) {
            EXPECT_EQ(1, f.word->m_font.m_underlineType);
        }
    }
}

TEST(CTextLineFilterTest, LinesNarrowerThanThreePointsAreNoCandidates) {
    Fixture narrow;
    // The word is narrower than both lines, so each covers it whole and only the line's own width
    // decides: 2.9 points is too little, 3 is enough.
    CTextWord* tiny = Word(300, 100, 2.5f, 10);
    narrow.Only(tiny);
    narrow.Add(HLine(300, 108, 302.9f));
    narrow.Run();
    EXPECT_FALSE(tiny->m_font.m_bUnderline);
    EXPECT_FALSE(narrow.page->m_vecGraphics[0]->m_bAbsorbed);

    Fixture wide;
    CTextWord* small = Word(300, 100, 2.5f, 10);
    wide.Only(small);
    wide.Add(HLine(300, 108, 303));
    wide.Run();
    EXPECT_TRUE(small->m_font.m_bUnderline);
}

TEST(CTextLineFilterTest, SecondLineDoublesAndDashesMark) {
    struct Case {
        int firstDash, secondDash;
        bool second;
        int type;
    } cases[] = {{0, 0, true, 2}, {1, 0, false, 3}, {0, 2, true, 2}, {0, 0, false, 1}};
    for (const Case& c : cases) {
        Fixture f;
        f.Add(HLine(100, 108, 140, c.firstDash, CColor(10, 20, 30, 255)));
        // At 108 and 109 both lines lie past 60% of the word's height, so both are underlines. Two
        // lines give type 2 even if the second is dashed; a dashed line alone gives 3 and a plain
        // one 1.
        if (c.second) f.Add(HLine(100, 109, 140, c.secondDash, CColor(200, 0, 0, 255)));
        f.Run();
        EXPECT_TRUE(f.word->m_font.m_bUnderline);
        EXPECT_EQ(c.type, f.word->m_font.m_underlineType) << c.firstDash << c.secondDash;
        // The colour of the last matching line wins.
        EXPECT_EQ(c.second ? 200 : 10, f.word->m_font.m_underlineColor.r);
    }
    Fixture strike;
    // The lines lie at 40% and 50% of the height, both in the range of a strike, and double it as
    // they would an underline.
    strike.Add(HLine(100, 104, 140));
    strike.Add(HLine(100, 105, 140));
    strike.Run();
    EXPECT_EQ(2, strike.word->m_font.m_strikeType);
}

TEST(CTextLineFilterTest, LineOverSixtyPercentOfAWordOrLessLeavesIt) {
    Fixture f;
    // Covers 24 of the word's 40 points (60%) and all of the neighbour.
    CGraphicsLine* line = f.Add(HLine(116, 108, 185));
    f.Run();
    // Exactly 60% is not enough: a line must cover more than that of a word to mark it.
    EXPECT_FALSE(f.word->m_font.m_bUnderline);
    EXPECT_TRUE(f.neighbour->m_font.m_bUnderline);
    // One marked word is enough for the line to be absorbed.
    EXPECT_TRUE(line->m_bAbsorbed);
}

TEST(CTextLineFilterTest, FilledRectanglesHighlightUnlessNearlyWhiteOrSkewed) {
    struct Case {
        CColor fill;
        float shrink;
        bool highlight, rectangle;
    } cases[] = {
        {CColor(128, 128, 128, 255), 0, true, true},
        {CColor(255, 0, 0, 255), 0, false, true},
        {CColor(239, 239, 100, 255), 0, true, true},
        {CColor(128, 128, 128, 255), 3.5f, false, false},
        {CColor(128, 128, 128, 0), 0, false, false},
    };
    for (const Case& c : cases) {
        Fixture f;
        // The box reaches from 98 to 188 and from 99 to 111, past both words on every side.
        // Shortened by 3.5, the bottom side starts at 184.5, which is too far from the corner to
        // pass as a rectangle.
        CGraphicsLine* rect = f.Add(FilledRect(Rect(98, 99, 90, 12), c.fill, c.shrink));
        std::vector<CGraphicsLine*> rectangles = f.Run();
        EXPECT_EQ(c.rectangle ? 1u : 0u, rectangles.size()) << c.fill.r;
        EXPECT_EQ(c.highlight, f.word->m_bHighlight) << c.fill.r;
        EXPECT_EQ(c.highlight, f.neighbour->m_bHighlight) << c.fill.r;
        // The red rectangle is handed back but not absorbed: being collected and becoming a
        // highlight are separate results.
        EXPECT_EQ(c.highlight, rect->m_bAbsorbed);
        if (c.highlight) {
            EXPECT_EQ(c.fill, f.word->m_highlightColor);
        }
    }
}

TEST(CTextLineFilterTest, LinesOnlyModeCollectsNoRectangles) {
    Fixture f;
    f.Add(FilledRect(Rect(98, 99, 90, 12), CColor(128, 128, 128, 255)));
    f.Add(HLine(100, 108, 140));
    // The same fill would highlight both words in the full mode; here it is passed over while the
    // line still marks its word.
    std::vector<CGraphicsLine*> rectangles = f.Run(true);
    EXPECT_TRUE(rectangles.empty());
    EXPECT_FALSE(f.word->m_bHighlight);
    EXPECT_TRUE(f.word->m_font.m_bUnderline);
}

TEST(CTextLineFilterTest, RectanglesComeBackByTopAndFlowsAreSorted) {
    std::unique_ptr<CTextPage> page(Page());
    CTextWord* lower = Word(100, 300, 40, 10);
    CTextWord* upper = Word(100, 100, 40, 10);
    page->m_lstTexts.push_back(Flow({lower}));
    page->m_lstTexts.push_back(Flow({upper}));
    CGraphicsLine* low = FilledRect(Rect(50, 400, 100, 50), CColor(0, 0, 255, 255));
    CGraphicsLine* high = FilledRect(Rect(50, 200, 100, 50), CColor(0, 0, 255, 255));
    // Shapes and flows both go in with the lower one first, so an order left untouched would fail
    // the checks below.
    page->m_vecGraphics = {low, high};
    std::vector<CGraphicsLine*> rectangles;
    TextLineFilter(page.get(), rectangles, false);
    ASSERT_EQ(2u, rectangles.size());
    EXPECT_EQ(high, rectangles[0]);
    EXPECT_EQ(low, rectangles[1]);
    EXPECT_EQ(100, page->m_lstTexts.front()->m_layout.pos.y);
    // A rectangle behind no word is still handed back, and stays a shape.
    EXPECT_FALSE(low->m_bAbsorbed);
}

TEST(CTextLineFilterTest, PageWithoutShapesOrFlowsIsLeftAlone) {
    std::unique_ptr<CTextPage> empty(Page());
    std::vector<CGraphicsLine*> rectangles;
    TextLineFilter(empty.get(), rectangles, false);
    EXPECT_TRUE(rectangles.empty());

    std::unique_ptr<CTextPage> shapesOnly(Page());
    shapesOnly->m_vecGraphics.push_back(HLine(10, 10, 100));
    TextLineFilter(shapesOnly.get(), rectangles, false);
    // With no words to mark, the line is not absorbed.
    EXPECT_FALSE(shapesOnly->m_vecGraphics[0]->m_bAbsorbed);
}

namespace {

// A page whose words stand in one band, as a form fanned out along a line
// leaves them: words 12 points apart along one baseline, each its own flow
// (as capture makes them) and put in an order of their own, with a rule
// under every third word and a fill behind every fifth, and one more row of
// words below. Every flow of the band reaches every shape in it.
struct Band {
    static constexpr int kWords = 1500;
    std::unique_ptr<CTextPage> page{Page()};
    std::vector<CTextWord*> words;  // left to right
    std::vector<CTextWord*> below;
    Band() {
        // Words are 10 points wide with gaps of 2, and the band runs to about 18,000 points, far
        // past the page's width of 612.
        for (int i = 0; i < kWords; ++i) words.push_back(Word(10 + 12.0f * i, 100, 10, 10));
        for (int i = 0; i < 20; ++i) below.push_back(Word(10 + 12.0f * i, 300, 10, 10));
        for (int i = 0; i < kWords; ++i) {
            // A fixed permutation of the band's words (7919 is prime).
            page->m_lstTexts.push_back(Flow({words[(static_cast<size_t>(i) * 7919) % kWords]}));
            // True for i = 0, 75, up to 1425, which spreads the 20 lower words evenly among the
            // band's flows.
            if (i % 75 == 0) page->m_lstTexts.push_back(Flow({below[i / 75]}));
        }
        // Each rule is exactly as wide as its word and lies at 80% of its height, so it underlines
        // that word alone.
        for (int i = 0; i < kWords; i += 3) page->m_vecGraphics.push_back(HLine(10 + 12.0f * i, 108, 20 + 12.0f * i));
        for (int i = 0; i < kWords; i += 5)
            page->m_vecGraphics.push_back(FilledRect(Rect(9 + 12.0f * i, 99, 12, 12), CColor(128, 128, 128, 255)));
    }
};

}  // namespace

TEST(CTextLineFilterTest, OneBandOfWordsTakesEachShapeOnItsOwnWords) {
    Band band;
    std::vector<CGraphicsLine*> rectangles;
    TextLineFilter(band.page.get(), rectangles, false);
    for (int i = 0; i < Band::kWords; ++i) {
        // Every fifteenth word carries both marks, so one shape must not keep another from the
        // same word.
        EXPECT_EQ(i % 3 == 0, band.words[i]->m_font.m_bUnderline) << i;
        EXPECT_EQ(i % 5 == 0, band.words[i]->m_bHighlight) << i;
    }
    for (const CTextWord* word : band.below) EXPECT_FALSE(word->m_font.m_bUnderline || word->m_bHighlight);
    for (const CGraphicsLine* shape : band.page->m_vecGraphics) EXPECT_TRUE(shape->m_bAbsorbed);
    EXPECT_FALSE(band.page->m_bShapesLeftDrawn);
}

// Past the bound of looks the remaining shapes stay drawn and the page says
// so; the same page within the bound takes every shape (above).
TEST(CTextLineFilterTest, ShapesPastTheBoundOfLooksStayDrawn) {
    Band band;
    std::vector<CGraphicsLine*> rectangles;
    // The last argument sets the bound for this run, low enough to be used up partway through the
    // 800 shapes.
    TextLineFilter(band.page.get(), rectangles, false, 20000);
    EXPECT_TRUE(band.page->m_bShapesLeftDrawn);
    size_t absorbed = 0, drawn = 0;
    // Counts each shape on one side or the other; both counts must end above zero, so the run
    // stopped neither at once nor after the last shape.
    for (const CGraphicsLine* shape : band.page->m_vecGraphics) ++(shape->m_bAbsorbed ? absorbed : drawn);
    EXPECT_GT(absorbed, 0u);
    EXPECT_GT(drawn, 0u);
    // The first rule is matched before the looks run out; the last is not.
    EXPECT_TRUE(band.words.front()->m_font.m_bUnderline);
    // Word 1497 is the last multiple of three and so has the last rule.
    EXPECT_FALSE(band.words[Band::kWords - 3]->m_font.m_bUnderline);
    // The constant must stay more than fifty times the 20,000 looks allowed here.
    EXPECT_GT(kMostShapeLooksPerPage, 1000000u);
}
