#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "Convert/PDFCreator.h"
#include "EngineTestSupport.h"
#include "PdfLib/Engine/MuInterface.h"

using namespace nsPDFData;
using Words = std::vector<std::wstring>;

namespace {

class CMuInterfaceTextTest : public ::testing::Test {
protected:
    // The page as captured, before the layout stages regroup it.
    void SetUp() override {
        m_engine.SetGetStringWidthFunc(GetWidthOfString);
        m_engine.setRunLayoutStages(false);
    }

    CTextPage* ReadPage(const char* file, int page) {
        if (!m_engine.IsOpen() || m_file != file) {
            m_file = file;
            if (m_engine.Open(EngineFixture(file), "", "") <= 0) return nullptr;
        }
        return m_engine.Read(page, true);
    }

    CMuInterface m_engine;
    std::string m_file;
};

// A measuring function that counts as failing: every gap is too wide.
bool FailingMeasure(const std::wstring&, const std::wstring&, float, bool, bool, float& w, float& h) {
    w = h = 0;
    return false;
}

// One space is 3 points wide.
bool FixedMeasure(const std::wstring& text, const std::wstring&, float, bool, bool, float& w, float& h) {
    w = 3.0f * static_cast<float>(text.size());
    h = 10;
    return true;
}

CTextWord* MakeWord(const wchar_t* text, float x, float y, float w, float h, float size = 12) {
    CTextWord* word = new CTextWord();
    word->m_text = text;
    word->m_layout.pos = CPoint{x, y};
    word->m_layout.siz = CSize{w, h};
    word->m_font.m_size = size;
    return word;
}

}  // namespace

TEST_F(CMuInterfaceTextTest, DropsWordsWhollyOffThePageAndKeepsPartlyOffOnes) {
    CTextPage* page = ReadPage("text.pdf", 1);
    ASSERT_NE(nullptr, page);
    EXPECT_EQ(300, page->m_layout.siz.sx);
    EXPECT_EQ(300, page->m_layout.siz.sy);
    EXPECT_EQ((Words{L"Inside", L"Partly"}), Texts(FlowWords(*page)));
    const CTextWord* partly = FlowWords(*page)[1];
    EXPECT_GT(partly->m_layout.pos.x + partly->m_layout.siz.sx, 300);
}

TEST_F(CMuInterfaceTextTest, WordPrintedTwiceInPlaceIsOneWord) {
    CTextPage* page = ReadPage("text.pdf", 2);
    ASSERT_NE(nullptr, page);
    EXPECT_EQ((Words{L"It"}), Texts(FlowWords(*page)));
}

TEST_F(CMuInterfaceTextTest, DropCapitalMoreThanTwiceAsTallGetsATextBox) {
    CTextPage* page = ReadPage("text.pdf", 3);
    ASSERT_NE(nullptr, page);
    ASSERT_EQ(1u, page->m_vecTextBoxes.size());
    const CTextBox* box = page->m_vecTextBoxes[0];
    EXPECT_EQ((Words{L"D"}), Texts(BoxWords(*page)));
    const CTextWord* capital = BoxWords(*page)[0];
    EXPECT_EQ(capital->m_layout.pos.x, box->m_layout.pos.x);
    EXPECT_EQ(capital->m_layout.siz.sy, box->m_layout.siz.sy);
    EXPECT_EQ(capital->m_layout.siz.sy, box->m_pText->m_layout.siz.sy);
    // The default matrix.
    EXPECT_EQ(1, box->m_matrix.a);
    EXPECT_EQ(1, box->m_matrix.e);
    // A capital exactly twice as tall stays in its line.
    const std::vector<const CTextWord*> words = FlowWords(*page);
    ASSERT_EQ((Words{L"rop", L"T", L"wice"}), Texts(words));
    EXPECT_EQ(2 * words[2]->m_layout.siz.sy, words[1]->m_layout.siz.sy);
}

