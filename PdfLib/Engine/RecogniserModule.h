#pragma once
// The interface of the recogniser module (folvane-recogniser.so), which holds
// everything that needs the recogniser's library (Tesseract) and its fifty-odd
// dependencies. The program loads the module only for a job that recognises
// pages, so that a job without OCR, and every program that never recognises
// anything, starts without loading them.
//
// Plain C types only: the module and the program share no C++ object, no
// allocation crosses the boundary, and what the module reports lives only for
// the call that reports it.

#ifdef __cplusplus
extern "C" {
#endif

// What the program asks of the module; a module of another version is refused.
#define FOLVANE_RECOGNISER_VERSION 2
// The one symbol the program looks up.
#define FOLVANE_RECOGNISER_ENTRY "folvane_recogniser_api"

// Where a recognised word stands in the engine's grouping.
enum {
    kRecognisedBeginsBlock = 1u << 0,
    kRecognisedBeginsParagraph = 1u << 1,
    kRecognisedBeginsLine = 1u << 2,
    kRecognisedEndsLine = 1u << 3,
    kRecognisedEndsParagraph = 1u << 4,
    kRecognisedEndsBlock = 1u << 5,
};

// One symbol of a word (a letter, a digit, a mark) with its box.
typedef struct FolvaneRecognisedSymbol {
    int left, top, right, bottom;  // pixels of the image
    char text[8];                  // UTF-8, null-terminated; cut short (even inside a character) when longer
} FolvaneRecognisedSymbol;

// One word as the engine reports it, in the engine's reading order.
typedef struct FolvaneRecognisedWord {
    int left, top, right, bottom;  // pixels of the image
    const char* text;              // UTF-8, never null; may be blank
    const char* fontName;          // null or empty when the engine has none
    int pointSize;                 // as the engine estimates it
    int italic;                    // the engine's italic flag
    unsigned flags;                // kRecognised...
    const FolvaneRecognisedSymbol* symbols;  // in the word's order; null when none
    int symbolCount;
} FolvaneRecognisedWord;

typedef void (*FolvaneWordSink)(void* context, const FolvaneRecognisedWord* word);
// Asked now and then during recognition; non-zero stops it (the page fails).
typedef int (*FolvaneStopQuery)(void* context);

// The result of recognise.
enum {
    kRecogniseFailed = 0,
    kRecogniseDone = 1,
    kRecogniseUndecodable = 2,  // the image could not be decoded: no words
};

// The resolutions the engine believes; it takes the least of them for a
// raster stated coarser, and its point sizes follow the one it took.
#define FOLVANE_RECOGNISER_MIN_DPI 70
#define FOLVANE_RECOGNISER_MAX_DPI 2400

// The resolution stated to the engine for a raster drawn at dpi (which may be
// fractional, or far below 1 for a huge page): the nearest whole number within
// the resolutions it believes.
static inline int FolvaneStatedResolution(double dpi) {
    if (!(dpi + 0.5 >= FOLVANE_RECOGNISER_MIN_DPI)) return FOLVANE_RECOGNISER_MIN_DPI;
    if (dpi + 0.5 >= FOLVANE_RECOGNISER_MAX_DPI) return FOLVANE_RECOGNISER_MAX_DPI;
    return (int)(dpi + 0.5);
}

typedef struct FolvaneRecogniserApi {
    unsigned version;  // FOLVANE_RECOGNISER_VERSION
    // An engine with language's data from folder (ending in "/"); null when
    // the data could not be loaded. One thread uses an engine at a time.
    void* (*open)(const char* folder, const char* language);
    void (*close)(void* engine);
    // Recognises the image file, stated at dpi, with fully automatic page
    // segmentation; reports every word to sink. Nothing of this page shapes
    // the next one on the same engine.
    int (*recognise)(void* engine, const char* imagePath, int dpi, FolvaneStopQuery stop, void* stopContext,
                     FolvaneWordSink sink, void* sinkContext);
} FolvaneRecogniserApi;

typedef const FolvaneRecogniserApi* (*FolvaneRecogniserEntry)(void);

#ifdef __cplusplus
}
#endif
