#pragma once
// Our bridge over the recogniser (Tesseract): one engine per reading thread,
// initialised for one language and data folder, that turns a page image into
// words of the page model.
//
// The recogniser lives in a module of its own (RecogniserModule.h), loaded
// on the first use of an engine: a job without OCR never loads it.
//
// One thread uses an instance at a time; the engine keeps nothing of one
// page for the next except the loaded language data.

#include <memory>
#include <string>
#include <vector>

#include "Common/BaseData.h"

struct FolvaneRecogniserApi;

class COcrEngine {
public:
    // The languages the front end offers, by the file their data lies in.
    static const char* const kLanguages[10];
    // Whether code is one of the ten.
    static bool IsLanguage(const std::string& code);
    // The folder (ending in "/") that holds code's data: dataPath +
    // "tessdata/" when it holds the file, else TESSDATA_PREFIX when set, else
    // the Debian folder. Empty when the code is none of the ten or the chosen
    // folder lacks "<code>.traineddata".
    static std::string FindDataFolder(const std::string& dataPath, const std::string& code);

    // Loads the recogniser module once per process: from the program's own
    // folder, else from "../lib/folvane/" beside it; never from a path that
    // the environment or the input names. False with the reason when it is
    // not there or unusable; the answer stays the same for the process.
    static bool LoadRecogniser(std::string* reason = nullptr);
    // Gives the recogniser one thread per engine (OMP_THREAD_LIMIT=1) unless
    // the user chose a limit: every engine has a core of its own, and its
    // threads would only fight over it. Takes effect only before the module
    // is loaded (the thread runtime reads it when it starts), so it is asked
    // while the process has one thread, and again just before loading.
    static void LimitRecogniserThreads();

    // One symbol of a word: how far it reaches up and down, and its text.
    struct Symbol {
        int top = 0, bottom = 0;  // pixels
        std::string text;         // UTF-8
    };
    // One word as recognised, in the engine's reading order.
    struct Word {
        int left = 0, top = 0, right = 0, bottom = 0;  // pixels
        std::string text;                              // UTF-8; empty when blank
        std::string fontName;
        int pointSize = 0;
        bool italic = false;
        unsigned flags = 0;  // kRecognised... of RecogniserModule.h
        std::vector<Symbol> symbols;
    };
    enum class EResult { Failed, Done, Undecodable };

    COcrEngine();
    ~COcrEngine();
    COcrEngine(const COcrEngine&) = delete;
    COcrEngine& operator=(const COcrEngine&) = delete;

    // Makes the engine ready for code's data in folder; loads it only when
    // the engine is not ready yet or either changed. False when it failed
    // (also when the recogniser module cannot be loaded).
    bool Prepare(const std::string& folder, const std::string& code);
    // Drops the loaded data.
    void End();

    // Recognises the image file, drawn at dpi, into words. stop, when given,
    // is asked during recognition (from this thread); true fails the page.
    typedef bool (*StopFunc)(void* context);
    EResult RecogniseWords(const std::string& imagePath, double dpi, std::vector<Word>& words,
                           StopFunc stop = nullptr, void* stopContext = nullptr);
    // Builds page from recognised words: in points (pixel boxes × scale),
    // each line wrapped in a block and a flow, drop capitals as text boxes.
    // A line's words take the size its letters' heights give
    // (LetterHeightSize), or the engine's estimate when it has none to measure.
    // formatted keeps the engine's own block and paragraph grouping, with
    // text only (plain text).
    static void BuildPage(const std::vector<Word>& words, float scale, bool formatted, nsPDFData::CTextPage* page);

    // The size in points of type whose letters stand as tall as these
    // words' (pixel boxes × scale): the median of what each small letter
    // without ascender or descender, each tall lower-case letter and each
    // capital or digit says by its height. 0 when none of them is there.
    static float LetterHeightSize(const std::vector<const Word*>& words, float scale);

    // RecogniseWords and BuildPage in one: an image that cannot be decoded
    // gives no words and true; false when recognition failed.
    bool Recognise(const std::string& imagePath, float scale, bool formatted, nsPDFData::CTextPage* page);

private:
    const FolvaneRecogniserApi* m_api = nullptr;  // the loaded module's
    void* m_engine = nullptr;                     // owns, closed through m_api
    std::string m_folder;
    std::string m_language;
};
