// The RTF writer's share of a conversion: reads every page of a PDF through
// the engine as an RTF job does and times the engine's reading against the
// writer's page and file writing. Built with the tests, run by hand in a
// build without sanitizers:
//   rtf-writer-benchmark FILE.pdf OUT.rtf
// (tests/Rtf/make_benchmark_pdf.py writes a 60-page text PDF.)
#include <chrono>
#include <cstdio>

#include "Common/CommonFunction.h"
#include "Convert/PDFCreator.h"
#include "Convert/WriterRoad.h"
#include "PdfLib/Engine/MuInterface.h"
#include "RtfLib/RTFWriter.h"

using namespace nsPDFData;
using Clock = std::chrono::steady_clock;

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: rtf-writer-benchmark FILE.pdf OUT.rtf\n");
        return 2;
    }
    PDFCreator::getInstance();
    CMuInterface engine;
    engine.setType(ftRtf, woFlow);
    engine.setLayoutOptions(LayoutOptionsOf(ftRtf, woFlow, false));
    engine.SetGetStringWidthFunc(GetWidthOfString);
    engine.setCanReleasePage(true);
    const long pages = engine.Open(Utf8ToWide(argv[1]), "", "");
    if (pages <= 0) {
        std::fprintf(stderr, "cannot open %s\n", argv[1]);
        return 1;
    }
    CRTFWriter writer;
    writer.initConvert(static_cast<int>(pages), woFlow, Utf8ToWide(argv[2]), L"", L"", GetWidthOfString);
    double reading = 0, writing = 0;
    for (int k = 1; k <= pages; ++k) {
        const auto t0 = Clock::now();
        CTextPage* page = engine.Read(k, true);
        const auto t1 = Clock::now();
        if (!page) {
            std::fprintf(stderr, "page %d could not be read\n", k);
            return 1;
        }
        writer.writePage(*page, k);
        const auto t2 = Clock::now();
        reading += std::chrono::duration<double>(t1 - t0).count();
        writing += std::chrono::duration<double>(t2 - t1).count();
    }
    const auto t0 = Clock::now();
    const bool ok = writer.writeRTFFile(L"");
    writing += std::chrono::duration<double>(Clock::now() - t0).count();
    engine.Close();
    std::printf("%ld pages: engine %.3f s, RTF writer %.3f s (%.1f %% of the job)%s\n", pages, reading, writing,
                100.0 * writing / (reading + writing), ok ? "" : ", file NOT written");
    return ok ? 0 : 1;
}
