#include "PdfLib/Engine/OcrEngine.h"

#include <cstdlib>
#include <memory>

#include <unistd.h>

#include <leptonica/allheaders.h>
#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include "Common/CommonFunction.h"
#include "PdfLib/Engine/MuInterface.h"

using namespace nsPDFData;
using tesseract::PageIteratorLevel;
using tesseract::ResultIterator;

const char* const COcrEngine::kLanguages[10] = {"nld", "eng", "fra", "deu", "ita",
                                               "pol", "por", "rus", "spa", "swe"};

namespace {

const char kDebianFolder[] = "/usr/share/tesseract-ocr/5/tessdata/";

// The size rule below reads point sizes as the engine reports them for an
// image stated at 70 dpi: pixels × 72 / 70, a quarter of which is the size at
// 288 dpi. The engine is told the raster's true resolution (layout analysis
// needs it: at 70 dpi a capital an inch tall is no letter), and its point
// sizes are brought back to that scale.
constexpr float kSizeRuleResolution = 70;

bool FileExists(const std::string& path) { return ::access(path.c_str(), R_OK) == 0; }

std::string WithSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

// The text of the iterator's word; empty when it holds only blanks.
std::string WordText(const ResultIterator& it) {
    std::unique_ptr<char[]> text(it.GetUTF8Text(tesseract::RIL_WORD));
    if (!text) return std::string();
    std::string value(text.get());
    return value.find_first_not_of(" \t\r\n") == std::string::npos ? std::string() : value;
}

// Wraps a line into a block and a flow of its own with its rectangle.
void AddFlow(CTextLine* line, CTextPage* page) {
    std::unique_ptr<CTextLine> block(new CTextLine(CTextBase::emBlock));
    block->m_layout = line->m_layout;
    block->m_lstChildren.push_back(line);
    CTextLine* flow = new CTextLine(CTextBase::emFlow);
    flow->m_layout = line->m_layout;
    flow->m_lstChildren.push_back(block.release());
    page->m_lstTexts.push_back(flow);
}

// One line per engine text line, words with their boxes and sizes; a first
// word more than four times as tall as the second is a drop capital and goes
// into a text box of its own.
void BuildPage(ResultIterator& it, float scale, CTextPage* page) {
    const float dpi = 72.0f / scale;
    std::unique_ptr<CTextLine> line;
    bool pairTestPending = false;
    int counter = 0;
    do {
        if (it.Empty(tesseract::RIL_WORD)) continue;
        if (!line || it.IsAtBeginningOf(tesseract::RIL_TEXTLINE)) {
            if (line && !line->m_lstTextWords.empty()) {
                line->m_layout = MergeWRect(line.get());
                AddFlow(line.release(), page);
            }
            line.reset(new CTextLine(CTextBase::emLine));
            line->m_seqNum = -1;
            pairTestPending = true;
        }
        int left = 0, top = 0, right = 0, bottom = 0;
        it.BoundingBox(tesseract::RIL_WORD, &left, &top, &right, &bottom);
        bool bold = false, italic = false, underlined = false, mono = false, serif = false, smallcaps = false;
        int pointSize = 0, fontId = 0;
        const char* fontName =
            it.WordFontAttributes(&bold, &italic, &underlined, &mono, &serif, &smallcaps, &pointSize, &fontId);
        const bool lastOfLine = it.IsAtFinalElement(tesseract::RIL_TEXTLINE, tesseract::RIL_WORD);
        const std::string text = WordText(it);
        if (!text.empty()) {
            std::unique_ptr<CTextWord> word(new CTextWord());
            word->m_layout.pos = CPoint{left * scale, top * scale};
            word->m_layout.siz = CSize{(right - left) * scale, (bottom - top) * scale};
            word->m_text = Utf8ToWide(text);
            // The language data in use carries no font names; such a word is
            // written in the serif face the Word road uses for all OCR text.
            word->m_font.m_faceName = fontName && *fontName ? Utf8ToWide(fontName) : L"Times New Roman";
            // No font is matched to a recognised word: its face is its family.
            word->m_font.m_familyName = word->m_font.m_faceName;
            const int ruleSize = static_cast<int>(pointSize * dpi / kSizeRuleResolution + 0.5f);
            word->m_font.m_size = static_cast<float>(std::max(5, ruleSize / 4));
            word->m_font.m_bItalic = italic || (fontName && FindItalicString(fontName));
            word->m_color = CColor{0, 0, 0, 255};
            word->m_seqNum = counter++;
            if (line->m_seqNum < 0) line->m_seqNum = word->m_seqNum;
            if (pairTestPending && !line->m_lstTextWords.empty()) {
                pairTestPending = false;
                CTextBase* first = line->m_lstTextWords.front();
                if (first->m_layout.siz.sy > 4 * word->m_layout.siz.sy) {
                    std::unique_ptr<CTextBox> box(new CTextBox());
                    CTextLine* boxLine = new CTextLine(CTextBase::emLine);
                    box->m_pText = boxLine;
                    boxLine->m_layout = first->m_layout;
                    box->m_layout = first->m_layout;
                    boxLine->m_lstTextWords.push_back(first);
                    line->m_lstTextWords.clear();
                    page->m_vecTextBoxes.push_back(box.release());
                }
            }
            line->m_lstTextWords.push_back(word.release());
        }
        if (lastOfLine && line) {
            if (!line->m_lstTextWords.empty()) {
                line->m_layout = MergeWRect(line.get());
                AddFlow(line.release(), page);
            } else {
                line.reset();
            }
        }
    } while (it.Next(tesseract::RIL_WORD));
    if (line && !line->m_lstTextWords.empty()) {
        line->m_layout = MergeWRect(line.get());
        AddFlow(line.release(), page);
    }
}

// The engine's grouping for plain text: an engine block is a flow, a
// paragraph a block, a text line a line; words hold their text only.
void BuildFormattedPage(ResultIterator& it, CTextPage* page) {
    std::unique_ptr<CTextLine> flow, block, line;
    do {
        if (it.Empty(tesseract::RIL_WORD)) continue;
        if (!flow || it.IsAtBeginningOf(tesseract::RIL_BLOCK)) flow.reset(new CTextLine(CTextBase::emFlow));
        if (!block || it.IsAtBeginningOf(tesseract::RIL_PARA)) block.reset(new CTextLine(CTextBase::emBlock));
        if (!line || it.IsAtBeginningOf(tesseract::RIL_TEXTLINE)) line.reset(new CTextLine(CTextBase::emLine));
        const bool endLine = it.IsAtFinalElement(tesseract::RIL_TEXTLINE, tesseract::RIL_WORD);
        const bool endPara = it.IsAtFinalElement(tesseract::RIL_PARA, tesseract::RIL_WORD);
        const bool endBlock = it.IsAtFinalElement(tesseract::RIL_BLOCK, tesseract::RIL_WORD);
        const std::string text = WordText(it);
        if (!text.empty()) {
            CTextWord* word = new CTextWord();
            word->m_text = Utf8ToWide(text);
            line->m_lstTextWords.push_back(word);
        }
        if (endLine || endPara || endBlock) {
            if (!line->m_lstTextWords.empty()) block->m_lstChildren.push_back(line.release());
            line.reset();
        }
        if (endPara || endBlock) {
            if (!block->m_lstChildren.empty()) flow->m_lstChildren.push_back(block.release());
            block.reset();
        }
        if (endBlock) {
            if (!flow->m_lstChildren.empty()) page->m_lstTexts.push_back(flow.release());
            flow.reset();
        }
    } while (it.Next(tesseract::RIL_WORD));
    // An iterator that stops inside a block still gives its text.
    if (line && !line->m_lstTextWords.empty()) {
        if (!block) block.reset(new CTextLine(CTextBase::emBlock));
        block->m_lstChildren.push_back(line.release());
    }
    if (block && !block->m_lstChildren.empty()) {
        if (!flow) flow.reset(new CTextLine(CTextBase::emFlow));
        flow->m_lstChildren.push_back(block.release());
    }
    if (flow && !flow->m_lstChildren.empty()) page->m_lstTexts.push_back(flow.release());
}

struct PixDeleter {
    void operator()(Pix* pix) const { pixDestroy(&pix); }
};

}  // namespace

