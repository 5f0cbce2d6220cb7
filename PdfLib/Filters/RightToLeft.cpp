#include "PdfLib/Filters/RightToLeft.h"

#include <unordered_map>
#include <vector>

#include "Common/Bidi.h"
#include "Common/JobStop.h"
#include "Common/WordGap.h"
#include "PdfLib/Filters/TextTree.h"

using namespace nsPDFData;
using namespace nsTextTree;
using nsBidi::ESetAgainst;

namespace nsRightToLeft {

namespace {

// What stands after a word on its line: blanks or a tab, and how they are
// spaced; it goes with the gap when the words change order.
struct CGapAfter {
    int spaceCount = 1;
    float tabPos = 0;
    int tabKind = 0;
    float spaceSpacing = 0;
    int blankScale = 0;
};

CGapAfter GapOf(const CTextWord& word) {
    return CGapAfter{word.m_spaceCount, word.m_tabPos, word.m_tabKind, word.m_spaceSpacing, word.m_blankScale};
}

void SetGap(CTextWord& word, const CGapAfter& gap) {
    word.m_spaceCount = gap.spaceCount;
    word.m_tabPos = gap.tabPos;
    word.m_tabKind = gap.tabKind;
    word.m_spaceSpacing = gap.spaceSpacing;
    word.m_blankScale = gap.blankScale;
}

// The presentation forms of a word's text as their letters, each letter
// taking an even share of its form's box.
void ToBaseLetters(CTextWord& word) {
    const bool sized = word.m_vecCharSizes.size() == word.m_text.size();
    std::wstring text;
    std::vector<CSize> sizes;
    for (size_t i = 0; i < word.m_text.size(); ++i) {
        const std::wstring letters = nsBidi::BaseLetters(word.m_text[i]);
        text += letters;
        if (!sized) continue;
        CSize share = word.m_vecCharSizes[i];
        share.sx /= static_cast<float>(letters.size());
        sizes.insert(sizes.end(), letters.size(), share);
    }
    word.m_text.swap(text);
    if (sized) word.m_vecCharSizes.swap(sizes);
}

// A word as read is right to left when it holds a right-to-left letter; one
// without letters or digits (a bracket, a stop) as the level it is read at.
bool ReadsAsRightToLeft(const std::wstring& placed, const std::vector<unsigned char>& levels,
                        const std::vector<size_t>& places) {
    bool lettersOrDigits = false;
    for (size_t p : places) {
        const nsBidi::EBidiType t = nsBidi::TypeOf(placed[p]);
        if (t == nsBidi::EBidiType::R || t == nsBidi::EBidiType::AL) return true;
        lettersOrDigits = lettersOrDigits || t == nsBidi::EBidiType::L || t == nsBidi::EBidiType::EN ||
                          t == nsBidi::EBidiType::AN;
    }
    return !lettersOrDigits && !places.empty() && levels[places.front()] % 2 == 1;
}

// Whether most of readings that tell a direction agree on one, and which.
bool Prevailing(const std::vector<nsBidi::EReading>& readings, bool& rightToLeft) {
    size_t told = 0, toldRightToLeft = 0;
    for (nsBidi::EReading reading : readings) {
        if (reading == nsBidi::EReading::Either) continue;
        ++told;
        if (reading == nsBidi::EReading::RightToLeft) ++toldRightToLeft;
    }
    rightToLeft = 2 * toldRightToLeft > told;
    return 2 * toldRightToLeft != told;
}

}  // namespace

std::wstring PlacedText(const CTextLine& line) {
    std::wstring placed;
    for (const CTextBase* node : line.m_lstTextWords) {
        const auto* word = dynamic_cast<const CTextWord*>(node);
        if (word == nullptr) continue;
        if (!placed.empty()) placed += L' ';
        placed += word->m_text;
    }
    return placed;
}

nsBidi::EReading ParagraphReading(const CTextLine& paragraph, std::wstring* placed) {
    for (const CTextBase* child : paragraph.m_lstChildren) {
        const auto* inner = dynamic_cast<const CTextLine*>(child);
        if (inner == nullptr || IsTable(child) || inner->m_lstTextWords.empty()) continue;
        std::wstring text = PlacedText(*inner);
        if (!nsBidi::HasStrongLetter(text)) continue;
        const nsBidi::EReading reading = nsBidi::LineReading(text, paragraph.m_setAgainst);
        if (placed) placed->swap(text);
        return reading;
    }
    return nsBidi::EReading::LeftToRight;
}

void SideFromNeighbours(CTextLine& node) {
    std::vector<CTextLine*> paragraphs;
    std::vector<nsBidi::EReading> readings;
    for (CTextBase* child : node.m_lstChildren) {
        CTextLine* paragraph = AsLine(child);
        if (paragraph == nullptr || IsTable(child) || paragraph->m_lstChildren.empty()) continue;
        paragraphs.push_back(paragraph);
        readings.push_back(ParagraphReading(*paragraph));
    }
    bool rightToLeft = false;
    if (!Prevailing(readings, rightToLeft)) return;
    for (size_t k = 0; k < paragraphs.size(); ++k)
        if (readings[k] == nsBidi::EReading::Either)
            paragraphs[k]->m_setAgainst = rightToLeft ? ESetAgainst::Right : ESetAgainst::Left;
}

void ReadLine(CTextLine& line, CReadWords& read, const bool* direction) {
    if (!line.m_lstTextWords.empty()) {
        // A copy of a line shares its words: they are read once.
        const auto first = read.find(line.m_lstTextWords.front());
        if (first != read.end()) {
            line.m_bRightToLeft = first->second;
            return;
        }
    }
    std::vector<CTextWord*> words;
    bool any = false;
    for (CTextBase* node : line.m_lstTextWords) {
        CTextWord* word = dynamic_cast<CTextWord*>(node);
        // Only a line of words is read again.
        if (word == nullptr) return;
        words.push_back(word);
        any = any || nsBidi::HasRightToLeft(word->m_text);
    }
    if (!any) {
        for (CTextWord* word : words) read[word] = false;
        return;
    }

    // The line's characters as placed, with one blank or tab for the gap
    // after each word but the last; the last word's gap is the line's end
    // and goes to the word read last. owner says whose each character is:
    // a word's, or (from words.size() on) the gap after a word.
    std::wstring placed;
    std::vector<size_t> owner;
    for (size_t w = 0; w < words.size(); ++w) {
        placed += words[w]->m_text;
        owner.insert(owner.end(), words[w]->m_text.size(), w);
        // Words that touch on the page have no gap between them, whatever
        // a road that has not counted its blanks says.
        if (w + 1 == words.size() || words[w]->m_spaceCount == 0) continue;
        if (words[w]->m_spaceCount > 0 && !IsWordGap(*words[w], *words[w + 1])) continue;
        placed += words[w]->m_spaceCount < 0 ? L'\t' : L' ';
        owner.push_back(words.size() + w);
    }
    const bool rightToLeft = direction ? *direction : nsBidi::ReadsRightToLeft(placed);
    std::vector<unsigned char> levels;
    const std::vector<size_t> order = nsBidi::ReadingOrderIn(placed, rightToLeft, &levels);
    nsBidi::MirrorShapedBrackets(placed, order, levels);

    // Where each word's characters sit in placed.
    std::vector<size_t> start(words.size(), 0);
    for (size_t p = placed.size(); p-- > 0;)
        if (owner[p] < words.size()) start[owner[p]] = p;

    // The line as read, cut into pieces: a piece is a run of one word's
    // characters read together, and a gap read ends the piece before it
    // and the word it belongs to as read. A word's characters may be read
    // apart: a bracket placed at the end of a Latin word is read at the
    // start of the phrase it opens in a right-to-left line.
    std::vector<CGapAfter> gaps(words.size());
    for (size_t w = 0; w < words.size(); ++w) gaps[w] = GapOf(*words[w]);
    struct CPiece {
        size_t who;
        size_t readWord;  // which word as read it belongs to
        std::vector<size_t> places;
        CGapAfter gap{0};
    };
    std::vector<CPiece> pieces;
    size_t readWord = 0;
    for (size_t p : order) {
        const size_t who = owner[p];
        if (who >= words.size()) {
            if (!pieces.empty() && pieces.back().readWord == readWord) pieces.back().gap = gaps[who - words.size()];
            ++readWord;
            continue;
        }
        if (pieces.empty() || pieces.back().who != who || pieces.back().readWord != readWord)
            pieces.push_back(CPiece{who, readWord, {}});
        pieces.back().places.push_back(p);
    }
    // A piece without letters or digits (a bracket or a stop read apart
    // from the word it was placed with, or drawn apart as a word of its
    // own) goes to the piece read beside it in the same word as read, so
    // that the words as read keep their brackets; what is left of a word
    // still in pieces joins its first, and a word left without characters
    // stays on the line, after the words read.
    auto neutral = [&placed](const CPiece& piece) {
        for (size_t p : piece.places) {
            const nsBidi::EBidiType t = nsBidi::TypeOf(placed[p]);
            if (t == nsBidi::EBidiType::L || t == nsBidi::EBidiType::R || t == nsBidi::EBidiType::AL ||
                t == nsBidi::EBidiType::EN || t == nsBidi::EBidiType::AN)
                return false;
        }
        return true;
    };
    for (size_t i = 0; i < pieces.size();) {
        CPiece& piece = pieces[i];
        if (!neutral(piece)) {
            ++i;
            continue;
        }
        const bool next = i + 1 < pieces.size() && pieces[i + 1].readWord == piece.readWord;
        const bool previous = i > 0 && pieces[i - 1].readWord == piece.readWord;
        if (!next && !previous) {
            ++i;
            continue;
        }
        if (next) {
            std::vector<size_t>& into = pieces[i + 1].places;
            into.insert(into.begin(), piece.places.begin(), piece.places.end());
        } else {
            CPiece& into = pieces[i - 1];
            into.places.insert(into.places.end(), piece.places.begin(), piece.places.end());
            into.gap = piece.gap;
        }
        pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(i));
    }
    std::vector<size_t> firstPiece(words.size(), pieces.size());
    std::vector<CPiece> kept;
    for (CPiece& piece : pieces) {
        size_t& first = firstPiece[piece.who];
        if (first == pieces.size()) {
            first = kept.size();
            kept.push_back(std::move(piece));
            continue;
        }
        std::vector<size_t>& into = kept[first].places;
        into.insert(into.end(), piece.places.begin(), piece.places.end());
    }

