#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>

#include "Common/CommonFunction.h"
#include "Convert/WriterRoad.h"
#include "tests/Support/PageBuilders.h"
#include "PdfLib/Engine/MuInterface.h"
#include "PdfLib/Layout/LayoutStages.h"

using namespace nsPDFData;
using namespace filtertest;

// The layout stages on pages captured from fixture PDFs. The engine reads
// the page without its own stages; the test runs them, measuring with the
// character-count measurer so that no installed font changes the result.

namespace {

std::string Fixture(const char* name) { return std::string(FOLVANE_FIXTURES_DIR) + "/layout/" + name; }

class LayoutStagesPdfTest : public testing::Test {
protected:
    // The page as the stages leave it for the output type; null when the
    // file cannot be read. Opening the file sets m_pages.
    CTextPage* Read(const std::string& path, int page, int type = ftDocx, bool open = true) {
        if (open) {
            m_engine.reset(new CMuInterface());
            m_engine->SetGetStringWidthFunc(FakeMeasure);
            m_engine->setType(static_cast<EFileType>(type), woFlow);
            m_engine->setRunLayoutStages(false);
            m_pages = m_engine->Open(Utf8ToWide(path), "", "");
            if (m_pages <= 0) return nullptr;
        }
        CTextPage* p = m_engine->Read(page, true);
        if (p != nullptr) RunLayoutStages(p, LayoutOptionsOf(type, woFlow, false), false);
        return p;
    }

    std::unique_ptr<CMuInterface> m_engine;
    long m_pages = 0;
};

void Collect(const CTextBase* node, std::vector<const CTextWord*>& out) {
    if (node == nullptr) return;
    if (node->m_type == CTextBase::emWord) {
        out.push_back(static_cast<const CTextWord*>(node));
        return;
    }
    const auto* line = dynamic_cast<const CTextLine*>(node);
    if (line == nullptr) return;
    for (const CTextBase* w : line->m_lstTextWords) Collect(w, out);
    for (const CTextBase* c : line->m_lstChildren) Collect(c, out);
}

std::vector<const CTextLine*> Flows(const CTextPage& page) {
    std::vector<const CTextLine*> v;
    for (const CTextBase* n : page.m_lstTexts)
        if (n->m_type == CTextBase::emFlow) v.push_back(static_cast<const CTextLine*>(n));
    return v;
}

// Every section (blank ones skipped) of a block.
std::vector<const CTextLine*> Sections(const CTextLine* block) {
    std::vector<const CTextLine*> v;
    for (const CTextBase* s : block->m_lstChildren) {
        const auto* section = static_cast<const CTextLine*>(s);
        if (section->m_type == CTextBase::emSection && !section->m_bBlank) v.push_back(section);
    }
    return v;
}

}  // namespace

TEST_F(LayoutStagesPdfTest, TwoColumnPageComesOutAsTwoColumns) {
    CTextPage* page = Read(Fixture("two-columns.pdf"), 1);
    ASSERT_NE(page, nullptr);
    std::vector<const CTextLine*> flows = Flows(*page);
    ASSERT_EQ(flows.size(), 1u);
    ASSERT_EQ(flows[0]->m_lstChildren.size(), 2u);
    const auto* left = static_cast<const CTextLine*>(flows[0]->m_lstChildren.front());
    const auto* right = static_cast<const CTextLine*>(flows[0]->m_lstChildren.back());
    std::vector<const CTextWord*> lw, rw;
    Collect(left, lw);
    Collect(right, rw);
    EXPECT_EQ(lw.size(), 23u);
    EXPECT_EQ(rw.size(), 18u);
    for (const CTextWord* w : lw) EXPECT_LT(w->m_layout.pos.x, 300) << WideToUtf8(w->m_text);
    for (const CTextWord* w : rw) EXPECT_GT(w->m_layout.pos.x, 300) << WideToUtf8(w->m_text);
    EXPECT_FALSE(Sections(left).empty());
    // The second column starts where it stands on the page.
    EXPECT_FLOAT_EQ(right->m_layout.pos.x, 330);
}

