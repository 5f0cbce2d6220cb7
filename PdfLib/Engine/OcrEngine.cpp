#include "PdfLib/Engine/OcrEngine.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>

#include <dlfcn.h>
#include <unistd.h>

#include "Common/CommonFunction.h"
#include "Common/RecognisedFace.h"
#include "PdfLib/Engine/MuInterface.h"
#include "PdfLib/Engine/RecogniserModule.h"

using namespace nsPDFData;
using Word = COcrEngine::Word;
using Symbol = COcrEngine::Symbol;

const char* const COcrEngine::kLanguages[10] = {"nld", "eng", "fra", "deu", "ita",
                                               "pol", "por", "rus", "spa", "swe"};

namespace {

const char kDebianFolder[] = "/usr/share/tesseract-ocr/5/tessdata/";
const char kModuleName[] = "folvane-recogniser.so";

// The size rule below reads point sizes as the engine reports them for an
// image stated at 70 dpi: pixels × 72 / 70, a quarter of which is the size at
// 288 dpi. The engine is told the raster's true resolution (layout analysis
// needs it: at 70 dpi a capital an inch tall is no letter), and its point
// sizes are brought back to that scale. A raster drawn at another resolution
// (a huge page's) is measured in the pixels its words would have at 288 dpi.
constexpr float kSizeRuleResolution = 70;
constexpr float kSizeRuleRaster = 288;

// Letter heights as shares of the type size, between those of the common
// text faces (Times 0.45, 0.68 and 0.66; Arial and DejaVu 0.52, 0.72 to 0.76
// and 0.72): the scan's face is not known, and a size read with one face's
// shares would be a point or two off for the others.
constexpr float kXHeightShare = 0.48f;     // a, c, e, m, n, o, r, s, u, v, w, x, z
constexpr float kAscenderShare = 0.72f;    // b, d, h, k, l
constexpr float kCapHeightShare = 0.69f;   // capitals but J and Q, and digits

// Lines of type stand well over half their size apart: two engine lines
// closer than that are pieces of one (a raised word), and their distance is
// no pitch. Not one em: a scan's letters may say a fifth more than the size
// their pitch holds.
constexpr float kLeastPitchEm = 0.5f;

// The share of the type size that a symbol's height stands for; 0 for one
// whose height says nothing sure (a descender, a dot, a mark, a ligature).
float HeightShare(const std::string& text) {
    if (text.size() != 1) return 0;
    const char c = text[0];
    if (std::strchr("acemnorsuvwxz", c)) return kXHeightShare;
    if (std::strchr("bdhkl", c)) return kAscenderShare;
    if ((c >= 'A' && c <= 'Z' && c != 'J' && c != 'Q') || (c >= '0' && c <= '9')) return kCapHeightShare;
    return 0;
}

bool FileExists(const std::string& path) { return ::access(path.c_str(), R_OK) == 0; }

std::string WithSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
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

// Where a line's baseline stands (pixels): the median bottom of its letters
// that sit on it; NaN when it has none.
float Baseline(const std::vector<const Word*>& words) {
    std::vector<float> bottoms;
    for (const Word* w : words)
        for (const Symbol& symbol : w->symbols)
            if (HeightShare(symbol.text) > 0) bottoms.push_back(static_cast<float>(symbol.bottom));
    if (bottoms.empty()) return std::numeric_limits<float>::quiet_NaN();
    std::nth_element(bottoms.begin(), bottoms.begin() + bottoms.size() / 2, bottoms.end());
    return bottoms[bottoms.size() / 2];
}

// The size of every word: that of its engine line (0 where its letters say
// none). Lines of one paragraph stand no closer than the written face's
// normal line: a line whose letters give more is set at the size whose line
// its pitch holds, or each line would push the next down the page.
std::vector<float> LineSizes(const std::vector<Word>& words, float scale) {
    struct CEngineLine {
        size_t first = 0, end = 0;
        bool beginsParagraph = false;
        float size = 0, baseline = 0;
    };
    std::vector<CEngineLine> lines;
    for (size_t i = 0; i < words.size(); ++i) {
        if (i == 0 || (words[i].flags & kRecognisedBeginsLine) || (words[i - 1].flags & kRecognisedEndsLine)) {
            CEngineLine line;
            line.first = i;
            line.beginsParagraph = (words[i].flags & (kRecognisedBeginsParagraph | kRecognisedBeginsBlock)) != 0;
            lines.push_back(line);
        }
        lines.back().end = i + 1;
    }
    for (CEngineLine& line : lines) {
        std::vector<const Word*> of;
        for (size_t i = line.first; i < line.end; ++i) of.push_back(&words[i]);
        line.size = COcrEngine::LetterHeightSize(of, scale);
        line.baseline = Baseline(of) * scale;
    }
    std::vector<float> sizes(words.size(), 0);
    for (size_t k = 0; k < lines.size(); ++k) {
        float size = lines[k].size;
        // The pitches to the line before and after, within the paragraph.
        for (size_t n : {k, k + 1}) {
            if (n == 0 || n >= lines.size() || lines[n].beginsParagraph) continue;
            const float pitch = lines[n].baseline - lines[n - 1].baseline;
            if (pitch >= kLeastPitchEm * size && pitch < nsRecognisedFace::kNormalLineEm * size)
                size = pitch / nsRecognisedFace::kNormalLineEm;
        }
        // Whole points, as type is set and as the layout compares sizes.
        size = std::round(size);
        for (size_t i = lines[k].first; i < lines[k].end; ++i) sizes[i] = size;
    }
    return sizes;
}

// One line per engine text line, words with their boxes and sizes; a first
// word more than four times as tall as the second is a drop capital and goes
// into a text box of its own.
void BuildLaidOutPage(const std::vector<Word>& words, float scale, CTextPage* page) {
    const float dpi = 72.0f / scale;
    std::unique_ptr<CTextLine> line;
    bool pairTestPending = false;
    int counter = 0;
    const std::vector<float> sizes = LineSizes(words, scale);
    for (size_t i = 0; i < words.size(); ++i) {
        const Word& w = words[i];
        if (!line || (w.flags & kRecognisedBeginsLine)) {
            if (line && !line->m_lstTextWords.empty()) {
                line->m_layout = MergeWRect(line.get());
                AddFlow(line.release(), page);
            }
            line.reset(new CTextLine(CTextBase::emLine));
            line->m_seqNum = -1;
            pairTestPending = true;
        }
        const bool lastOfLine = (w.flags & kRecognisedEndsLine) != 0;
        if (!w.text.empty()) {
            std::unique_ptr<CTextWord> word(new CTextWord());
            word->m_layout.pos = CPoint{w.left * scale, w.top * scale};
            word->m_layout.siz = CSize{(w.right - w.left) * scale, (w.bottom - w.top) * scale};
            word->m_text = Utf8ToWide(w.text);
            // The language data in use carries no font names; such a word is
            // written in the serif face the Word road uses for all OCR text.
            word->m_font.m_faceName = !w.fontName.empty() ? Utf8ToWide(w.fontName) : L"Times New Roman";
            // No font is matched to a recognised word: its face is its family.
            word->m_font.m_familyName = word->m_font.m_faceName;
            // The engine sizes words at the resolution it was told (no less than
            // it believes), not at the one drawn.
            const float stated = static_cast<float>(FolvaneStatedResolution(dpi));
            const float rule = w.pointSize * stated / kSizeRuleResolution * (kSizeRuleRaster / dpi) + 0.5f;
            const int ruleSize = rule < 2e9f ? static_cast<int>(rule) : 2000000000;
            // The engine's own estimate, coarse as it is, for a line of no
            // letter whose height could be measured.
            word->m_font.m_size = sizes[i] > 0 ? sizes[i] : static_cast<float>(std::max(5, ruleSize / 4));
            word->m_font.m_bItalic = w.italic || (!w.fontName.empty() && FindItalicString(w.fontName.c_str()));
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
    }
    if (line && !line->m_lstTextWords.empty()) {
        line->m_layout = MergeWRect(line.get());
        AddFlow(line.release(), page);
    }
}

// The engine's grouping for plain text: an engine block is a flow, a
// paragraph a block, a text line a line; words hold their text only.
void BuildFormattedPage(const std::vector<Word>& words, CTextPage* page) {
    std::unique_ptr<CTextLine> flow, block, line;
    for (const Word& w : words) {
        if (!flow || (w.flags & kRecognisedBeginsBlock)) flow.reset(new CTextLine(CTextBase::emFlow));
        if (!block || (w.flags & kRecognisedBeginsParagraph)) block.reset(new CTextLine(CTextBase::emBlock));
        if (!line || (w.flags & kRecognisedBeginsLine)) line.reset(new CTextLine(CTextBase::emLine));
        const bool endLine = (w.flags & kRecognisedEndsLine) != 0;
        const bool endPara = (w.flags & kRecognisedEndsParagraph) != 0;
        const bool endBlock = (w.flags & kRecognisedEndsBlock) != 0;
        if (!w.text.empty()) {
            CTextWord* word = new CTextWord();
            word->m_text = Utf8ToWide(w.text);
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
    }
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

// The module, loaded once for the process.
struct CLoadedRecogniser {
    std::once_flag once;
    const FolvaneRecogniserApi* api = nullptr;
    std::string reason;
};
CLoadedRecogniser& Loaded() {
    static CLoadedRecogniser loaded;
    return loaded;
}

// The folder of the running program, from the kernel's link (not argv[0],
// which the caller chooses).
std::string ProgramFolder() {
    char path[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (n <= 0) return std::string();
    std::string folder(path, static_cast<size_t>(n));
    const size_t slash = folder.rfind('/');
    return slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);
}

void LoadModule(CLoadedRecogniser& loaded) {
    COcrEngine::LimitRecogniserThreads();
    const std::string folder = ProgramFolder();
    if (folder.empty()) {
        loaded.reason = "the program's folder is unknown";
        return;
    }
    // Absolute paths only: a bare name would be looked up along
    // LD_LIBRARY_PATH, which the environment sets.
    std::string errors;
    for (const std::string& path : {folder + kModuleName, folder + "../lib/folvane/" + kModuleName}) {
        if (!FileExists(path)) continue;
        void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* why = ::dlerror();
            errors = why ? why : path;
            continue;
        }
        // Kept for the life of the process: the recogniser's thread runtime
        // must not be unloaded under its threads.
        auto entry = reinterpret_cast<FolvaneRecogniserEntry>(::dlsym(handle, FOLVANE_RECOGNISER_ENTRY));
        const FolvaneRecogniserApi* api = entry ? entry() : nullptr;
        if (!api || api->version != FOLVANE_RECOGNISER_VERSION) {
            errors = path + " is of another version";
            continue;
        }
        loaded.api = api;
        return;
    }
    loaded.reason = errors.empty() ? std::string("the recogniser module ") + kModuleName + " is not installed" : errors;
}

const FolvaneRecogniserApi* RecogniserApi(std::string* reason) {
    CLoadedRecogniser& loaded = Loaded();
    std::call_once(loaded.once, LoadModule, std::ref(loaded));
    if (!loaded.api && reason) *reason = loaded.reason;
    return loaded.api;
}

struct CSinkContext {
    std::vector<Word>* words;
};

void CollectWord(void* context, const FolvaneRecognisedWord* recognised) {
    std::vector<Word>& words = *static_cast<CSinkContext*>(context)->words;
    Word word;
    word.left = recognised->left;
    word.top = recognised->top;
    word.right = recognised->right;
    word.bottom = recognised->bottom;
    // A word of blanks only is no word.
    const std::string text = recognised->text ? recognised->text : "";
    if (text.find_first_not_of(" \t\r\n") != std::string::npos) word.text = text;
    if (recognised->fontName) word.fontName = recognised->fontName;
    word.pointSize = recognised->pointSize;
    word.italic = recognised->italic != 0;
    word.flags = recognised->flags;
    for (int i = 0; recognised->symbols && i < recognised->symbolCount; ++i) {
        const FolvaneRecognisedSymbol& s = recognised->symbols[i];
        Symbol symbol;
        symbol.top = s.top;
        symbol.bottom = s.bottom;
        symbol.text.assign(s.text, strnlen(s.text, sizeof(s.text)));
        word.symbols.push_back(std::move(symbol));
    }
    words.push_back(std::move(word));
}

struct CStopContext {
    COcrEngine::StopFunc stop;
    void* context;
};

int AskStop(void* context) {
    const CStopContext& stop = *static_cast<const CStopContext*>(context);
    return stop.stop(stop.context) ? 1 : 0;
}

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

bool COcrEngine::LoadRecogniser(std::string* reason) { return RecogniserApi(reason) != nullptr; }

void COcrEngine::LimitRecogniserThreads() {
    // Not overwritten: a user's own limit stands.
    ::setenv("OMP_THREAD_LIMIT", "1", 0);
}

COcrEngine::COcrEngine() = default;

COcrEngine::~COcrEngine() { End(); }

bool COcrEngine::Prepare(const std::string& folder, const std::string& code) {
    if (m_engine && folder == m_folder && code == m_language) return true;
    End();
    if (folder.empty() || !IsLanguage(code)) return false;
    m_api = RecogniserApi(nullptr);
    if (!m_api) return false;
    m_engine = m_api->open(folder.c_str(), code.c_str());
    if (!m_engine) return false;
    m_folder = folder;
    m_language = code;
    return true;
}

void COcrEngine::End() {
    if (m_engine) m_api->close(m_engine);
    m_engine = nullptr;
    m_folder.clear();
    m_language.clear();
}

COcrEngine::EResult COcrEngine::RecogniseWords(const std::string& imagePath, double dpi, std::vector<Word>& words,
                                               StopFunc stop, void* stopContext) {
    words.clear();
    if (!m_engine || !FileExists(imagePath)) return EResult::Failed;
    CSinkContext sink{&words};
    CStopContext asked{stop, stopContext};
    const int result = m_api->recognise(m_engine, imagePath.c_str(), FolvaneStatedResolution(dpi),
                                        stop ? AskStop : nullptr, &asked, CollectWord, &sink);
    if (result == kRecogniseDone) return EResult::Done;
    words.clear();
    return result == kRecogniseUndecodable ? EResult::Undecodable : EResult::Failed;
}

float COcrEngine::LetterHeightSize(const std::vector<const Word*>& words, float scale) {
    std::vector<float> sizes;
    for (const Word* w : words) {
        for (const Symbol& symbol : w->symbols) {
            const float share = HeightShare(symbol.text);
            const float height = static_cast<float>(symbol.bottom) - static_cast<float>(symbol.top);
            if (share > 0 && height > 0) sizes.push_back(height * scale / share);
        }
    }
    if (sizes.empty()) return 0;
    std::nth_element(sizes.begin(), sizes.begin() + sizes.size() / 2, sizes.end());
    const float size = sizes[sizes.size() / 2];
    return std::isfinite(size) ? size : 0;
}

void COcrEngine::BuildPage(const std::vector<Word>& words, float scale, bool formatted, CTextPage* page) {
    if (!page) return;
    if (formatted)
        BuildFormattedPage(words, page);
    else
        BuildLaidOutPage(words, scale, page);
}

bool COcrEngine::Recognise(const std::string& imagePath, float scale, bool formatted, CTextPage* page) {
    if (!m_engine || !page) return false;
    std::vector<Word> words;
    const EResult result = RecogniseWords(imagePath, 72.0 / scale, words);
    if (result == EResult::Failed) return false;
    BuildPage(words, scale, formatted, page);
    return true;
}
