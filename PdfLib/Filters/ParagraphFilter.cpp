#include "PdfLib/Filters/ParagraphFilter.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <map>
#include <vector>

#include "Common/Bidi.h"
#include "Common/CommonFunction.h"
#include "Common/FixedPitch.h"
#include "Common/Initials.h"
#include "Common/JobStop.h"
#include "Common/RuleBlank.h"
#include "PdfLib/Geometry/LayoutGeometry.h"
#include "PdfLib/Filters/ColumnRunOn.h"
#include "PdfLib/Filters/LineFit.h"
#include "PdfLib/Filters/ParagraphStarts.h"
#include "PdfLib/Filters/RightToLeft.h"
#include "PdfLib/Filters/TextTree.h"

using nsPDFData::CLayout;
using nsPDFData::CLogicTable;
using nsPDFData::CLogicUnitCell;
using nsPDFData::CTextBase;
using nsPDFData::CTextBox;
using nsPDFData::CTextLine;
using nsPDFData::CTextLineCopy;
using nsPDFData::CTextPage;
using nsPDFData::CTextWord;
using namespace nsTextTree;
using namespace nsLineFit;

namespace {

using NodeList = std::list<CTextBase*>;

// Set by ParagraphFilter for the page it formats: one paragraph per line.
bool g_bLinePerSection = false;

// No page is larger than 200 inches at user unit 1; a taller gap can only
// come from a crafted page box and would otherwise make millions of blank
// sections.
constexpr float kMaxGap = 14400;

float RoundDown20(float v) {
    if (!std::isfinite(v)) return 0;
    return std::trunc(v * 20) / 20;
}

// A new section of the same kind as the node being split: copies never
// delete words they share.
CTextLine* NewSection(const CTextLine* like) {
    if (const auto* copy = dynamic_cast<const CTextLineCopy*>(like)) {
        auto* section = new CTextLineCopy(CTextBase::emSection);
        section->m_bOwnWords = copy->m_bOwnWords;
        return section;
    }
    return new CTextLine(CTextBase::emSection);
}

// A line's break was the layout's when the next line's first unit, scaled
// as that line is compressed, would not have fitted after it (CJK text sets
// no blank after a line: it breaks between characters) within the widest
// line of the paragraph so far, by more than the producer's rounding.
constexpr FitRule kLayoutBreakRule{LeadWidth::UnitOfMeasured, BlankBefore::NoneAfterCjk, -kPositionRounding};
// The same for right-to-left lines, but the next word's width at most its
// box: the stand-in font measures the letters as placed, neither joined nor
// in the page font's shapes, and its digits are wider than the page's.
constexpr FitRule kRightToLeftBreakRule{LeadWidth::MeasuredWithinBox, BlankBefore::NoneAfterCjk, -kPositionRounding};
// Lines of one paragraph after its first stand at one left (one right in
// right-to-left text), within this many points (a justified paragraph's
// lines start at one edge; two points leave room for a first letter's side
// bearing at a larger size).
constexpr float kParagraphLeft = 2.0f;
// A centred line stands as far from both edges of its column but for the
// producer's rounding and its end letters' side bearings; a line set
// against one edge stands further off the other by more than these points.
constexpr float kOffCentre = 6.0f;

// A line, or a paragraph of lines, of right-to-left text: it starts on the
// right and ends on the left. Its words are still as the page places them,
// left to right; they are put in reading order after the layout.
bool EndsOnTheLeft(const CTextLine& node) {
    if (!node.m_lstTextWords.empty()) return nsBidi::ReadsRightToLeft(nsRightToLeft::PlacedText(node));
    std::wstring placed;
    const nsBidi::EReading reading = nsRightToLeft::ParagraphReading(node, &placed);
    return reading == nsBidi::EReading::Either ? nsBidi::ReadsRightToLeft(placed)
                                               : reading == nsBidi::EReading::RightToLeft;
}

// The edge of its column (its text from left to right) a paragraph's last
// line is set against: the one its lines start from, the other being where
// its last line ends short. A line with a tab in it (an entry and its page
// number, a leader) fills the room between its stops and tells neither.
void MarkSetAgainst(CTextLine& section, float left, float right) {
    const CTextLine* last = nullptr;
    for (CTextBase* child : section.m_lstChildren)
        if (const CTextLine* line = AsLine(child)) last = line;
    if (last == nullptr) return;
    section.m_setAgainst = nsBidi::ESetAgainst::Neither;
    for (const CTextBase* node : last->m_lstTextWords) {
        const auto* word = dynamic_cast<const CTextWord*>(node);
        if (word != nullptr && word->m_spaceCount < 0) return;
    }
    const float before = Left(last) - left, after = right - Right(last);
    section.m_setAgainst = before - after > kOffCentre   ? nsBidi::ESetAgainst::Right
                           : after - before > kOffCentre ? nsBidi::ESetAgainst::Left
                                                         : nsBidi::ESetAgainst::Neither;
}

// The word a line is read from and the one it ends with: its leftmost and
// its rightmost, the other way round in right-to-left text.
CTextWord* ReadFirst(const CTextLine* line) { return EndsOnTheLeft(*line) ? LastWord(line) : FirstWord(line); }
CTextWord* ReadLast(const CTextLine* line) { return EndsOnTheLeft(*line) ? FirstWord(line) : LastWord(line); }

// The character a word is read from: a right-to-left word's placed text
// is read from its end.
wchar_t FirstRead(const CTextWord& word) {
    if (word.m_text.empty()) return 0;
    return nsBidi::HasRightToLeft(word.m_text) ? word.m_text.back() : word.m_text.front();
}

float SpaceWidthOf(CTextWord* w, GetStringWidthFunc measure) { return BlankAfter(*w, BlankBefore::NoneAfterCjk, measure); }

// A line whose box is much flatter than its text (a rendering artefact of
// some producers) gets the text's height, or what room there is below it.
void RepairFlatLine(std::vector<CTextLine*>& lines, size_t index, float followTop, GetStringWidthFunc measure) {
    CTextLine* line = lines[index];
    float h = getLineHeight(*line, measure);
    if (!(Height(line) < 0.4f * h)) return;
    float height = h;
    // Nothing below the last line (followTop -1): there is room for the
    // whole text height, never a negative one.
    if (index + 1 < lines.size() || followTop >= 0) {
        float below = index + 1 < lines.size() ? Top(lines[index + 1]) : followTop;
        float room = below - Top(line);
        if (!(room > h)) height = room - 1;
    }
    line->m_layout.siz.sy = height;
    if (CTextWord* w = FirstWord(line)) w->m_layout.siz.sy = line->m_layout.siz.sy;
}

// The end (inclusive) of the paragraph that starts at line i, from gaps,
// heights, indents, fonts and leading characters.
size_t ScanParagraph(std::vector<CTextLine*>& lines, size_t i, float followTop, const HangingIndent& hang,
                     const std::vector<bool>& listing, GetStringWidthFunc measure, const CParagraphPage& page) {
    CTextLine* first = lines[i];
    size_t end = i;
    if (IsTable(first)) return end;
    // A line of a listing is a paragraph of its own: copied, it is the code.
    if (listing[i]) return end;
    double ratio0 = Ratio(Height(first), getLineHeight(*first, measure));
    CTextLine* prev = first;
    float refGap = 0;
    for (size_t j = i + 1; j < lines.size(); ++j) {
        CTextLine* q = lines[j];
        if (IsTable(q) || listing[j]) break;
        RepairFlatLine(lines, j, followTop, measure);
        float gap = Top(q) - Bottom(prev);
        float hq = Height(q), hp = Height(prev);
        float small = std::min(hq, hp);
        if (std::fabs(hq - hp) < 0.1f * hq) {
            if (gap > 1.1f * small) break;
        } else if (std::fabs(gap) > 0.3f * small) {
            break;
        }
        if (followTop > 0) {
            float below;
            if (j + 1 < lines.size()) {
                below = Top(lines[j + 1]) - Bottom(q);
            } else {
                below = followTop - Bottom(q);
                if (below > gap) below = gap + 0.1f;
            }
            if (gap > below && std::fabs(std::fabs(gap) - std::fabs(below)) > 1 && gap > 1.1f * below) break;
        }
        if (prev == first) {
            refGap = std::fabs(gap);
        } else if (!(EndsOnTheLeft(*q) ? AtSameEdge(Right(prev), Right(q), kParagraphLeft)
                                       : AtSameEdge(Left(prev), Left(q), kParagraphLeft)) ||
                   (std::fabs(gap) > 0.3f * small && std::fabs(std::fabs(gap) - refGap) > 0.3f * refGap)) {
            break;
        }
        // A hanging indent tells an item's lines from the next item's,
        // whatever their faces or the words they start with.
        const HangPlace place = PlaceInHangingBlock(hang, *prev, *q, measure);
        if (place == HangPlace::Begins) break;
        if (place == HangPlace::Continues) {
            end = j;
            prev = q;
            continue;
        }
        // A blank to sign on ends its entry of a form, however far it runs.
        if (const CTextWord* tail = ReadLast(prev); tail != nullptr && IsRuleBlank(*tail)) break;
        if (!SameFace(ReadFirst(q), ReadLast(prev)) || !SameTracking(ReadFirst(q), ReadLast(prev))) break;
        if (std::fabs(ratio0 - Ratio(Height(q), getLineHeight(*q, measure))) > 0.3) break;
        CTextWord* lead = ReadFirst(q);
        if (lead != nullptr && IsParagraphSign(FirstRead(*lead))) break;
        if (StartsWithListMarker(*q) || ContinuesLineNumbers(*prev, *q) ||
            StartsItemAfterShortLine(lines, *prev, *q, measure, page) ||
            BeginsCjkParagraph(lines, *first, *prev, *q, page) ||
            (prev == first &&
             (BeginsAtFirstLineIndent(lines, j, measure, page) || BeginsAtSharedIndent(lines, j, measure, page))))
            break;
        end = j;
        prev = q;
    }
    return end;
}

// Narrows a paragraph where a line's first word would have fit on the line
// before it (the line break was not the layout's), and at tabs. Right-to-left
// lines are read from their right: their first word is the rightmost, and
// they end towards leftLimit; the same measures are taken mirrored.
size_t RefineParagraph(std::vector<CTextLine*>& lines, size_t i, size_t end, float leftLimit, float rightLimit,
                       const HangingIndent& hang, CompressedFontList& fonts, GetStringWidthFunc measure) {
    if (IsTable(lines[i])) return end;
    bool tab = false;
    preCalculateLineCompress(*lines[i], tab, 0, fonts, measure);
    if (tab && !TabOnlyAfterListMarker(*lines[i])) return i;
    const bool mirrored = EndsOnTheLeft(*lines[i]);
    auto lineStart = [mirrored](const CTextLine* line) { return mirrored ? LastWord(line) : FirstWord(line); };
    auto lineEnd = [mirrored](const CTextLine* line) { return mirrored ? FirstWord(line) : LastWord(line); };
    // How far along the line a word ends, in the direction it is read.
    auto along = [mirrored](const CTextWord* word) { return mirrored ? -Left(word) : Right(word); };
    const float limit = mirrored ? -leftLimit : rightLimit;
    const FitRule& rule = mirrored ? kRightToLeftBreakRule : kLayoutBreakRule;
    float best = 10000, widest = mirrored ? -std::numeric_limits<float>::max() : 0;
    for (size_t k = i; k < end; ++k) {
        CTextLine* p = lines[k];
        CTextLine* n = lines[k + 1];
        CTextWord* pLast = lineEnd(p);
        CTextWord* nFirst = lineStart(n);
        CTextWord* nLast = lineEnd(n);
        if (pLast == nullptr || nFirst == nullptr) return k;
        if ((!pLast->m_text.empty() && pLast->m_text.back() == 0x201C) ||
            (!nFirst->m_text.empty() && nFirst->m_text.front() == 0x2026))
            return k;
        // At a hanging indent, "Ted-Larry" or "diss.," opening a line is
        // the item's text.
        if (nFirst->m_text.size() >= 2 && !StandsAtHang(hang, *n)) {
            for (size_t c = 0; c + 1 < nFirst->m_text.size(); ++c) {
                if (IsParagraphSign(nFirst->m_text[c])) {
                    end = k;
                    break;
                }
            }
        }
        float s = BlankAfter(*pLast, rule.blank, measure);
        float w = LeadWidthOf(*nFirst, rule.lead, measure);
        bool nTab = false;
        float r = preCalculateLineCompress(*n, nTab, 0, fonts, measure);
        float e = along(pLast);
        s = std::min(s, limit - e);
        float fit = NextWordEnd(e, s, r * w);
        if (fit < best) {
            best = fit;
            if (EndsBefore(fit, widest, rule.slack)) return k;
        }
        // The widest line is where its text ends, without the blank after
        // it: a word that would have overshot it by a blank did not fit.
        if (k == i) widest = e;
        float e2 = along(nLast);
        if (e2 > widest) {
            if (EndsBefore(best, e2, rule.slack)) return k;
            widest = e2;
        }
        if (nTab && !TabOnlyAfterListMarker(*n)) return k + 1;
    }
    return end;
}

void AddTabOffset(CTextLine* section, float offset) {
    for (CTextBase* c : section->m_lstChildren) {
        CTextLine* line = AsLine(c);
        if (line == nullptr) continue;
        for (CTextBase* b : line->m_lstTextWords) {
            CTextWord* w = AsWord(b);
            if (w != nullptr && w->m_spaceCount < 0) w->m_tabPos += offset;
        }
    }
}

// How far apart a paragraph's lines stand: from baseline to baseline where
// every line has one (the boxes of lines set tighter than their font are cut
// where they overlap, each by its own amount), else the room they take,
// line by line.
float LinePitch(const std::vector<CTextLine*>& lines, float room) {
    const size_t n = lines.size();
    float first = 0, last = 0;
    if (n >= 2 && nsPDFData::LineBaseline(*lines.front(), &first) && nsPDFData::LineBaseline(*lines.back(), &last)) {
        bool all = true;
        float previous = first;
        for (size_t k = 1; k < n && all; ++k) {
            float b = 0;
            all = nsPDFData::LineBaseline(*lines[k], &b) && b > previous;
            previous = b;
        }
        if (all) return (last - first) / static_cast<float>(n - 1);
    }
    return room / static_cast<float>(n);
}

void CompressSectionLines(CTextLine* section, float origin, CompressedFontList& fonts, GetStringWidthFunc measure) {
    size_t count = section->m_lstChildren.size(), k = 0;
    for (CTextBase* c : section->m_lstChildren) {
        ++k;
        CTextLine* line = AsLine(c);
        if (line == nullptr || IsTable(line)) continue;
        // A paragraph that runs on into the next column, or below an
        // initial, ends no line here.
        const bool runsOn = section->m_bRunsOn || section->Marks().m_pInitialBox != nullptr;
        calcLineCompress(Right(line), *line, k == count && !runsOn, fonts, origin, measure);
        calcBlankScales(*line, measure);
    }
}

// A heading's type stands out from the text it heads by at least this
// factor in size: a step of the usual scale of sizes (10 to 12 pt).
constexpr float kHeadingSizeStep = 1.2f;

// The type most of a section's characters are set in: its size, and whether
// it is bold; no size for a section without words.
struct SectionType {
    float size = 0;
    bool bold = false;
};

SectionType TypeOf(const CTextLine& section) {
    std::map<float, size_t> sizes;
    size_t bold = 0, all = 0;
    for (const CTextBase* node : section.m_lstChildren) {
        const auto* line = dynamic_cast<const CTextLine*>(node);
        if (line == nullptr) continue;
        for (const CTextBase* w : line->m_lstTextWords) {
            const auto* word = dynamic_cast<const CTextWord*>(w);
            if (word == nullptr) continue;
            sizes[word->m_font.m_size] += word->m_text.size();
            all += word->m_text.size();
            if (word->m_font.m_bBold) bold += word->m_text.size();
        }
    }
    SectionType type;
    size_t most = 0;
    for (const auto& entry : sizes)
        if (entry.second > most) type.size = entry.first, most = entry.second;
    type.bold = all > 0 && 2 * bold > all;
    return type;
}

bool HoldsTable(const CTextLine& section) {
    return section.m_lstChildren.size() == 1 && IsTable(section.m_lstChildren.front());
}

}  // namespace