TEST_F(CMuInterfaceTextTest, FontSizesSnapToHalves) {
    CTextPage* page = ReadPage("text.pdf", 4);
    ASSERT_NE(nullptr, page);
    const std::vector<const CTextWord*> words = FlowWords(*page);
    ASSERT_EQ(3u, words.size());
    EXPECT_EQ(10.0f, words[0]->m_font.m_size);
    EXPECT_EQ(10.5f, words[1]->m_font.m_size);
    EXPECT_EQ(11.0f, words[2]->m_font.m_size);
}

TEST_F(CMuInterfaceTextTest, NearlyUprightTextIsVerticalAtEightySevenDegreesNotAtEighty) {
    struct Case {
        int page;
        bool inTextBox;
    };
    // Pages of rotated.pdf: 80, 87, 90, 180, 270 degrees, mirrored. Text at
    // 80 degrees is not vertical but aslant: a turned box of its own.
    const Case cases[] = {{1, true}, {2, true}, {3, true}, {4, false}, {5, true}, {6, false}};
    for (const Case& c : cases) {
        CTextPage* page = ReadPage("rotated.pdf", c.page);
        ASSERT_NE(nullptr, page) << c.page;
        EXPECT_EQ(c.inTextBox ? 1u : 0u, page->m_vecTextBoxes.size()) << "page " << c.page;
        const std::vector<const CTextWord*> words = c.inTextBox ? BoxWords(*page) : FlowWords(*page);
        ASSERT_EQ(1u, words.size()) << "page " << c.page;
        EXPECT_EQ(12, words[0]->m_font.m_size) << "page " << c.page;
    }
    // The box of rotated text keeps the word's matrix: 90 degrees.
    CTextPage* page = ReadPage("rotated.pdf", 3);
    ASSERT_EQ(1u, page->m_vecTextBoxes.size());
    int degrees = -1;
    CMuInterface::getMatrixRotateValue(page->m_vecTextBoxes[0]->m_matrix, degrees);
    EXPECT_EQ(90, degrees);
}

// A grey DRAFT of 72 pt turned by 45 degrees across two columns: a box of
// its own, laid out upright about the turned word's centre, as long as the
// word's advance (3.388 em in the substitute Helvetica Bold) and about as
// high as its size.
TEST_F(CMuInterfaceTextTest, AslantWatermarkIsAnUprightFrameTurnedByItsMatrix) {
    CTextPage* page = ReadPage("../paint/watermark.pdf", 1);
    ASSERT_NE(nullptr, page);
    ASSERT_EQ(1u, page->m_vecTextBoxes.size());
    const CTextBox& box = *page->m_vecTextBoxes[0];
    const std::vector<const CTextWord*> words = BoxWords(*page);
    ASSERT_EQ(1u, words.size());
    EXPECT_EQ(L"DRAFT", words[0]->m_text);
    EXPECT_EQ(72, words[0]->m_font.m_size);
    int degrees = -1;
    CMuInterface::getMatrixRotateValue(box.m_matrix, degrees);
    EXPECT_NEAR(45, degrees, 1);
    EXPECT_NEAR(3.388f * 72, box.m_layout.siz.sx, 1.0f);
    EXPECT_GT(box.m_layout.siz.sy, 72.0f);
    EXPECT_LT(box.m_layout.siz.sy, 1.5f * 72);
    EXPECT_FLOAT_EQ(box.m_layout.siz.sx, words[0]->m_layout.siz.sx);
    // The baseline runs from (200, 372) up and right at 45 degrees; the
    // frame's centre stands above its middle by less than the size.
    const float middle = 3.388f * 72 / 2 / std::sqrt(2.0f);
    const float cx = box.m_layout.pos.x + box.m_layout.siz.sx / 2, cy = box.m_layout.pos.y + box.m_layout.siz.sy / 2;
    EXPECT_LT(std::hypot(cx - (200 + middle), cy - (372 - middle)), 36.0f);
    // The letters stand along the frame: their advances fill it.
    float advances = 0;
    for (const CSize& letter : words[0]->m_vecCharSizes) advances += letter.sx;
    EXPECT_NEAR(box.m_layout.siz.sx, advances, 0.5f);
    // Upright body text stays in the flows.
    EXPECT_EQ(75u, FlowWords(*page).size());
}

