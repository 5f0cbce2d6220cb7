// The recogniser's loading and the recognition of a job's pages on several
// workers: nothing loads the recogniser before a job needs it, pages read
// ahead come out as pages read one by one, and stopping or closing a job
// part-way leaves no file behind.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Common/CommonFunction.h"
#include "Convert/PDFCreator.h"
#include "Convert/WriterRoad.h"
#include "PdfLib/Engine/MuInterface.h"
#include "PdfLib/Engine/OcrEngine.h"
#include "PdfLib/Engine/OcrPipeline.h"
#include "Platform/TempFolder.h"
#include "tests/Ocr/OcrTestSupport.h"

using namespace nsPDFData;
using ocrtest::FilesIn;
using ocrtest::MakeFolder;

namespace {

bool RecogniserMapped() {
    std::ifstream maps("/proc/self/maps");
    std::stringstream all;
    all << maps.rdbuf();
    return all.str().find("libtesseract") != std::string::npos;
}

// An engine set up as the driver sets it for an OCR Word job; ahead: with
// the page setup the driver gives, so that pages are read ahead on every
// core.
std::unique_ptr<CMuInterface> OcrEngine(const std::string& folder, const std::vector<int>& pages, bool ahead) {
    std::unique_ptr<CMuInterface> engine(new CMuInterface());
    engine->setType(ftDocx, woFlow);
    engine->setLayoutOptions(LayoutOptionsOf(ftDocx, woFlow, true));
    engine->setUseOCR(true);
    engine->setOCRLanguage("eng");
    engine->SetGetStringWidthFunc(GetBBoxOfString);
    engine->SetTempFilePath(Utf8ToWide(folder));
    engine->SetDataPath(L"");
    engine->setPageSelection(pages);
    if (ahead) engine->setOcrPageSetup([](int) { return CMuInterface::COcrPageSetup(); });
    return engine;
}

// Every word of the page with its box, size and sequence number, one a line.
std::string Describe(const CTextPage& page) {
    std::string out;
    char line[160];
    std::snprintf(line, sizeof(line), "page %.2f x %.2f\n", page.m_layout.siz.sx, page.m_layout.siz.sy);
    out += line;
    for (const CTextBase* flow : page.m_lstTexts)
        for (const CTextBase* block : static_cast<const CTextLine*>(flow)->m_lstChildren)
            for (const CTextBase* textLine : static_cast<const CTextLine*>(block)->m_lstChildren)
                for (const CTextBase* node : static_cast<const CTextLine*>(textLine)->m_lstTextWords) {
                    const CTextWord* w = static_cast<const CTextWord*>(node);
                    std::snprintf(line, sizeof(line), "%s %.2f %.2f %.2f %.2f %.1f %d\n",
                                  WideToUtf8(w->m_text).c_str(), w->m_layout.pos.x, w->m_layout.pos.y,
                                  w->m_layout.siz.sx, w->m_layout.siz.sy, w->m_font.m_size, w->m_seqNum);
                    out += line;
                }
    return out;
}

}  // namespace

// Runs first in its own process: the recogniser and its libraries are mapped
// only once a job asks for it, and it then runs one thread per engine.
TEST(CRecogniserLoadingTest, NothingButARecognisingJobLoadsTheRecogniser) {
    EXPECT_FALSE(RecogniserMapped());
    CMuInterface engine;
    engine.setType(ftDocx, woFlow);
    engine.setLayoutOptions(LayoutOptionsOf(ftDocx, woFlow, false));
    ASSERT_EQ(engine.Open(Utf8ToWide(ocrtest::Fixture("text.pdf")), "", ""), 3);
    ASSERT_NE(engine.Read(1, true), nullptr);
    engine.Close();
    EXPECT_FALSE(RecogniserMapped());

    // The test is still the only thread, so the environment may change.
    const char* before = std::getenv("OMP_THREAD_LIMIT");
    const std::string chosen = before ? before : "";
    unsetenv("OMP_THREAD_LIMIT");
    std::string reason;
    ASSERT_TRUE(COcrEngine::LoadRecogniser(&reason)) << reason;
    EXPECT_TRUE(RecogniserMapped());
    const char* limit = std::getenv("OMP_THREAD_LIMIT");
    EXPECT_STREQ(limit ? limit : "", "1");
    if (before) setenv("OMP_THREAD_LIMIT", chosen.c_str(), 1);
}