bool HeadsBlock(const CTextLine& section, const CTextLine& next) {
    if (section.m_bBlank || next.m_bBlank || section.m_lstChildren.size() != 1 || HoldsTable(section)) return false;
    // A paragraph that runs on into the next column or page heads nothing.
    if (section.m_bRunsOn || section.m_bRunsOnPage) return false;
    const SectionType heading = TypeOf(section);
    if (!(heading.size > 0)) return false;
    if (HoldsTable(next)) return heading.bold;
    const SectionType text = TypeOf(next);
    if (!(text.size > 0)) return false;
    return (heading.bold && !text.bold && !(heading.size < text.size)) || heading.size >= kHeadingSizeStep * text.size;
}

void MarkHeadings(NodeList& flows) {
    for (CTextBase* f : flows) {
        CTextLine* flow = AsLine(f);
        if (flow == nullptr || flow->m_type != CTextBase::emFlow || flow->m_bBlank) continue;
        for (CTextBase* b : flow->m_lstChildren) {
            CTextLine* block = AsLine(b);
            if (block == nullptr) continue;
            std::vector<CTextLine*> sections;
            for (CTextBase* s : block->m_lstChildren)
                if (CTextLine* section = AsLine(s)) sections.push_back(section);
            for (size_t k = 0; k < sections.size(); ++k) {
                // A heading stands apart from the text above it: first in
                // its column or below blank room; a paragraph's last line
                // over small print is none.
                if (k > 0 && !sections[k - 1]->m_bBlank) continue;
                size_t next = k + 1;
                while (next < sections.size() && sections[next]->m_bBlank) ++next;
                if (next == sections.size() || !HeadsBlock(*sections[k], *sections[next])) continue;
                for (size_t held = k; held < next; ++held) sections[held]->m_bKeepNext = true;
            }
        }
    }
}

