// Rebuilding the grid of a dense page from its text positions: 100 lines of
// 30 words, each word far enough from the next to be a piece of its own, so
// 3,000 pieces are sorted into rows and columns per run.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "XlsxLib/TextTable.h"
#include "tests/Support/PageBuilders.h"

using namespace nsPDFData;

namespace {

std::unique_ptr<CTextPage> DensePage() {
    std::unique_ptr<CTextPage> page(new CTextPage);
    page->m_layout = filtertest::Rect(0, 0, 3000, 1200);
    auto* block = new CTextLine(CTextBase::emBlock);
    for (int r = 0; r < 100; ++r) {
        auto* line = new CTextLine(CTextBase::emLine);
        for (int c = 0; c < 30; ++c)
            line->m_lstTextWords.push_back(filtertest::Word(std::to_wstring(r * 30 + c), 10 + 98.0f * c, 10 + 11.0f * r, 40, 10));
        line->m_layout = filtertest::Rect(10, 10 + 11.0f * r, 98.0f * 29 + 40, 10);
        block->m_lstChildren.push_back(line);
    }
    page->m_lstTexts.push_back(filtertest::Node(CTextBase::emFlow, {block}));
    return page;
}

void BM_RebuildDensePage(benchmark::State& state) {
    std::unique_ptr<CTextPage> page = DensePage();
    std::vector<TableGetAttr> areas(1);
    areas[0].m_area = page->m_layout;
    for (auto _ : state) {
        XlsxGenerator::TableStore store;
        std::vector<CTable*> tables;
        XlsxGenerator::letsGetTablesFromTableBaseTextLayout(*page, areas, tables, store);
        benchmark::DoNotOptimize(tables.front()->m_vecShowCells.size());
    }
    state.SetItemsProcessed(state.iterations() * 3000);
}
BENCHMARK(BM_RebuildDensePage)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