// A user's own limit stands.
TEST(CRecogniserLoadingTest, UsersThreadLimitStands) {
    setenv("OMP_THREAD_LIMIT", "3", 1);
    COcrEngine::LimitRecogniserThreads();
    EXPECT_STREQ(std::getenv("OMP_THREAD_LIMIT"), "3");
    unsetenv("OMP_THREAD_LIMIT");
    COcrEngine::LimitRecogniserThreads();
    EXPECT_STREQ(std::getenv("OMP_THREAD_LIMIT"), "1");
}

// Which worker recognised a page, and in which order the pages were drawn,
// changes nothing of the page.
TEST(COcrPipelineTest, PagesReadAheadMatchPagesReadOneByOne) {
    const std::string folder = MakeFolder("ocr-ahead");
    const std::vector<int> pages = {3, 1};
    std::vector<std::string> described[2];
    for (int ahead = 0; ahead < 2; ++ahead) {
        std::unique_ptr<CMuInterface> engine = OcrEngine(folder, pages, ahead == 1);
        ASSERT_EQ(engine->Open(Utf8ToWide(ocrtest::Fixture("text.pdf")), "", ""), 3);
        for (int page : pages) {
            const CTextPage* read = engine->Read(page, true);
            ASSERT_NE(read, nullptr) << page;
            described[ahead].push_back(Describe(*read));
        }
        engine->Close();
        EXPECT_EQ(FilesIn(folder), 0u);
    }
    EXPECT_EQ(described[0], described[1]);
    EXPECT_NE(described[0][0].find("Third"), std::string::npos) << described[0][0];
    deletePathDir(Utf8ToWide(folder));
}

// The user's cancel reaches recognition under way: the page keeps its size
// and gets no words, without a failure message, and closing the job with
// pages drawn ahead removes their files.
TEST(COcrPipelineTest, StopAndCloseLeaveNothingBehind) {
    const std::string folder = MakeFolder("ocr-stop");
    std::unique_ptr<CMuInterface> engine = OcrEngine(folder, {1, 2, 3, 5}, true);
    engine->setOcrStopQuery([] { return true; });
    ASSERT_EQ(engine->Open(Utf8ToWide(ocrtest::Fixture("scans.pdf")), "", ""), 5);
    testing::internal::CaptureStderr();
    const CTextPage* page = engine->Read(1, true);
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->m_layout.siz.sx, 612);
    EXPECT_TRUE(page->m_lstTexts.empty());
    EXPECT_EQ(err.find("recognition failed"), std::string::npos) << err;
    // The pages drawn ahead wait as files until they are read or dropped.
    EXPECT_GT(FilesIn(folder), 0u);
    engine->Close();
    EXPECT_EQ(FilesIn(folder), 0u);

    // Closed while the workers recognise the pages ahead.
    engine->setOcrStopQuery(std::function<bool()>());
    engine->setPageSelection({4, 1, 2, 3});
    ASSERT_EQ(engine->Open(Utf8ToWide(ocrtest::Fixture("scans.pdf")), "", ""), 5);
    ASSERT_NE(engine->Read(4, true), nullptr);  // the blank page: quick
    engine->Close();
    EXPECT_EQ(FilesIn(folder), 0u);
    deletePathDir(Utf8ToWide(folder));
}

// A page whose image is gone fails alone; a key never submitted fails at
// once instead of waiting.
TEST(COcrPipelineTest, MissingImageAndUnknownPageFail) {
    const std::string data = COcrEngine::FindDataFolder("", "eng");
    ASSERT_FALSE(data.empty());
    COcrPipeline pipeline(data, "eng", 2);
    pipeline.Submit(7, "/nonexistent/page.jpg", 288);
    pipeline.Submit(7, "/nonexistent/again.jpg", 288);  // already queued: ignored
    EXPECT_EQ(pipeline.InFlight(), 1u);
    EXPECT_EQ(pipeline.Take(7).result, COcrEngine::EResult::Failed);
    EXPECT_EQ(pipeline.InFlight(), 0u);
    EXPECT_EQ(pipeline.Take(8).result, COcrEngine::EResult::Failed);
}