float getLineHeight(const CTextLine& line, GetStringWidthFunc measure) {
    if (IsTable(&line)) return Height(&line);
    if (line.m_lstTextWords.empty()) return -1;
    float h = 0;
    for (CTextBase* w : line.m_lstTextWords) {
        float width = 0, height = 0;
        CalculateWordSize(w, width, height, measure);
        h = std::max(h, height);
    }
    return h;
}

float getLineMaxFontSize(const CTextLine& line) {
    float size = -1;
    for (CTextBase* b : line.m_lstTextWords) {
        if (const CTextWord* w = AsWord(b)) size = std::max(size, w->m_font.m_size);
    }
    return size;
}

float valueForTipOffset(float& value) {
    float rounded = RoundDown20(value);
    float cut = value - rounded;
    value = rounded;
    return cut;
}

float writeBlackSection(CTextLine* node, float gap, NodeList& list, NodeList::iterator position) {
    gap = std::min(gap, kMaxGap);
    auto blank = [&](float height) {
        CTextLine* section = NewSection(node);
        section->m_bBlank = true;
        section->m_lineMode = nsPDFData::lmExact;
        section->m_lineSpacing = height;
        list.insert(position, section);
    };
    while (gap >= 20) {
        blank(10);
        gap -= 10;
    }
    float last = RoundDown20(gap);
    blank(last);
    return gap - last;
}