    // Each piece is its word's text; the line's end goes to the word read
    // last.
    std::vector<bool> met(words.size(), false);
    for (const CPiece& piece : kept) met[piece.who] = true;
    for (size_t w = 0; w < words.size(); ++w)
        if (!met[w]) kept.push_back(CPiece{w, readWord, {}});
    kept.back().gap = gaps[words.size() - 1];
    std::vector<std::wstring> texts(words.size());
    std::vector<std::vector<CSize>> sizes(words.size());
    std::vector<bool> sized(words.size(), true);
    std::vector<bool> rtlWord(words.size(), false);
    for (const CPiece& piece : kept) {
        for (size_t p : piece.places) {
            const CTextWord& from = *words[owner[p]];
            texts[piece.who] += placed[p];
            if (from.m_vecCharSizes.size() == from.m_text.size())
                sizes[piece.who].push_back(from.m_vecCharSizes[p - start[owner[p]]]);
            else
                sized[piece.who] = false;
        }
        rtlWord[piece.who] = ReadsAsRightToLeft(placed, levels, piece.places);
    }

    // A tab in a line read right to left takes its next word as read to
    // its stop: the stop stands on that word's right, where it starts, or
    // for a stop the word ends at, on its left.
    if (rightToLeft) {
        for (size_t i = 0; i + 1 < kept.size(); ++i) {
            CGapAfter& gap = kept[i].gap;
            if (gap.spaceCount >= 0) continue;
            const CTextWord& next = *words[kept[i + 1].who];
            gap.tabPos = gap.tabKind == tkLeft ? next.m_layout.pos.x + next.m_layout.siz.sx : next.m_layout.pos.x;
        }
    }

