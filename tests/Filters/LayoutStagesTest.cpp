#include <gtest/gtest.h>

#include "FilterTestSupport.h"
#include "PdfLib/Filters/LayoutStages.h"
#include "tests/Graphics/PageBuilder.h"

using namespace nsPDFData;
using namespace filtertest;

namespace {

CTextPage* TwoLinePage() {
    auto* page = new CTextPage();
    page->m_layout = Rect(0, 0, 612, 792);
    page->m_pGetStringWidth = FakeMeasure;
    page->m_lstTexts.push_back(CapturedFlow({MeasuredWord(L"first", 72, 100, 10, 1)}));
    page->m_lstTexts.push_back(CapturedFlow({MeasuredWord(L"second", 72, 114, 10, 3)}));
    return page;
}

bool HasSections(const CTextPage& page) {
    for (CTextBase* n : page.m_lstTexts) {
        if (n->m_type == CTextBase::emSection) return true;
        auto* flow = static_cast<CTextLine*>(n);
        for (CTextBase* b : flow->m_lstChildren) {
            for (CTextBase* c : static_cast<CTextLine*>(b)->m_lstChildren)
                if (c->m_type == CTextBase::emSection) return true;
        }
    }
    return false;
}

}  // namespace

TEST(LayoutStagesTest, GroupingByOutputType) {
    struct {
        int type;
        int option;
        size_t flows;   // after the stages
        bool sections;  // paragraph building ran
    } cases[] = {
        {ftDocx, woFlow, 1, true},  {ftDocx, woBlack, 1, true}, {ftDocx, woTextBox, 2, false},
        {ftRtf, woFlow, 1, true},   {ftDoc, woFlow, 1, true},   {ftPages, woNone, 1, true},
        {ftTxt, woNone, 1, false},  {ftNumbers, woNone, 1, false}, {ftKeynote, woNone, 1, false},
        {ftPptx, woNone, 1, false}, {ftXlsx, woNone, 1, false}, {ftCsv, woNone, 1, false},
        {ftImage, woNone, 2, false}, {ftEpub, woNone, 2, false}, {ftHtml, woNone, 2, false},
    };
    for (const auto& c : cases) {
        std::unique_ptr<CTextPage> page(TwoLinePage());
        RunLayoutStages(page.get(), c.type, c.option, false);
        // Grouping makes the two rows one flow (blank sections aside).
        size_t flows = 0;
        for (CTextBase* n : page->m_lstTexts) flows += n->m_type == CTextBase::emFlow ? 1 : 0;
        EXPECT_EQ(flows, c.flows) << c.type << " " << c.option;
        EXPECT_EQ(HasSections(*page), c.sections) << c.type << " " << c.option;
    }
}

TEST(LayoutStagesTest, OcrPagesGetTheOcrGrouping) {
    for (int type : {ftDocx, ftPptx, ftPages, ftTxt}) {
        std::unique_ptr<CTextPage> page(TwoLinePage());
        RunLayoutStages(page.get(), type, woFlow, true);
        EXPECT_FALSE(HasSections(*page)) << type;
        // Plain text has no grouping on the OCR road.
        EXPECT_EQ(page->m_lstTexts.size(), type == ftTxt ? 2u : 1u) << type;
    }
}

TEST(LayoutStagesTest, NullPageIsIgnored) { RunLayoutStages(nullptr, ftDocx, woFlow, false); }

TEST(LayoutStagesTest, TextLineAttributesForEveryTypeButPlainText) {
    for (int type : {ftDocx, ftPptx, ftPages, ftTxt}) {
        std::unique_ptr<CTextPage> page(TwoLinePage());
        CTextWord* word = WordAt(Child(Child(Flow(*page, 0), 0), 0), 0);  // "first": 72..97, 100..112
        page->m_vecGraphics.push_back(testpage::HLine(72, 109, 97));
        RunLayoutStages(page.get(), type, woFlow, false);
        EXPECT_EQ(word->m_font.m_bUnderline, type != ftTxt) << type;
    }
}