void linesToSection(CTextLine* block, float rightLimit, float followTop, CompressedFontList& fonts,
                    GetStringWidthFunc measure, const CParagraphPage& page, float leftLimit) {
    std::vector<CTextLine*> lines;
    for (CTextBase* c : block->m_lstChildren) {
        if (CTextLine* line = AsLine(c)) {
            lines.push_back(line);
        } else {
            delete c;  // nothing but lines and tables lives in a block
        }
    }
    block->m_lstChildren.clear();
    markJustifiedGaps(lines, measure);
    const HangingIndent hang = FindHangingIndent(lines, measure, page);
    const std::vector<bool> listing = nsFixedPitch::ListingLines({lines.begin(), lines.end()});
    size_t i = 0;
    while (i < lines.size()) {
        size_t end = i;
        if (StopRequested()) {
            // The job is cancelled: what is left is held, not laid out.
            CTextLine* rest = NewSection(block);
            rest->m_lstChildren.insert(rest->m_lstChildren.end(), lines.begin() + static_cast<long>(i), lines.end());
            block->m_lstChildren.push_back(rest);
            return;
        }
        if (!g_bLinePerSection) {
            RepairFlatLine(lines, i, followTop, measure);
            end = ScanParagraph(lines, i, followTop, hang, listing, measure, page);
        }
        // Also for a line alone: it gives the line's spaces and tabs.
        end = RefineParagraph(lines, i, end, leftLimit, rightLimit, hang, fonts, measure);
        CTextLine* section = NewSection(block);
        for (size_t k = i; k <= end; ++k) section->m_lstChildren.push_back(lines[k]);
        CombineSubRect(section);
        block->m_lstChildren.push_back(section);
        i = end + 1;
    }
}

