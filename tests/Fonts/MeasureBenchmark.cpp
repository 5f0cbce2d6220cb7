// Cost of one cached measurement of a typical word; built with the tests but
// run by hand: build/<tree>/bin/font-measure-benchmark
#include <string>

#include <benchmark/benchmark.h>

#include "Convert/PDFCreator.h"

static void BM_GetWidthOfStringCachedWord(benchmark::State& state)
{
    const std::wstring text = L"measurement";
    const std::wstring font = L"Times New Roman";
    float width = 0;
    float height = 0;
    GetWidthOfString(text, font, 12, false, false, width, height); // opens and caches the face
    for (auto _ : state)
    {
        GetWidthOfString(text, font, 12, false, false, width, height);
        benchmark::DoNotOptimize(width);
        benchmark::DoNotOptimize(height);
    }
}
BENCHMARK(BM_GetWidthOfStringCachedWord);

static void BM_GetBBoxOfStringCachedWordBold(benchmark::State& state)
{
    const std::wstring text = L"measurement";
    const std::wstring font = L"Arial";
    float width = 0;
    float height = 0;
    GetBBoxOfString(text, font, 12, true, false, width, height);
    for (auto _ : state)
    {
        GetBBoxOfString(text, font, 12, true, false, width, height);
        benchmark::DoNotOptimize(width);
    }
}
BENCHMARK(BM_GetBBoxOfStringCachedWordBold);

BENCHMARK_MAIN();
