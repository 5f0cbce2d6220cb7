#include "PdfLib/Filters/Ruby.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "Common/JobStop.h"
#include "Common/Script.h"
#include "Common/WordGap.h"
#include "PdfLib/Filters/TextTree.h"

using namespace nsPDFData;
using namespace nsTextTree;

namespace {

using nsScript::TakesRuby;

// A line of words, and whether it runs down the page.
struct CLineRef {
    CTextLine* line = nullptr;
    bool vertical = false;
};

// A word where it stands: its line, and its extent along the line and
// across it.
struct CPlaced {
    CTextWord* word = nullptr;
    size_t line = 0;  // index into the lines
    bool vertical = false;
    float size = 0;
    float along0 = 0, along1 = 0;
    float across0 = 0, across1 = 0;
    float baseline = 0;  // horizontal words: the baseline, else the box's bottom
};

float Along0(const CLayout& r, bool vertical) { return vertical ? r.pos.y : r.pos.x; }
float Along1(const CLayout& r, bool vertical) { return vertical ? r.pos.y + r.siz.sy : r.pos.x + r.siz.sx; }

// The cells the characters of a word take along its line. Horizontal
// characters carry their own widths; the boxes of vertical ones hold the
// font's whole height and overlap, so a vertical word's advance is what its
// extent leaves beyond the last character's box.
std::vector<std::pair<float, float>> Cells(const CTextWord& word, bool vertical) {
    std::vector<std::pair<float, float>> cells;
    const size_t n = word.m_text.size();
    if (n == 0) return cells;
    const float start = Along0(word.m_layout, vertical);
    const float extent = vertical ? word.m_layout.siz.sy : word.m_layout.siz.sx;
    const bool sized = word.m_vecCharSizes.size() == n;
    if (!vertical && sized) {
        float sum = 0;
        for (const CSize& c : word.m_vecCharSizes) sum += c.sx;
        if (sum > 0 && std::fabs(sum - extent) <= 0.05f * extent) {
            float at = start;
            for (const CSize& c : word.m_vecCharSizes) {
                cells.emplace_back(at, at + c.sx);
                at += c.sx;
            }
            return cells;
        }
    }
    float advance = extent / static_cast<float>(n);
    if (vertical) {
        const float last = sized ? word.m_vecCharSizes.back().sy : 0;
        if (n > 1 && last > 0 && last < extent)
            advance = (extent - last) / static_cast<float>(n - 1);
        else if (n == 1 && word.m_font.m_size > 0)
            advance = std::min(extent, word.m_font.m_size);
    }
    if (!(advance > 0)) advance = extent / static_cast<float>(n);
    for (size_t i = 0; i < n; ++i) cells.emplace_back(start + advance * i, start + advance * (i + 1));
    return cells;
}

// A new word of characters [from, to) of a word, standing over their cells;
// a vertical piece keeps the overhang of its word's box past its last cell.
CTextWord* PieceOf(const CTextWord& word, size_t from, size_t to, const std::vector<std::pair<float, float>>& cells,
                   bool vertical) {
    auto* piece = new CTextWord();
    piece->m_text = word.m_text.substr(from, to - from);
    if (word.m_vecCharSizes.size() == word.m_text.size())
        piece->m_vecCharSizes.assign(word.m_vecCharSizes.begin() + from, word.m_vecCharSizes.begin() + to);
    piece->m_font = word.m_font;
    piece->m_hyperLink = word.m_hyperLink;
    piece->m_color = word.m_color;
    piece->m_seqNum = word.m_seqNum;
    piece->m_bHighlight = word.m_bHighlight;
    piece->m_highlightColor = word.m_highlightColor;
    piece->m_inkTop = word.m_inkTop;
    piece->m_inkBottom = word.m_inkBottom;
    piece->m_angle = word.m_angle;
    piece->m_baseline = word.m_baseline;
    piece->m_layout = word.m_layout;
    // The last piece keeps the box's end; a vertical piece before it the
    // overhang of the box past the last cell, as each character's box has.
    const float overhang = vertical ? Along1(word.m_layout, true) - cells.back().second : 0;
    const float a0 = cells[from].first;
    const float a1 = to == cells.size() ? Along1(word.m_layout, vertical) : cells[to - 1].second + overhang;
    if (vertical) {
        piece->m_layout.pos.y = a0;
        piece->m_layout.siz.sy = std::max(0.0f, a1 - a0);
    } else {
        piece->m_layout.pos.x = a0;
        piece->m_layout.siz.sx = std::max(0.0f, a1 - a0);
    }
    return piece;
}

// Appends a word's text and box to another word of its line.
void Append(CTextWord& to, const CTextWord& from) {
    const bool sized = to.m_vecCharSizes.size() == to.m_text.size() &&
                       from.m_vecCharSizes.size() == from.m_text.size();
    to.m_text += from.m_text;
    if (sized)
        to.m_vecCharSizes.insert(to.m_vecCharSizes.end(), from.m_vecCharSizes.begin(), from.m_vecCharSizes.end());
    else
        to.m_vecCharSizes.clear();
    const float x0 = std::min(to.m_layout.pos.x, from.m_layout.pos.x);
    const float y0 = std::min(to.m_layout.pos.y, from.m_layout.pos.y);
    const float x1 = std::max(Right(&to), Right(&from));
    const float y1 = std::max(Bottom(&to), Bottom(&from));
    to.m_layout.pos = CPoint{x0, y0};
    to.m_layout.siz = CSize{x1 - x0, y1 - y0};
}

void Unite(CLayout& into, const CLayout& r) {
    const float x0 = std::min(into.pos.x, r.pos.x);
    const float y0 = std::min(into.pos.y, r.pos.y);
    const float x1 = std::max(into.pos.x + into.siz.sx, r.pos.x + r.siz.sx);
    const float y1 = std::max(into.pos.y + into.siz.sy, r.pos.y + r.siz.sy);
    into.pos = CPoint{x0, y0};
    into.siz = CSize{x1 - x0, y1 - y0};
}

bool IsVerticalLineBox(const CTextBox* box) {
    const CTextLine* line = box != nullptr ? dynamic_cast<const CTextLine*>(box->m_pText) : nullptr;
    return box != nullptr && box->m_bVerticalWriting && line != nullptr && line->m_type == CTextBase::emLine &&
           !line->m_lstTextWords.empty();
}

float LineSize(const CTextLine& line) {
    float size = 0;
    for (const CTextBase* node : line.m_lstTextWords)
        if (const auto* w = dynamic_cast<const CTextWord*>(node)) size = std::max(size, w->m_font.m_size);
    return size;
}

// Producers draw a vertical line in pieces wherever a reading interrupts it;
// the pieces of one size that stand in one column and follow each other
// closely are one line, kept in the box of the topmost.
void JoinVerticalPieces(CTextPage* page) {
    std::vector<CTextBox*> boxes;
    for (CTextBox* box : page->m_vecTextBoxes)
        if (IsVerticalLineBox(box)) boxes.push_back(box);
    if (boxes.size() < 2) return;
    std::stable_sort(boxes.begin(), boxes.end(), [](const CTextBox* a, const CTextBox* b) {
        return a->m_pText->m_layout.pos.x < b->m_pText->m_layout.pos.x;
    });
    std::set<CTextBox*> emptied;
    for (size_t first = 0; first < boxes.size();) {
        const float x = boxes[first]->m_pText->m_layout.pos.x;
        const float slack = nsRuby::kColumnSlack * LineSize(*AsLine(boxes[first]->m_pText));
        size_t end = first + 1;
        while (end < boxes.size() && boxes[end]->m_pText->m_layout.pos.x - x <= slack) ++end;
        std::vector<CTextBox*> column(boxes.begin() + first, boxes.begin() + end);
        std::stable_sort(column.begin(), column.end(), [](const CTextBox* a, const CTextBox* b) {
            return a->m_pText->m_layout.pos.y < b->m_pText->m_layout.pos.y;
        });
        CTextBox* into = column.front();
        for (size_t i = 1; i < column.size(); ++i) {
            CTextLine* line = AsLine(into->m_pText);
            CTextLine* next = AsLine(column[i]->m_pText);
            const float size = LineSize(*line);
            const CTextWord* last = LastWord(line);
            float lineEnd = Bottom(line);
            if (last != nullptr) lineEnd = Cells(*last, true).empty() ? lineEnd : Cells(*last, true).back().second;
            const bool sameSize = std::fabs(LineSize(*next) - size) <= 0.1f * size;
            if (sameSize && Top(next) - lineEnd <= nsRuby::kMaxPieceGap * size && Top(next) >= Top(line)) {
                for (CTextBase* word : next->m_lstTextWords) line->m_lstTextWords.push_back(word);
                next->m_lstTextWords.clear();
                Unite(line->m_layout, next->m_layout);
                into->m_layout = line->m_layout;
                emptied.insert(column[i]);
            } else {
                into = column[i];
            }
        }
        first = end;
    }
    if (emptied.empty()) return;
    std::vector<CTextBox*> kept;
    for (CTextBox* box : page->m_vecTextBoxes) {
        if (emptied.count(box))
            delete box;
        else
            kept.push_back(box);
    }
    page->m_vecTextBoxes.swap(kept);
}

void CollectLines(CTextBase* node, std::vector<CLineRef>& lines) {
    CTextLine* line = AsLine(node);
    if (line == nullptr || IsTable(node)) return;
    if (!line->m_lstTextWords.empty()) lines.push_back(CLineRef{line, false});
    for (CTextBase* child : line->m_lstChildren) CollectLines(child, lines);
}

// A reading found for characters [from, to) of a base line's characters,
// taken in the order of the line's words.
struct CReading {
    size_t line = 0;
    size_t from = 0, to = 0;
    float along = 0, alongEnd = 0;  // where the reading starts and ends
    const CTextWord* word = nullptr;
};

// Whether a stands where a reading of b stands: beside a vertical line, above
// a horizontal one.
bool StandsAsReading(const CPlaced& r, const CPlaced& b) {
    if (r.vertical != b.vertical || r.line == b.line) return false;
    if (!(b.size > 0) || r.size > nsRuby::kMaxRatio * b.size || r.size < nsRuby::kMinRatio * b.size) return false;
    if (std::min(r.along1, b.along1) <= std::max(r.along0, b.along0)) return false;
    if (b.vertical)
        return r.across0 >= b.across1 - nsRuby::kMaxOverlap * b.size &&
               r.across0 <= b.across1 + nsRuby::kMaxBeside * b.size && r.across1 > b.across1;
    const float raise = b.baseline - r.baseline;
    return raise >= nsRuby::kMinRaise * b.size && raise <= nsRuby::kMaxRaise * b.size;
}

// The base characters a reading reads: those whose middles lie within its
// extent, or else the one it overlaps most.
bool ReadCharacters(const CPlaced& r, const std::vector<std::pair<float, float>>& cells, float baseSize,
                    size_t& from, size_t& to) {
    const float reach = -nsRuby::kCharMargin * baseSize;
    from = cells.size();
    to = 0;
    float bestOverlap = 0;
    size_t best = cells.size();
    for (size_t i = 0; i < cells.size(); ++i) {
        const float middle = (cells[i].first + cells[i].second) / 2;
        if (middle >= r.along0 - reach && middle <= r.along1 + reach) {
            from = std::min(from, i);
            to = std::max(to, i + 1);
        }
        const float overlap = std::min(cells[i].second, r.along1) - std::max(cells[i].first, r.along0);
        if (overlap > bestOverlap) {
            bestOverlap = overlap;
            best = i;
        }
    }
    if (from < to) return true;
    if (best == cells.size()) return false;
    from = best;
    to = best + 1;
    return true;
}

struct CBaseChars {
    std::vector<std::pair<float, float>> cells;  // every character of the line, word after word
    std::vector<std::pair<CTextWord*, size_t>> owner;  // the word and index of each