float calculateSectionFormat(CTextLine* section, NodeList& list, NodeList::iterator position, float origin,
                             float prevBottom, float rightLimit, float nextTop, float& outRight, float& outBottom,
                             float pageHeight, CompressedFontList& fonts, GetStringWidthFunc measure,
                             const CParagraphPage& page) {
    outRight = outBottom = 0;
    std::vector<CTextLine*> lines;
    for (CTextBase* c : section->m_lstChildren) {
        if (CTextLine* line = AsLine(c)) lines.push_back(line);
    }
    if (lines.empty()) {
        outRight = origin;
        outBottom = prevBottom;
        return outBottom;
    }
    CTextLine* first = lines.front();
    const float heightBefore = Height(first);
    float gap = Top(first) - prevBottom;
    float shift;
    if (gap > 4) {
        shift = writeBlackSection(section, gap, list, position);
    } else if (gap < 0) {
        section->m_layout.pos.y += -gap;
        section->m_layout.siz.sy -= -gap;
        shift = gap;
    } else {
        section->m_spaceBefore = RoundDown20(gap);
        shift = gap - section->m_spaceBefore;
    }
    first->m_layout.pos.y -= shift;
    first->m_layout.siz.sy += shift;

    const size_t n = lines.size();
    float averageGap = 0;
    if (n >= 2) {
        for (size_t k = 1; k < n; ++k) averageGap += Top(lines[k]) - Bottom(lines[k - 1]);
        averageGap /= static_cast<float>(n - 1);
    }
    float extent = Bottom(lines.back()) - Top(first) + averageGap;
    // What follows trims the paragraph's last gap only when it starts below
    // the paragraph's top. Something that starts beside or above it (the
    // other column of a two-column page, a watermark) gave negative heights,
    // which break the page in every reader.
    float room = nextTop > Top(first) ? std::min(nextTop - Top(first), extent) : extent;

    if (n == 1) {
        if (IsTable(first)) {
            first->m_layout.siz.sy = heightBefore;
            section->m_lineMode = nsPDFData::lmExact;
            section->m_lineSpacing = Height(first) + shift;
            outBottom = calculateTableFormat(static_cast<CLogicTable*>(first), fonts, measure, page);
        } else {
            float h = getLineHeight(*first, measure);
            if (pageHeight > 0 && Bottom(first) > pageHeight - 1) first->m_layout.siz.sy = pageHeight - 1 - Top(first);
            float b = Height(first);
            if (std::fabs(b - h) < 0.1f) {
                section->m_lineMode = nsPDFData::lmSingle;
                section->m_lineSpacing = 12;
                outBottom = Top(first) + h;
            } else if (h > 0 && b < 0.8f * h) {
                // A box lower than its font's own line keeps single spacing:
                // a multiple below one prints the lines of this paragraph over
                // each other as soon as it wraps in the substitute font.
                section->m_lineMode = nsPDFData::lmSingle;
                section->m_lineSpacing = 12;
                outBottom = Top(first) + h;
            } else {
                section->m_lineSpacing = RoundDown20(room);
                section->m_lineMode = nsPDFData::lmExact;
                outBottom = Top(first) + section->m_lineSpacing;
            }
        }
        section->m_leftIndent = Left(first) - origin;
        outRight = Right(first);
        if (outRight > rightLimit) {
            outRight = rightLimit;
            first->m_layout.siz.sx = rightLimit - Left(first);
        }
        section->m_rightIndent = rightLimit - outRight;
        return outBottom;
    }

    float sum = 0;
    float leftmost = rightLimit;
    std::vector<float> heights;
    for (CTextLine* line : lines) {
        float h = getLineHeight(*line, measure);
        heights.push_back(h);
        sum += h;
        leftmost = std::min(leftmost, Left(line));
    }
    if (pageHeight > 0 && Top(first) + room > pageHeight - 1) room = pageHeight - 1 - Top(first);
    if (room - sum > 0 && room - sum < 0.1f * n) {
        section->m_lineMode = nsPDFData::lmSingle;
        section->m_lineSpacing = 12;
        outBottom = Top(first) + sum;
    } else {
        // Without measured heights the lines keep single spacing.
        float factor = sum > 0 ? std::trunc(240 * room / sum) / 240 : 1;
        if (!std::isfinite(factor)) factor = 1;
        const float pitch = RoundDown20(LinePitch(lines, room));
        if (factor < 1 && pitch > 0 && pitch < sum / static_cast<float>(n)) {
            // Baselines closer than the font's own line (display type set
            // tight): a multiple of the line height is one of the stand-in's
            // height, whose lines would print over each other; the PDF's own
            // distance, exactly, keeps them where it has them.
            section->m_lineMode = nsPDFData::lmExact;
            section->m_lineSpacing = pitch;
            outBottom = Top(first) + pitch * static_cast<float>(n);
        } else {
            section->m_lineMode = nsPDFData::lmMultiple;
            section->m_lineSpacing = 12 * factor;
            float bottom = 0;
            for (float h : heights) bottom += h * factor;
            outBottom = Top(first) + bottom;
        }
    }
    if (EndsOnTheLeft(*section)) {
        // Right-to-left lines start at the right, where the first-line
        // indent is measured, and the blank after a line's end stands on
        // its left.
        for (size_t k = 0; k < n; ++k) {
            CTextLine* line = lines[k];
            if (k + 1 < n) {
                if (CTextWord* end = FirstWord(line)) {
                    const float blank = std::min(SpaceWidthOf(end, measure), std::max(0.0f, Left(line) - origin));
                    line->m_layout.pos.x -= blank;
                    line->m_layout.siz.sx += blank;
                }
            }
            if (Right(line) > rightLimit) line->m_layout.siz.sx = rightLimit - Left(line);
            outRight = k == 0 ? Right(line) : std::max(outRight, Right(line));
            leftmost = std::min(leftmost, Left(line));
        }
        section->m_leftIndent = leftmost - origin;
        section->m_firstIndent = Right(lines[1]) - Right(lines[0]);
        section->m_rightIndent = rightLimit - outRight;
        if (section->m_firstIndent < 0) section->m_rightIndent += -section->m_firstIndent;
        return outBottom;
    }
    section->m_leftIndent = leftmost - origin;
    for (size_t k = 0; k < n; ++k) {
        CTextLine* line = lines[k];
        if (k + 1 < n) {
            if (CTextWord* last = LastWord(line)) line->m_layout.siz.sx += SpaceWidthOf(last, measure);
        }
        if (Right(line) > rightLimit) line->m_layout.siz.sx = rightLimit - Left(line);
        outRight = k == 0 ? Right(line) : std::max(outRight, Right(line));
    }
    section->m_firstIndent = Left(lines[0]) - Left(lines[1]);
    if (section->m_firstIndent < 0) section->m_leftIndent += -section->m_firstIndent;
    section->m_rightIndent = rightLimit - outRight;
    return outBottom;
}

