#pragma once
// Our bridge over the recogniser's public API (Tesseract): one engine per
// reading job, initialised for one language and data folder, that turns a
// page image into words of the page model.
//
// One thread uses an instance at a time; the engine keeps nothing of one
// page for the next except the loaded language data.

#include <memory>
#include <string>

#include "Common/BaseData.h"

namespace tesseract {
class TessBaseAPI;
}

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

    COcrEngine();
    ~COcrEngine();
    COcrEngine(const COcrEngine&) = delete;
    COcrEngine& operator=(const COcrEngine&) = delete;

    // Makes the engine ready for code's data in folder; loads it only when
    // the engine is not ready yet or either changed. False when it failed.
    bool Prepare(const std::string& folder, const std::string& code);
    // Drops the loaded data.
    void End();

    // Recognises the image file into page: words in points (pixel boxes ×
    // scale), each line wrapped in a block and a flow, drop capitals as text
    // boxes. formatted keeps the engine's own block and paragraph grouping,
    // with text only (plain text). An image that cannot be decoded gives no
    // words and true; false when recognition failed.
    bool Recognise(const std::string& imagePath, float scale, bool formatted, nsPDFData::CTextPage* page);

private:
    std::unique_ptr<tesseract::TessBaseAPI> m_api;
    bool m_bReady = false;
    std::string m_folder;
    std::string m_language;
};
