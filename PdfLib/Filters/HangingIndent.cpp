#include "PdfLib/Filters/HangingIndent.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "PdfLib/Filters/LineFit.h"
#include "PdfLib/Filters/ListMarkers.h"
#include "PdfLib/Filters/ParagraphStarts.h"
#include "PdfLib/Filters/TextTree.h"

using nsPDFData::CTextLine;
using nsPDFData::CTextWord;
using namespace nsTextTree;
using namespace nsLineFit;

namespace {

// A hanging indent shows in four lines at least: three items' first lines
// running on onto the hang, and one more.
constexpr size_t kLeastLines = 4;
constexpr int kLeastRuns = 3;
// Such runs outnumber the lines that say otherwise three to one.
constexpr int kRunsPerAgainst = 3;
// Where full lines end: nine tenths of the lines end there or before, so a
// line set out into the margin does not move it.
constexpr size_t kFullRightShare = 9;
// A hang is half an em to six ems in from the items' first lines.
constexpr float kLeastHangEm = 0.5f;
constexpr float kMostHangEm = 6.0f;
// Lines of one block pair up when their sizes differ by less than a tenth.
constexpr float kSameSizeShare = 0.1f;
// A list at the hang sets its marker off by half an em or more (less a
// little for the rounding of the positions); a blank is a third of one.
constexpr float kHangMarkerGapEm = 0.45f;
// An item's lines follow at its own pitch within this share of an em.
constexpr float kSamePitchEm = 0.15f;

// q's first word would not have fitted on prev within right: prev is full.
bool FullBefore(const CTextLine& prev, const CTextLine& q, float right, GetStringWidthFunc measure) {
    CTextWord* end = LastWord(&prev);
    CTextWord* lead = FirstWord(&q);
    if (end == nullptr || lead == nullptr) return true;
    return !NextWordFits(Right(&prev), *end, *lead, right, kShortLineRule, measure);
}

bool Pairable(const CTextLine* a, const CTextLine* b) {
    return !IsTable(a) && !IsTable(b) && !a->m_lstTextWords.empty() && !b->m_lstTextWords.empty() &&
           Top(b) > Top(a) && std::fabs(TextSizeOf(*a) - TextSizeOf(*b)) < kSameSizeShare * TextSizeOf(*a);
}

float Median(std::vector<float> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

HangingIndent FindHangingIndent(const std::vector<CTextLine*>& lines, GetStringWidthFunc measure,
                                const CParagraphPage& page) {
    HangingIndent out;
    if (lines.size() < kLeastLines) return out;
    const float outer = BlockLeftBesideInitials(lines, page);
    // Where full lines end: a line that overshoots the measure (a long word
    // or address set out into the margin) does not say where the others end.
    std::vector<float> rights;
    for (const CTextLine* l : lines)
        if (!IsTable(l) && !l->m_lstTextWords.empty()) rights.push_back(Right(l));
    if (rights.size() < kLeastLines) return out;
    std::sort(rights.begin(), rights.end());
    const float right = rights[(rights.size() - 1) * kFullRightShare / 10];
    // The hang: the indent most lines after an outer line take.
    std::vector<float> indents;
    for (size_t k = 0; k + 1 < lines.size(); ++k) {
        const CTextLine* a = lines[k];
        const CTextLine* b = lines[k + 1];
        if (!Pairable(a, b) || !AtSameEdge(*a, outer)) continue;
        const float d = Left(b) - outer;
        if (d >= kLeastHangEm * TextSizeOf(*a) && d <= kMostHangEm * TextSizeOf(*a)) indents.push_back(d);
    }
    if (indents.size() < static_cast<size_t>(kLeastRuns)) return out;
    const float hang = outer + Median(indents);
    int runs = 0, against = 0;
    std::vector<float> pitches;
    for (size_t k = 0; k + 1 < lines.size(); ++k) {
        const CTextLine* a = lines[k];
        const CTextLine* b = lines[k + 1];
        if (!Pairable(a, b) || !AtSameEdge(*a, outer)) continue;
        const bool full = FullBefore(*a, *b, right, measure);
        if (AtSameEdge(*b, hang)) {
            if (full) {
                ++runs;
                pitches.push_back(Top(b) - Top(a));
            } else {
                ++against;
            }
        } else if (AtSameEdge(*b, outer) && full) {
            ++against;
        }
    }
    if (runs < kLeastRuns || runs < kRunsPerAgainst * against) return out;
    out.found = true;
    out.outer = outer;
    out.hang = hang;
    out.right = right;
    out.pitch = Median(pitches);
    return out;
}

bool StandsAtHang(const HangingIndent& hang, const CTextLine& line) { return hang.found && AtSameEdge(line, hang.hang); }

HangPlace PlaceInHangingBlock(const HangingIndent& hang, const CTextLine& prev, const CTextLine& q,
                              GetStringWidthFunc measure) {
    if (!hang.found || IsTable(&prev) || IsTable(&q) || q.m_lstTextWords.empty()) return HangPlace::Undecided;
    if (AtSameEdge(q, hang.hang)) {
        // An item's own list at the hang sets its marker off further than
        // a blank: half an em or more.
        const CTextWord* first = FirstWord(&q);
        const CTextWord* second = SecondWord(&q);
        if (StartsWithListMarker(q) && second != nullptr && Left(second) - Right(first) >= kHangMarkerGapEm * TextSizeOf(q))
            return HangPlace::Begins;
        return HangPlace::Continues;
    }
    if (AtSameEdge(q, hang.outer) && AtSameEdge(prev, hang.outer) && FullBefore(prev, q, hang.right, measure) &&
        std::fabs(Top(&q) - Top(&prev) - hang.pitch) <= kSamePitchEm * TextSizeOf(q))
        return HangPlace::Undecided;
    return HangPlace::Begins;
}