float calculateTableFormat(CLogicTable* table, CompressedFontList& fonts, GetStringWidthFunc measure,
                           const CParagraphPage& page) {
    const int rows = static_cast<int>(table->m_vecRowPos.size());
    const int cols = static_cast<int>(table->m_vecColPos.size());
    for (CLogicUnitCell* cell : table->m_vecCells) {
        if (cell == nullptr || cell->m_pContent == nullptr) continue;
        CTextLine* content = AsLine(cell->m_pContent);
        if (content == nullptr) continue;
        // A cell outside the grid has no box to lay its text out in.
        if (cell->m_firstCol < 1 || cell->m_firstRow < 1 || cell->m_lastCol >= cols || cell->m_lastRow >= rows ||
            cell->m_lastCol < cell->m_firstCol - 1 || cell->m_lastRow < cell->m_firstRow - 1)
            continue;
        float left = table->m_vecColPos[cell->m_firstCol - 1] + cell->m_border.m_width[0];
        float top = table->m_vecRowPos[cell->m_firstRow - 1] + cell->m_border.m_width[2];
        float right = table->m_vecColPos[cell->m_lastCol];
        float bottom = table->m_vecRowPos[cell->m_lastRow];
        linesToSection(content, Right(content), bottom, fonts, measure, page, Left(content));
        float previous = top;
        NodeList& sections = content->m_lstChildren;
        for (auto it = sections.begin(); it != sections.end(); ++it) {
            CTextLine* section = AsLine(*it);
            if (section == nullptr || section->m_bBlank) continue;
            auto next = std::next(it);
            float followTop = next == sections.end() ? bottom : Top(*next);
            float outRight = 0, outBottom = 0;
            MarkSetAgainst(*section, left, right);
            calculateSectionFormat(section, sections, it, left, previous, right, followTop, outRight, outBottom, -1,
                                   fonts, measure, page);
            previous = outBottom;
            // A one-line paragraph needs no right limit to break where the
            // source breaks. In a cell the limit leaves the line no room
            // beside the right border, so its last word wrapped, and rows of
            // exact height hide the wrapped line.
            if (section->m_lstChildren.size() == 1 && !EndsOnTheLeft(*section)) section->m_rightIndent = 0;
            if (section->m_leftIndent > 0) AddTabOffset(section, section->m_leftIndent);
        }
        for (CTextBase* s : sections) {
            CTextLine* section = AsLine(s);
            if (section != nullptr) CompressSectionLines(section, Left(section), fonts, measure);
        }
    }
    return Bottom(table);
}