TEST_F(CMuInterfaceTextTest, DegenerateTextMatricesGiveUprightWordsWithFiniteValues) {
    CTextPage* page = ReadPage("rotated.pdf", 7);
    ASSERT_NE(nullptr, page);
    EXPECT_TRUE(page->m_vecTextBoxes.empty());
    const std::vector<const CTextWord*> words = FlowWords(*page);
    ASSERT_EQ((Words{L"Flat", L"Zero", L"Hidden"}), Texts(words));
    for (const CTextWord* w : words) {
        EXPECT_TRUE(std::isfinite(w->m_font.m_size));
        EXPECT_TRUE(std::isfinite(w->m_layout.pos.x) && std::isfinite(w->m_layout.siz.sx));
    }
    // Invisible text has no fill colour and becomes black, at its style size.
    EXPECT_EQ(CColor(0, 0, 0, 255), words[2]->m_color);
    EXPECT_EQ(12, words[2]->m_font.m_size);
}

TEST_F(CMuInterfaceTextTest, WordsCarryFontColourSequenceAndCharacterSizes) {
    CTextPage* page = ReadPage("text.pdf", 1);
    ASSERT_NE(nullptr, page);
    const CTextWord* word = FlowWords(*page)[0];
    EXPECT_EQ(L"Inside", word->m_text);
    EXPECT_EQ(0, word->m_seqNum);
    EXPECT_FALSE(word->m_font.m_faceName.empty());
    EXPECT_FALSE(word->m_font.m_familyName.empty());
    EXPECT_EQ(CColor(0, 0, 0, 255), word->m_color);
    ASSERT_EQ(6u, word->m_vecCharSizes.size());
    float width = 0;
    for (const CSize& s : word->m_vecCharSizes) width += s.sx;
    EXPECT_NEAR(word->m_layout.siz.sx, width, 0.01);
    // Each word is a line in a block in a flow, all with its rectangle.
    const CTextLine* flow = static_cast<const CTextLine*>(page->m_lstTexts.front());
    ASSERT_EQ(CTextBase::emFlow, flow->m_type);
    const CTextLine* block = static_cast<const CTextLine*>(flow->m_lstChildren.front());
    ASSERT_EQ(CTextBase::emBlock, block->m_type);
    const CTextLine* line = static_cast<const CTextLine*>(block->m_lstChildren.front());
    ASSERT_EQ(CTextBase::emLine, line->m_type);
    EXPECT_EQ(0, line->m_seqNum);
    EXPECT_EQ(word->m_layout.siz.sx, flow->m_layout.siz.sx);
}

TEST_F(CMuInterfaceTextTest, WithoutMeasurementEveryGapSplitsTheLine) {
    m_engine.SetGetStringWidthFunc(nullptr);
    CTextPage* page = ReadPage("text.pdf", 3);
    ASSERT_NE(nullptr, page);
    EXPECT_EQ(nullptr, page->m_pGetStringWidth);
    // "T" and "wice" no longer join: two flows.
    size_t flows = page->m_lstTexts.size();
    EXPECT_EQ(3u, flows);
}