    line.m_lstTextWords.clear();
    for (const CPiece& piece : kept) {
        CTextWord& word = *words[piece.who];
        const bool wasSized = word.m_vecCharSizes.size() == word.m_text.size();
        word.m_text.swap(texts[piece.who]);
        if (wasSized && sized[piece.who])
            word.m_vecCharSizes.swap(sizes[piece.who]);
        else
            word.m_vecCharSizes.clear();
        SetGap(word, piece.gap);
        word.m_bRightToLeft = rtlWord[piece.who];
        ToBaseLetters(word);
        line.m_lstTextWords.push_back(&word);
        read[&word] = rightToLeft;
    }
    line.m_bRightToLeft = rightToLeft;
}

}  // namespace nsRightToLeft

namespace {

void ReadNode(CTextBase* node, nsRightToLeft::CReadWords& read);

void ReadTable(CLogicTable* table, nsRightToLeft::CReadWords& read) {
    for (CLogicUnitCell* cell : table->m_vecCells)
        if (cell != nullptr) ReadNode(cell->m_pContent, read);
}

// Whether a node is a paragraph: a section whose lines hold words. The
// lines of a block that no paragraphs were made of read each by itself.
bool IsParagraph(const CTextLine& node) {
    if (node.m_type != CTextBase::emSection) return false;
    for (CTextBase* child : node.m_lstChildren) {
        const CTextLine* inner = AsLine(child);
        if (inner != nullptr && !IsTable(child) && !inner->m_lstTextWords.empty()) return true;
    }
    return false;
}

// How a paragraph reads, as ParagraphReading says; a paragraph whose
// words were read (a copy's) says how its first line was read.
nsBidi::EReading ReadingOf(const CTextLine& paragraph, const nsRightToLeft::CReadWords& read, std::wstring& placed) {
    for (CTextBase* child : paragraph.m_lstChildren) {
        const CTextLine* inner = AsLine(child);
        if (inner == nullptr || IsTable(child) || inner->m_lstTextWords.empty()) continue;
        const auto done = read.find(inner->m_lstTextWords.front());
        if (done != read.end()) return done->second ? nsBidi::EReading::RightToLeft : nsBidi::EReading::LeftToRight;
        break;
    }
    return nsRightToLeft::ParagraphReading(paragraph, &placed);
}

// A paragraph's lines are read in its direction; where its first line
// fits either, the letters that make most of that line decide.
void ReadParagraph(CTextLine& paragraph, nsRightToLeft::CReadWords& read) {
    std::wstring placed;
    const nsBidi::EReading reading = ReadingOf(paragraph, read, placed);
    const bool rightToLeft = reading == nsBidi::EReading::Either ? nsBidi::ReadsRightToLeft(placed)
                                                                 : reading == nsBidi::EReading::RightToLeft;
    for (CTextBase* child : paragraph.m_lstChildren) {
        CTextLine* inner = AsLine(child);
        if (inner != nullptr && !IsTable(child) && !inner->m_lstTextWords.empty())
            nsRightToLeft::ReadLine(*inner, read, &rightToLeft);
        else
            ReadNode(child, read);
    }
    paragraph.m_bRightToLeft = rightToLeft;
}

// A node with lines reads right to left when more of them do than not.
void ReadNode(CTextBase* node, nsRightToLeft::CReadWords& read) {
    if (node == nullptr) return;
    if (IsTable(node)) {
        if (CLogicTable* table = dynamic_cast<CLogicTable*>(node)) ReadTable(table, read);
        return;
    }
    CTextLine* line = AsLine(node);
    if (line == nullptr) return;
    if (!line->m_lstTextWords.empty()) nsRightToLeft::ReadLine(*line, read);
    if (line->m_lstChildren.empty()) return;
    if (IsParagraph(*line)) {
        ReadParagraph(*line, read);
        return;
    }
    // Lines of a block that no paragraphs were made of: one that fits either
    // direction reads as most of those beside it that tell.
    std::vector<nsBidi::EReading> readings;
    for (CTextBase* child : line->m_lstChildren) {
        const CTextLine* inner = AsLine(child);
        const bool words = inner != nullptr && !IsTable(child) && !inner->m_lstTextWords.empty();
        const std::wstring placed = words ? nsRightToLeft::PlacedText(*inner) : std::wstring();
        readings.push_back(nsBidi::HasRightToLeft(placed) ? nsBidi::LineReading(placed)
                                                          : nsBidi::EReading::LeftToRight);
        if (!nsBidi::HasStrongLetter(placed)) readings.back() = nsBidi::EReading::Either;
    }
    bool prevailing = false;
    const bool agreed = nsRightToLeft::Prevailing(readings, prevailing);
    size_t rightToLeft = 0, others = 0, k = 0;
    for (CTextBase* child : line->m_lstChildren) {
        CTextLine* inner = AsLine(child);
        const bool either = readings[k++] == nsBidi::EReading::Either;
        if (agreed && either && inner != nullptr && inner->m_lstChildren.empty() && !inner->m_lstTextWords.empty())
            nsRightToLeft::ReadLine(*inner, read, &prevailing);
        else
            ReadNode(child, read);
        if (inner == nullptr || IsTable(child)) continue;
        if (inner->m_bRightToLeft)
            ++rightToLeft;
        else
            ++others;
    }
    line->m_bRightToLeft = rightToLeft > others;
}

}  // namespace

void PutRightToLeftInReadingOrder(CTextPage* page) {
    // A cancelled job's page is thrown away.
    if (page == nullptr || StopRequested()) return;
    nsRightToLeft::CReadWords read;
    for (CTextBase* node : page->m_lstTexts) ReadNode(node, read);
    for (CTextBox* box : page->m_vecTextBoxes)
        if (box != nullptr && !box->m_bVerticalWriting) ReadNode(box->m_pText, read);
}