void calculateTextboxFormat(CTextBox* box, CompressedFontList& fonts, GetStringWidthFunc measure,
                            const CParagraphPage& page) {
    CTextLine* text = AsLine(box->m_pText);
    if (text == nullptr) return;
    auto* section = new CTextLine(CTextBase::emSection);
    section->m_lstChildren.push_back(text);
    section->m_layout = text->m_layout;
    auto* block = new CTextLine(CTextBase::emBlock);
    block->m_lstChildren.push_back(section);
    block->m_layout = text->m_layout;
    box->m_pText = block;
    if (IsTable(text)) {
        section->m_lineMode = nsPDFData::lmExact;
        section->m_lineSpacing = Height(text);
        calculateTableFormat(static_cast<CLogicTable*>(text), fonts, measure, page);
        return;
    }
    float h = getLineHeight(*text, measure);
    float angle = 0;
    getMatrixRotateValue(box->m_matrix, angle);
    float a = 360 - std::trunc(angle * 360 / 6.2831855f);
    int direction = 0;
    if (std::fabs(a - 90) <= 1) {
        direction = 90;
    } else if (std::fabs(a - 270) <= 1 || box->m_bVerticalWriting) {
        // Vertical writing runs down the page as text turned to read
        // downward does.
        direction = 270;
    }
    float extent = (direction == 90 || direction == 270) ? Width(text) : Height(text);
    if (extent - h < 0.1f || !(h > 0)) {
        section->m_lineMode = nsPDFData::lmSingle;
        section->m_lineSpacing = 12;
    } else {
        section->m_lineMode = nsPDFData::lmMultiple;
        section->m_lineSpacing = extent / h * 12;
    }
    calcTextboxCompress(*text, direction, measure);
    calcBlankScales(*text, measure);
}