    wchar_t At(size_t i) const { return owner[i].first->m_text[owner[i].second]; }
};

bool IsIdeograph(wchar_t ch) { return TakesRuby(ch) && !nsScript::IsKana(ch); }

// A reading longer than its ideographs may hang over the kana and
// punctuation beside them: those stay unread unless it covers them whole.
void TrimOverhang(const CPlaced& r, const CBaseChars& chars, size_t& from, size_t& to) {
    bool ideograph = false;
    for (size_t i = from; i < to; ++i) ideograph = ideograph || IsIdeograph(chars.At(i));
    if (!ideograph) return;
    const float slack = 0.1f * r.size;
    auto covered = [&](size_t i) {
        return chars.cells[i].first >= r.along0 - slack && chars.cells[i].second <= r.along1 + slack;
    };
    while (to - from > 1 && !IsIdeograph(chars.At(from)) && !covered(from)) ++from;
    while (to - from > 1 && !IsIdeograph(chars.At(to - 1)) && !covered(to - 1)) --to;
}

CBaseChars CharactersOf(const CTextLine& line, bool vertical) {
    CBaseChars out;
    for (CTextBase* node : line.m_lstTextWords) {
        CTextWord* w = dynamic_cast<CTextWord*>(node);
        if (w == nullptr) continue;
        const std::vector<std::pair<float, float>> cells = Cells(*w, vertical);
        for (size_t i = 0; i < cells.size(); ++i) {
            out.cells.push_back(cells[i]);
            out.owner.emplace_back(w, i);
        }
    }
    return out;
}

// Rebuilds a base line so that each reading's characters are one word that
// carries it; readings that share characters are one.
void GiveReadings(CTextLine& line, bool vertical, std::vector<CReading> readings) {
    std::sort(readings.begin(), readings.end(), [](const CReading& a, const CReading& b) {
        return a.from != b.from ? a.from < b.from : a.along < b.along;
    });
    struct CGroup {
        size_t from, to;
        std::vector<const CReading*> parts;
    };
    std::vector<CGroup> groups;
    // Readings that share characters are one; so are readings that follow
    // each other closely, as the letters of a reading spread over its
    // characters do.
    float lastEnd = 0;
    for (const CReading& r : readings) {
        const bool close = !groups.empty() && r.from == groups.back().to &&
                           r.along - lastEnd <= nsWordGap::kReadingGap * r.word->m_font.m_size;
        lastEnd = r.alongEnd;
        if (!groups.empty() && (r.from < groups.back().to || close)) {
            groups.back().to = std::max(groups.back().to, r.to);
            groups.back().parts.push_back(&r);
        } else {
            groups.push_back(CGroup{r.from, r.to, {&r}});
        }
    }
    const CBaseChars chars = CharactersOf(line, vertical);
    // Character index -> the group it starts or belongs to.
    std::vector<int> groupOf(chars.cells.size(), -1);
    for (size_t g = 0; g < groups.size(); ++g)
        for (size_t i = groups[g].from; i < groups[g].to && i < groupOf.size(); ++i) groupOf[i] = static_cast<int>(g);

    std::list<CTextBase*> rebuilt;
    size_t i = 0;
    CTextWord* open = nullptr;  // the word of the group being built
    int openGroup = -1;
    for (CTextBase* node : line.m_lstTextWords) {
        CTextWord* w = dynamic_cast<CTextWord*>(node);
        if (w == nullptr) {
            rebuilt.push_back(node);
            continue;
        }
        const std::vector<std::pair<float, float>> cells = Cells(*w, vertical);
        size_t start = 0;
        while (start < cells.size()) {
            auto groupAt = [&](size_t k) { return i + k < groupOf.size() ? groupOf[i + k] : -1; };
            const int g = groupAt(start);
            size_t end = start + 1;
            while (end < cells.size() && groupAt(end) == g) ++end;
            std::unique_ptr<CTextWord> piece(start == 0 && end == cells.size() ? nullptr
                                                                               : PieceOf(*w, start, end, cells, vertical));
            CTextWord* part = piece ? piece.get() : w;
            if (g >= 0 && g == openGroup && open != nullptr) {
                Append(*open, *part);
                if (!piece) {
                    delete w;
                    w = nullptr;
                }
            } else {
                rebuilt.push_back(piece ? piece.release() : w);
                if (part == w) w = nullptr;
                open = g >= 0 ? part : nullptr;
                openGroup = g;
            }
            start = end;
        }
        delete w;  // split into pieces, or nullptr when kept whole
        i += cells.size();
    }
    line.m_lstTextWords.swap(rebuilt);

    // Each group's word is the one that starts with its first character.
    std::vector<std::pair<CTextWord*, size_t>> carriers;
    size_t at = 0;
    size_t g = 0;
    for (CTextBase* node : line.m_lstTextWords) {
        CTextWord* w = dynamic_cast<CTextWord*>(node);
        if (w == nullptr) continue;
        while (g < groups.size() && groups[g].from < at) ++g;
        if (g < groups.size() && groups[g].from == at) carriers.emplace_back(w, g++);
        at += w->m_text.size();
    }
    for (const auto& carrier : carriers) {
        CTextWord* w = carrier.first;
        std::vector<const CReading*> parts = groups[carrier.second].parts;
        std::stable_sort(parts.begin(), parts.end(),
                         [](const CReading* a, const CReading* b) { return a->along < b->along; });
        std::wstring reading;
        float size = 0;
        for (const CReading* p : parts) {
            reading += p->word->m_text;
            size = std::max(size, p->word->m_font.m_size);
        }
        w->m_ruby = reading;
        w->m_rubySize = size;
    }
}

// Where the format has no ruby, a reading follows its base text.
void FoldReadings(CTextLine& line) {
    for (CTextBase* node : line.m_lstTextWords) {
        CTextWord* w = AsWord(node);
        if (w == nullptr || w->m_ruby.empty()) continue;
        const bool sized = w->m_vecCharSizes.size() == w->m_text.size();
        w->m_text += L"\xFF08" + w->m_ruby + L"\xFF09";
        if (sized) w->m_vecCharSizes.resize(w->m_text.size(), CSize{w->m_rubySize, w->m_rubySize});
        w->m_ruby.clear();
        w->m_rubySize = 0;
    }
}

// The words of a vertical line follow one another cell after cell, and the
// line ends where its last cell does: the boxes of a CJK font's characters
// reach almost half an em past their cells, which would make a line measure
// longer than it is set, and its letters be stretched to fill it.
void TrimVerticalWords(CTextLine& line, CTextBox& box) {
    bool first = true;
    for (CTextBase* node : line.m_lstTextWords) {
        CTextWord* w = AsWord(node);
        if (w == nullptr || w->m_text.empty()) continue;
        const std::vector<std::pair<float, float>> cells = Cells(*w, true);
        w->m_layout.siz.sy = std::max(0.0f, cells.back().second - w->m_layout.pos.y);
        if (first)
            line.m_layout = w->m_layout;
        else
            Unite(line.m_layout, w->m_layout);
        first = false;
    }
    box.m_layout = line.m_layout;
}

void Prune(std::list<CTextBase*>& nodes) {
    for (auto it = nodes.begin(); it != nodes.end();) {
        CTextLine* line = AsLine(*it);
        if (line != nullptr && !IsTable(*it)) {
            Prune(line->m_lstChildren);
            if (line->m_lstChildren.empty() && line->m_lstTextWords.empty()) {
                delete line;
                it = nodes.erase(it);
                continue;
            }
        }
        ++it;
    }
}

// Gives every reading of the lines to its base, and takes it out of its own
// line.
void SetReadings(CTextPage* page, const std::vector<CLineRef>& lines) {
    std::vector<CPlaced> placed;
    bool anyScript = false;
    for (size_t l = 0; l < lines.size(); ++l) {
        for (CTextBase* node : lines[l].line->m_lstTextWords) {
            CTextWord* w = AsWord(node);
            if (w == nullptr || w->m_text.empty() || !(w->m_font.m_size > 0)) continue;
            if (!lines[l].vertical && w->m_angle != 0) continue;
            const bool vertical = lines[l].vertical;
            CPlaced p;
            p.word = w;
            p.line = l;
            p.vertical = vertical;
            p.size = w->m_font.m_size;
            // A vertical word's box reaches past its last character's cell.
            const std::vector<std::pair<float, float>> cells = Cells(*w, vertical);
            p.along0 = cells.front().first;
            p.along1 = cells.back().second;
            p.across0 = vertical ? w->m_layout.pos.x : w->m_layout.pos.y;
            p.across1 = vertical ? Right(w) : Bottom(w);
            p.baseline = std::isfinite(w->m_baseline) ? w->m_baseline : Bottom(w);
            for (wchar_t ch : w->m_text) anyScript = anyScript || TakesRuby(ch);
            placed.push_back(p);
        }
    }
    if (!anyScript) return;

    // Bases sorted by where a reading would find them: the right edge of a
    // vertical word, the baseline of a horizontal one.
    auto key = [](const CPlaced& p) { return p.vertical ? p.across1 : p.baseline; };
    std::vector<const CPlaced*> bases;
    for (const CPlaced& p : placed) bases.push_back(&p);
    std::sort(bases.begin(), bases.end(), [&](const CPlaced* a, const CPlaced* b) {
        return a->vertical != b->vertical ? a->vertical < b->vertical : key(*a) < key(*b);
    });

    std::map<size_t, std::vector<CReading>> readings;  // by base line
    std::map<size_t, CBaseChars> charsOf;
    std::set<const CTextWord*> taken;
    for (const CPlaced& r : placed) {
        // The window of bases a reading of this size could stand beside.
        const float low = r.vertical ? r.across0 - nsRuby::kMaxBeside * r.size / nsRuby::kMinRatio
                                     : r.baseline + nsRuby::kMinRaise * r.size;
        const float high = r.vertical ? r.across0 + nsRuby::kMaxOverlap * r.size / nsRuby::kMinRatio
                                      : r.baseline + nsRuby::kMaxRaise * r.size / nsRuby::kMinRatio;
        CPlaced probe;
        probe.vertical = r.vertical;
        probe.across1 = low;
        probe.baseline = low;
        auto it = std::lower_bound(bases.begin(), bases.end(), &probe, [&](const CPlaced* a, const CPlaced* b) {
            return a->vertical != b->vertical ? a->vertical < b->vertical : key(*a) < key(*b);
        });
        const CPlaced* best = nullptr;
        float bestOverlap = 0;
        for (; it != bases.end() && (*it)->vertical == r.vertical && key(**it) <= high; ++it) {
            const CPlaced& b = **it;
            if (!StandsAsReading(r, b)) continue;
            const float overlap = std::min(r.along1, b.along1) - std::max(r.along0, b.along0);
            if (overlap > bestOverlap) {
                bestOverlap = overlap;
                best = &b;
            }
        }
        if (best == nullptr) continue;
        // A reading's line holds readings only: a small letter set in a
        // line of text as large as the base (the raised A of the LaTeX
        // logo) belongs to that line.
        if (LineSize(*lines[r.line].line) > nsRuby::kMaxRatio * best->size) continue;
        auto found = charsOf.find(best->line);
        if (found == charsOf.end())
            found = charsOf.emplace(best->line, CharactersOf(*lines[best->line].line, best->vertical)).first;
        size_t from = 0, to = 0;
        if (!ReadCharacters(r, found->second.cells, best->size, from, to)) continue;
        TrimOverhang(r, found->second, from, to);
        bool readsScript = false;
        for (size_t i = from; i < to; ++i) {
            const auto& owner = found->second.owner[i];
            readsScript = readsScript || TakesRuby(owner.first->m_text[owner.second]);
        }
        // Emphasis dots stand where readings do, but read as nothing.
        bool letters = false;
        for (wchar_t ch : r.word->m_text) letters = letters || nsScript::IsReadingLetter(ch);
        if (!readsScript || !letters) continue;
        readings[best->line].push_back(CReading{best->line, from, to, r.along0, r.along1, r.word});
        taken.insert(r.word);
    }
    if (taken.empty()) return;

    // A line that holds a reading is no base line: its words stay as they
    // are, and the readings of its words stay in the text.
    std::set<size_t> readingLines;
    for (const CPlaced& p : placed)
        if (taken.count(p.word)) readingLines.insert(p.line);
    for (auto& entry : readings) {
        if (!readingLines.count(entry.first)) continue;
        for (const CReading& r : entry.second) taken.erase(r.word);
        entry.second.clear();
    }
    for (auto& entry : readings) {
        if (entry.second.empty()) continue;
        const CLineRef& base = lines[entry.first];
        GiveReadings(*base.line, base.vertical, entry.second);
    }
    for (const CLineRef& ref : lines) {
        auto& words = ref.line->m_lstTextWords;
        for (auto it = words.begin(); it != words.end();) {
            if (taken.count(dynamic_cast<const CTextWord*>(*it))) {
                delete *it;
                it = words.erase(it);
            } else {
                ++it;
            }
        }
    }
    Prune(page->m_lstTexts);
    std::vector<CTextBox*> kept;
    for (CTextBox* box : page->m_vecTextBoxes) {
        CTextLine* line = box != nullptr ? dynamic_cast<CTextLine*>(box->m_pText) : nullptr;
        if (box != nullptr && box->m_bVerticalWriting && line != nullptr && line->m_type == CTextBase::emLine &&
            line->m_lstTextWords.empty() && line->m_lstChildren.empty()) {
            delete box;
            continue;
        }
        kept.push_back(box);
    }
    page->m_vecTextBoxes.swap(kept);
}

}  // namespace

void SetRubyOnBase(CTextPage* page, bool keepApart) {
    // A cancelled job's page is thrown away: no readings are looked for.
    if (page == nullptr || StopRequested()) return;
    JoinVerticalPieces(page);
    std::vector<CLineRef> lines;
    for (CTextBase* node : page->m_lstTexts) CollectLines(node, lines);
    for (CTextBox* box : page->m_vecTextBoxes)
        if (IsVerticalLineBox(box)) lines.push_back(CLineRef{AsLine(box->m_pText), true});
    SetReadings(page, lines);

    // The readings took lines and boxes of their own with them.
    for (CTextBox* box : page->m_vecTextBoxes)
        if (IsVerticalLineBox(box)) TrimVerticalWords(*AsLine(box->m_pText), *box);
    if (keepApart) return;
    lines.clear();
    for (CTextBase* node : page->m_lstTexts) CollectLines(node, lines);
    for (CTextBox* box : page->m_vecTextBoxes)
        if (IsVerticalLineBox(box)) lines.push_back(CLineRef{AsLine(box->m_pText), true});
    for (const CLineRef& ref : lines) FoldReadings(*ref.line);
}