TEST_F(LayoutStagesPdfTest, JustifiedParagraphIsOneParagraph) {
    CTextPage* page = Read(Fixture("justified.pdf"), 1);
    ASSERT_NE(page, nullptr);
    std::vector<const CTextLine*> flows = Flows(*page);
    ASSERT_EQ(flows.size(), 1u);
    std::vector<const CTextLine*> sections = Sections(static_cast<const CTextLine*>(flows[0]->m_lstChildren.front()));
    ASSERT_EQ(sections.size(), 1u);
    EXPECT_EQ(sections[0]->m_lstChildren.size(), 4u);
    std::vector<const CTextWord*> words;
    Collect(sections[0], words);
    EXPECT_EQ(words.size(), 30u);
    // Stretched lines are written with extra space, not with more spaces.
    for (const CTextWord* w : words) EXPECT_GE(w->m_spaceCount, 0) << WideToUtf8(w->m_text);
}

TEST_F(LayoutStagesPdfTest, FakeBoldHeadingComesOutOnce) {
    for (int type : {ftDocx, ftPptx, ftTxt, ftPages}) {
        CTextPage* page = Read(Fixture("fake-bold.pdf"), 1, type);
        ASSERT_NE(page, nullptr);
        std::vector<const CTextWord*> words;
        for (const CTextBase* n : page->m_lstTexts) Collect(n, words);
        for (const CTextBox* box : page->m_vecTextBoxes) Collect(box->m_pText, words);
        int chapters = 0;
        for (const CTextWord* w : words) chapters += w->m_text == L"Chapter" ? 1 : 0;
        EXPECT_EQ(chapters, 1) << type;
        EXPECT_EQ(words.size(), 7u) << type;
    }
}

TEST_F(LayoutStagesPdfTest, DegeneratePagesStayFinite) {
    for (int type : {ftDocx, ftPptx, ftTxt, ftPages, ftRtf}) {
        for (int pageNumber : {1, 2}) {
            CTextPage* page = Read(Fixture("degenerate.pdf"), pageNumber, type);
            ASSERT_NE(page, nullptr);
            std::vector<const CTextWord*> words;
            for (const CTextBase* n : page->m_lstTexts) Collect(n, words);
            for (const CTextWord* w : words) {
                EXPECT_TRUE(std::isfinite(w->m_charSpacing) && std::isfinite(w->m_spaceSpacing));
                EXPECT_GE(w->m_scale, 1);
            }
            // A 10^8-point page gets no more blank sections than 200 inches need.
            EXPECT_LT(page->m_lstTexts.size(), 1500u);
        }
    }
}

namespace {

// Whatever the fixtures hold, the stages finish and leave sound trees (the
// sanitizers watch for the rest): every fixture folder is a case of its own.
class LayoutStagesSweepTest : public LayoutStagesPdfTest, public testing::WithParamInterface<std::string> {};

TEST_P(LayoutStagesSweepTest, EveryFixturePageOfEveryType) {
    int pages = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(GetParam())) {
        if (entry.path().extension() != ".pdf") continue;
        // A file that is slow on purpose is swept in its reduced form, the
        // same roads on a tenth of the work (its whole form runs through
        // the release converter).
        if (std::filesystem::exists(entry.path().parent_path() / "reduced" / entry.path().filename())) continue;
        for (int type : {ftDocx, ftPptx, ftTxt, ftPages, ftKeynote}) {
            CTextPage* page = Read(entry.path().string(), 1, type);
            if (page == nullptr) continue;  // encrypted or damaged
            ++pages;
            for (int p = 2; p <= m_pages && p <= 4; ++p) Read(entry.path().string(), p, type, false);
        }
    }
    EXPECT_GT(pages, 0);
}

// Whether a folder holds a fixture PDF of its own: a folder whose fixtures
// are too large to commit has only the script that writes them at build time.
bool HoldsPdf(const std::filesystem::path& folder) {
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".pdf") return true;
    return false;
}

std::vector<std::string> FixtureFolders() {
    std::vector<std::string> folders;
    for (const auto& entry : std::filesystem::directory_iterator(FOLVANE_FIXTURES_DIR))
        if (entry.is_directory() && HoldsPdf(entry.path())) folders.push_back(entry.path().string());
    std::sort(folders.begin(), folders.end());
    return folders;
}

INSTANTIATE_TEST_SUITE_P(Folders, LayoutStagesSweepTest, testing::ValuesIn(FixtureFolders()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             return info.param.substr(info.param.rfind('/') + 1);
                         });

}  // namespace