void ParagraphFilter(CTextPage* page, bool useCompress, bool linePerSection) {
    // A cancelled job's page is thrown away: it takes no paragraphs.
    if (StopRequested()) return;
    g_bUseCompress = useCompress;
    g_bLinePerSection = linePerSection;
    // The page's state for the paragraph building, handed down to every step.
    CParagraphPage context;
    context.initials = InitialsOf(*page);
    std::vector<const CTextBox*> initialBoxes;
    for (const CTextBox* box : page->m_vecTextBoxes)
        if (box != nullptr && InitialOf(*box) != nullptr) initialBoxes.push_back(box);
    CompressedFontList fonts;
    GetStringWidthFunc measure = page->m_pGetStringWidth;
    const float pageWidth = page->m_layout.siz.sx;
    const float pageHeight = page->m_layout.siz.sy;
    NodeList& flows = page->m_lstTexts;
    float prevBottom = 0;
    for (auto fit = flows.begin(); fit != flows.end(); ++fit) {
        CTextLine* flow = AsLine(*fit);
        if (flow == nullptr || flow->m_type != CTextBase::emFlow) continue;
        float startBottom = prevBottom;
        float gap = Top(flow) - prevBottom;
        if (gap > 4) startBottom = Top(flow) - writeBlackSection(flow, gap, flows, fit);
        auto nextIt = std::next(fit);
        float nextTop = nextIt == flows.end() ? pageHeight : Top(*nextIt);
        float nextFlowTop = nextIt == flows.end() ? -1 : nextTop;
        float flowRight = 0;
        NodeList& blocks = flow->m_lstChildren;
        const bool severalBlocks = blocks.size() >= 2;
        for (auto bit = blocks.begin(); bit != blocks.end(); ++bit) {
            CTextLine* block = AsLine(*bit);
            if (block == nullptr) continue;
            const bool firstBlock = bit == blocks.begin();
            auto nextBlock = std::next(bit);
            const bool lastBlock = nextBlock == blocks.end();
            float origin = firstBlock ? 0 : Left(block);
            float rightLimit = lastBlock ? pageWidth : Left(*nextBlock);
            const float leftLimit = firstBlock ? 0 : Right(*std::prev(bit));
            linesToSection(block, rightLimit, nextFlowTop, fonts, measure, context, leftLimit);
            float previous = startBottom, widest = origin, lowest = startBottom;
            NodeList& sections = block->m_lstChildren;
            for (CTextBase* s : sections)
                if (CTextLine* section = AsLine(s)) MarkSetAgainst(*section, Left(block), Right(block));
            nsRightToLeft::SideFromNeighbours(*block);
            for (auto sit = sections.begin(); sit != sections.end(); ++sit) {
                CTextLine* section = AsLine(*sit);
                if (section == nullptr || section->m_bBlank) continue;
                auto nextSection = std::next(sit);
                float followTop = nextSection == sections.end() ? nextTop : Top(*nextSection);
                float outRight = 0, outBottom = 0;
                calculateSectionFormat(section, sections, sit, origin, previous, rightLimit, followTop, outRight,
                                       outBottom, pageHeight, fonts, measure, context);
                previous = outBottom;
                widest = std::max(widest, outRight);
                lowest = std::max(lowest, outBottom);
            }
            if (!g_bLinePerSection) MarkInitialRunOns(block, initialBoxes, severalBlocks && !firstBlock, measure);
            float shift = lastBlock ? 0 : rightLimit - widest;
            for (CTextBase* s : sections) {
                CTextLine* section = AsLine(s);
                if (section == nullptr) continue;
                if (severalBlocks) {
                    section->m_rightIndent -= shift;
                } else if (section->m_rightIndent < 0) {
                    section->m_rightIndent = 0;
                }
                if (section->m_lstChildren.size() == 1 && !EndsOnTheLeft(*section)) section->m_rightIndent = 0;
            }
            block->m_layout.pos.x = origin;
            block->m_layout.siz.sx = (lastBlock ? pageWidth : widest) - origin;
            block->m_layout.siz.sy = lowest - Top(block);
            flowRight = std::max(flowRight, widest);
            prevBottom = std::max(prevBottom, lowest);
        }
        if (severalBlocks && !g_bLinePerSection) MarkColumnRunOns(flow, measure);
        flow->m_layout.siz.sx = flowRight - Left(flow);
        flow->m_layout.siz.sy = prevBottom - Top(flow);
    }
    if (!g_bLinePerSection) MarkPageRunOns(page);
    if (!g_bLinePerSection) FitPageColumnsToText(flows);
    if (!g_bLinePerSection) MarkHeadings(flows);
    for (CTextBase* f : flows) {
        CTextLine* flow = AsLine(f);
        if (flow == nullptr || flow->m_type != CTextBase::emFlow) continue;
        for (CTextBase* b : flow->m_lstChildren) {
            CTextLine* block = AsLine(b);
            if (block == nullptr) continue;
            for (CTextBase* s : block->m_lstChildren) {
                CTextLine* section = AsLine(s);
                if (section != nullptr) CompressSectionLines(section, Left(block), fonts, measure);
            }
        }
    }
    for (CTextBox* box : page->m_vecTextBoxes) calculateTextboxFormat(box, fonts, measure, context);
}