TEST_F(CMuInterfaceTextTest, GapTestAgainstFontSizeAndTwoSpaces) {
    std::unique_ptr<CTextWord> previous(MakeWord(L"a", 0, 0, 10, 10, 12));
    struct Case {
        float x;  // start of the next word; the gap is x - 10
        bool merges;
    };
    // Space 3 wide: a gap below 6 merges; above the font size never does.
    const Case cases[] = {{15.9f, true}, {16, false}, {5, true}, {22, false}, {23, false}};
    m_engine.SetGetStringWidthFunc(FixedMeasure);
    for (const Case& c : cases) {
        std::unique_ptr<CTextWord> word(MakeWord(L"b", c.x, 0, 10, 10));
        EXPECT_EQ(c.merges, m_engine.needMergeWords(previous.get(), word.get())) << c.x;
    }
    // A gap of exactly the font size is still tested against the space.
    std::unique_ptr<CTextWord> big(MakeWord(L"a", 0, 0, 10, 10, 12));
    auto wide = [](const std::wstring&, const std::wstring&, float, bool, bool, float& w, float& h) {
        w = 7;
        h = 10;
        return true;
    };
    m_engine.SetGetStringWidthFunc(wide);
    std::unique_ptr<CTextWord> atSize(MakeWord(L"b", 22, 0, 10, 10));
    EXPECT_TRUE(m_engine.needMergeWords(big.get(), atSize.get()));
    m_engine.SetGetStringWidthFunc(FailingMeasure);
    EXPECT_FALSE(m_engine.needMergeWords(big.get(), atSize.get()));
}

TEST_F(CMuInterfaceTextTest, DuplicateTestNeedsSameTextAndHalfOverlap) {
    CTextLine line(CTextBase::emLine);
    line.m_lstTextWords.push_back(MakeWord(L"word", 0, 0, 20, 10));
    std::unique_ptr<CTextWord> same(MakeWord(L"word", 9, 4, 20, 10));
    std::unique_ptr<CTextWord> shifted(MakeWord(L"word", 10, 0, 20, 10));
    std::unique_ptr<CTextWord> other(MakeWord(L"ward", 0, 0, 20, 10));
    EXPECT_TRUE(CMuInterface::needDeleteWord(&line, same.get()));
    EXPECT_FALSE(CMuInterface::needDeleteWord(&line, shifted.get()));  // overlap exactly half the width
    EXPECT_FALSE(CMuInterface::needDeleteWord(&line, other.get()));
}

// The duplicate test looks only at the words of the same text that can reach
// the word (a line of tens of thousands of words made a scan of the whole
// line quadratic); it must answer as that scan does, for words of any width,
// negative and infinite ones included.
TEST_F(CMuInterfaceTextTest, DuplicateTestAnswersAsAScanOfTheWholeLine) {
    auto scan = [](const CTextLine& line, const CTextWord& word) {
        for (const CTextBase* base : line.m_lstTextWords) {
            const CTextWord& other = static_cast<const CTextWord&>(*base);
            if (other.m_text != word.m_text) continue;
            const float sx = std::min(other.m_layout.pos.x + other.m_layout.siz.sx, word.m_layout.pos.x + word.m_layout.siz.sx) -
                             std::max(other.m_layout.pos.x, word.m_layout.pos.x);
            const float sy = std::min(other.m_layout.pos.y + other.m_layout.siz.sy, word.m_layout.pos.y + word.m_layout.siz.sy) -
                             std::max(other.m_layout.pos.y, word.m_layout.pos.y);
            if (sx > word.m_layout.siz.sx / 2 && sy > word.m_layout.siz.sy / 2) return true;
        }
        return false;
    };
    unsigned state = 12345;
    auto next = [&](unsigned range) {
        state = state * 1103515245u + 12345u;
        return (state >> 8) % range;
    };
    const float widths[] = {0, 0.5f, 3, 8, 40, -4, 1e30f, std::numeric_limits<float>::infinity()};
    for (int round = 0; round < 20; ++round) {
        CTextLine line(CTextBase::emLine);
        for (int i = 0; i < 60; ++i) {
            line.m_lstTextWords.push_back(MakeWord(next(3) ? L"a" : L"b", static_cast<float>(next(200)) / 4,
                                                   static_cast<float>(next(8)), widths[next(round < 10 ? 5 : 8)], 10));
        }
        for (int k = 0; k < 200; ++k) {
            std::unique_ptr<CTextWord> word(MakeWord(next(3) ? L"a" : L"b", static_cast<float>(next(220)) / 4 - 2,
                                                     static_cast<float>(next(12)), widths[next(round < 10 ? 5 : 8)],
                                                     10));
            ASSERT_EQ(CMuInterface::needDeleteWord(&line, word.get()), scan(line, *word))
                << round << " " << word->m_layout.pos.x << " " << word->m_layout.siz.sx;
        }
    }
}