bool COcrEngine::IsLanguage(const std::string& code) {
    for (const char* known : kLanguages)
        if (code == known) return true;
    return false;
}

std::string COcrEngine::FindDataFolder(const std::string& dataPath, const std::string& code) {
    // The code becomes a file name: only the ten known ones are allowed.
    if (!IsLanguage(code)) return std::string();
    const std::string file = code + ".traineddata";
    std::string folder = dataPath.empty() ? std::string() : WithSlash(dataPath) + "tessdata/";
    if (folder.empty() || !FileExists(folder + file)) {
        const char* prefix = std::getenv("TESSDATA_PREFIX");
        folder = prefix && *prefix ? WithSlash(prefix) : std::string(kDebianFolder);
    }
    return FileExists(folder + file) ? folder : std::string();
}

COcrEngine::COcrEngine() = default;

COcrEngine::~COcrEngine() { End(); }

bool COcrEngine::Prepare(const std::string& folder, const std::string& code) {
    if (m_bReady && folder == m_folder && code == m_language) return true;
    End();
    if (folder.empty() || !IsLanguage(code)) return false;
    m_api.reset(new tesseract::TessBaseAPI());
    if (m_api->Init(folder.c_str(), code.c_str(), tesseract::OEM_DEFAULT) != 0) {
        m_api.reset();
        return false;
    }
    // The engine's progress notes ("Estimating resolution as ...") would mix
    // with the converter's own output.
    m_api->SetVariable("debug_file", "/dev/null");
    m_bReady = true;
    m_folder = folder;
    m_language = code;
    return true;
}

void COcrEngine::End() {
    if (m_api) m_api->End();
    m_api.reset();
    m_bReady = false;
    m_folder.clear();
    m_language.clear();
}

bool COcrEngine::Recognise(const std::string& imagePath, float scale, bool formatted, CTextPage* page) {
    if (!m_bReady || !page) return false;
    if (!FileExists(imagePath)) return false;
    std::unique_ptr<Pix, PixDeleter> pix(pixRead(imagePath.c_str()));
    if (!pix) return true;  // an undecodable image has no words
    tesseract::TessBaseAPI& api = *m_api;
    // Fully automatic page segmentation without orientation detection.
    api.SetPageSegMode(tesseract::PSM_AUTO);
    api.SetImage(pix.get());
    // Whatever resolution the file states, the engine works with the one the
    // raster was drawn at.
    const int dpi = static_cast<int>(72.0f / scale + 0.5f);
    api.SetSourceResolution(dpi < 1 ? 1 : dpi);
    bool ok = api.Recognize(nullptr) >= 0;
    if (ok) {
        std::unique_ptr<ResultIterator> it(api.GetIterator());
        if (it) {
            if (formatted)
                BuildFormattedPage(*it, page);
            else
                BuildPage(*it, scale, page);
        }
    }
    // Nothing of this page may shape the next one.
    api.Clear();
    api.ClearAdaptiveClassifier();
    return ok;
}
