// The recogniser module: the engine's API behind the plain interface of
// RecogniserModule.h. Only this file includes the engine's headers.

#include "PdfLib/Engine/RecogniserModule.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include <leptonica/allheaders.h>
#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>
#include <tesseract/publictypes.h>
#include <tesseract/resultiterator.h>

static_assert(FOLVANE_RECOGNISER_MIN_DPI == tesseract::kMinCredibleResolution &&
                  FOLVANE_RECOGNISER_MAX_DPI == tesseract::kMaxCredibleResolution,
              "the stated resolutions are the ones the engine believes");

namespace {

using tesseract::ResultIterator;

struct PixDeleter {
    void operator()(Pix* pix) const { pixDestroy(&pix); }
};

struct StopRequest {
    FolvaneStopQuery query;
    void* context;
};

bool AskStop(void* request, int /*words*/) {
    const StopRequest* stop = static_cast<const StopRequest*>(request);
    return stop->query(stop->context) != 0;
}

unsigned Flags(const ResultIterator& it) {
    unsigned flags = 0;
    if (it.IsAtBeginningOf(tesseract::RIL_BLOCK)) flags |= kRecognisedBeginsBlock;
    if (it.IsAtBeginningOf(tesseract::RIL_PARA)) flags |= kRecognisedBeginsParagraph;
    if (it.IsAtBeginningOf(tesseract::RIL_TEXTLINE)) flags |= kRecognisedBeginsLine;
    if (it.IsAtFinalElement(tesseract::RIL_TEXTLINE, tesseract::RIL_WORD)) flags |= kRecognisedEndsLine;
    if (it.IsAtFinalElement(tesseract::RIL_PARA, tesseract::RIL_WORD)) flags |= kRecognisedEndsParagraph;
    if (it.IsAtFinalElement(tesseract::RIL_BLOCK, tesseract::RIL_WORD)) flags |= kRecognisedEndsBlock;
    return flags;
}

// The symbols of the word the iterator stands at, with their boxes.
void WordSymbols(const ResultIterator& it, std::vector<FolvaneRecognisedSymbol>& symbols) {
    symbols.clear();
    ResultIterator symbol(it);
    do {
        if (symbol.Empty(tesseract::RIL_SYMBOL)) continue;
        FolvaneRecognisedSymbol s{};
        symbol.BoundingBox(tesseract::RIL_SYMBOL, &s.left, &s.top, &s.right, &s.bottom);
        std::unique_ptr<char[]> text(symbol.GetUTF8Text(tesseract::RIL_SYMBOL));
        if (text) std::strncpy(s.text, text.get(), sizeof(s.text) - 1);
        symbols.push_back(s);
    } while (!symbol.IsAtFinalElement(tesseract::RIL_WORD, tesseract::RIL_SYMBOL) &&
             symbol.Next(tesseract::RIL_SYMBOL));
}

void ReportWords(ResultIterator& it, FolvaneWordSink sink, void* context) {
    std::vector<FolvaneRecognisedSymbol> symbols;
    do {
        if (it.Empty(tesseract::RIL_WORD)) continue;
        FolvaneRecognisedWord word{};
        it.BoundingBox(tesseract::RIL_WORD, &word.left, &word.top, &word.right, &word.bottom);
        bool bold = false, italic = false, underlined = false, mono = false, serif = false, smallcaps = false;
        int fontId = 0;
        word.fontName =
            it.WordFontAttributes(&bold, &italic, &underlined, &mono, &serif, &smallcaps, &word.pointSize, &fontId);
        word.italic = italic ? 1 : 0;
        word.flags = Flags(it);
        std::unique_ptr<char[]> text(it.GetUTF8Text(tesseract::RIL_WORD));
        word.text = text ? text.get() : "";
        WordSymbols(it, symbols);
        word.symbols = symbols.empty() ? nullptr : symbols.data();
        word.symbolCount = static_cast<int>(symbols.size());
        sink(context, &word);
    } while (it.Next(tesseract::RIL_WORD));
}

std::once_flag g_quiet;

void Quieten() {
    // The engine's progress notes ("Estimating resolution as ...") would mix
    // with the converter's own output. The setting is the process's, not the
    // engine's: it is made once, before any engine exists, since engines on
    // other threads read it.
    tesseract::TessBaseAPI api;
    api.SetVariable("debug_file", "/dev/null");
}

void* Open(const char* folder, const char* language) {
    try {
        std::call_once(g_quiet, Quieten);
        std::unique_ptr<tesseract::TessBaseAPI> api(new tesseract::TessBaseAPI());
        if (api->Init(folder, language, tesseract::OEM_DEFAULT) != 0) return nullptr;
        return api.release();
    } catch (...) {
        return nullptr;
    }
}

void Close(void* engine) {
    std::unique_ptr<tesseract::TessBaseAPI> api(static_cast<tesseract::TessBaseAPI*>(engine));
    if (api) api->End();
}

int Recognise(void* engine, const char* imagePath, int dpi, FolvaneStopQuery stop, void* stopContext,
              FolvaneWordSink sink, void* sinkContext) {
    if (!engine || !imagePath || !sink) return kRecogniseFailed;
    // The engine looks at the stop only while it recognises words; reading
    // a large raster and finding its lines take seconds before that, so a
    // stop is also looked at before reading and before the engine starts.
    if (stop && stop(stopContext)) return kRecogniseFailed;
    try {
        std::unique_ptr<Pix, PixDeleter> pix(pixRead(imagePath));
        if (!pix) return kRecogniseUndecodable;
        if (stop && stop(stopContext)) return kRecogniseFailed;
        tesseract::TessBaseAPI& api = *static_cast<tesseract::TessBaseAPI*>(engine);
        // Fully automatic page segmentation without orientation detection.
        api.SetPageSegMode(tesseract::PSM_AUTO);
        api.SetImage(pix.get());
        // The engine works on a copy of its own: a page raster of the full
        // budget need not be held twice while it is recognised.
        pix.reset();
        // Whatever resolution the file states, the engine works with the one
        // the raster was drawn at, within what it believes.
        api.SetSourceResolution(FolvaneStatedResolution(dpi));
        StopRequest request{stop, stopContext};
        tesseract::ETEXT_DESC monitor;
        if (stop) {
            monitor.cancel = AskStop;
            monitor.cancel_this = &request;
        }
        const bool ok = !(stop && stop(stopContext)) && api.Recognize(stop ? &monitor : nullptr) >= 0 &&
                        !(stop && stop(stopContext));
        if (ok) {
            std::unique_ptr<ResultIterator> it(api.GetIterator());
            if (it) ReportWords(*it, sink, sinkContext);
        }
        // Nothing of this page may shape the next one.
        api.Clear();
        api.ClearAdaptiveClassifier();
        return ok ? kRecogniseDone : kRecogniseFailed;
    } catch (...) {
        return kRecogniseFailed;
    }
}

const FolvaneRecogniserApi kApi = {FOLVANE_RECOGNISER_VERSION, Open, Close, Recognise};

}  // namespace

extern "C" __attribute__((visibility("default"))) const FolvaneRecogniserApi* folvane_recogniser_api(void) {
    return &kApi;
}