TEST_F(CMuInterfaceTextTest, MergeWordRectIsTheUnionOfTheWords) {
    CTextLine line(CTextBase::emLine);
    EXPECT_EQ(0, MergeWordRect(&line).siz.sx);
    line.m_lstTextWords.push_back(MakeWord(L"a", 10, 20, 5, 10));
    line.m_lstTextWords.push_back(MakeWord(L"b", 2, 25, 5, 12));
    const CLayout r = MergeWordRect(&line);
    EXPECT_EQ(2, r.pos.x);
    EXPECT_EQ(20, r.pos.y);
    EXPECT_EQ(13, r.siz.sx);
    EXPECT_EQ(17, r.siz.sy);
}

TEST_F(CMuInterfaceTextTest, SizeSearchFitsTheBoxWidth) {
    // 1 point of width per point of size and character.
    auto proportional = [](const std::wstring& text, const std::wstring&, float size, bool, bool, float& w,
                           float& h) {
        w = size * static_cast<float>(text.size());
        h = size;
        return true;
    };
    m_engine.SetGetStringWidthFunc(proportional);
    std::unique_ptr<CTextWord> word(MakeWord(L"ab", 0, 0, 30, 10, 20));
    EXPECT_EQ(15, m_engine.getFontSize(word.get()));  // narrower: 19, 18 ... 15 fits
    word->m_font.m_size = 10;
    EXPECT_EQ(15, m_engine.getFontSize(word.get()));  // wider: 11 ... 15, 16 is too wide
    word->m_font.m_size = 15;
    EXPECT_EQ(15, m_engine.getFontSize(word.get()));  // exactly as wide
    word->m_layout.siz.sx = 8;
    word->m_font.m_size = 10;
    EXPECT_EQ(10, m_engine.getFontSize(word.get()));  // too wide even below 6: the starting size
    word->m_layout.siz.sx = 1000;
    EXPECT_EQ(10, m_engine.getFontSize(word.get()));  // still fits above 72: the starting size
    word->m_font.m_size = 1e30f;
    word->m_layout.siz.sx = 1;
    EXPECT_EQ(1e30f, m_engine.getFontSize(word.get()));  // a hostile size ends the search
    m_engine.SetGetStringWidthFunc(FailingMeasure);
    EXPECT_EQ(-1, m_engine.getFontSize(word.get()));
}

// Text read down the page keeps one matrix direction whether its own text
// matrix turns it or the page is turned by 90 degrees: the writers take the
// reading direction from it.
TEST_F(CMuInterfaceTextTest, TextReadDownIsTheSameOnATurnedPage) {
    struct Case {
        const char* file;
        const wchar_t* firstWord;
    } cases[] = {{"../docx/rotated.pdf", L"Downward"}, {"../docx/turned.pdf", L"Turned"}};
    for (const Case& c : cases) {
        CTextPage* page = ReadPage(c.file, 1);
        ASSERT_NE(nullptr, page) << c.file;
        const CTextBox* box = nullptr;
        for (const CTextBox* candidate : page->m_vecTextBoxes) {
            const auto* line = dynamic_cast<const CTextLine*>(candidate->m_pText);
            if (line && !line->m_lstTextWords.empty() &&
                static_cast<const CTextWord*>(line->m_lstTextWords.front())->m_text == c.firstWord)
                box = candidate;
        }
        ASSERT_NE(nullptr, box) << c.file;
        float angle = -1;
        getMatrixRotateValue(box->m_matrix, angle);
        EXPECT_NEAR(1.5707964f, angle, 0.01f) << c.file;
    }
}
