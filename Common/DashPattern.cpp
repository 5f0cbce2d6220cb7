#include "Common/DashPattern.h"

#include <algorithm>
#include <cmath>

namespace nsPDFData {

namespace {

// A dash no longer than this many line widths is a dot: a round or square
// cap draws it as one.
const float kDotWidths = 1.5f;
const float kDotShare = 0.5f;
// A dash this many line widths long or more is a long dash, a gap this
// short or less makes the pattern short (the presets' own proportions:
// dash 4 on 3 off, long dash 8 on 3 off, short dash 3 on 1 off).
const float kLongDashWidths = 6;
const float kShortGapWidths = 1.5f;

}  // namespace

EDashPreset NearestDashPreset(const std::vector<float>& dashes, float lineWidth, int dashClass) {
    if (dashes.size() < 2) {
        switch (dashClass) {
            case 1: return dpDash;
            case 2: return dpDot;
            case 3: return dpDashDot;
            case 4: return dpLongDashDotDot;
            default: return dpSolid;
        }
    }
    const float width = lineWidth > 0.1f ? lineWidth : 0.1f;
    int dots = 0, longDashes = 0, plainDashes = 0;
    float gaps = 0;
    const size_t pairs = dashes.size() / 2;
    float longest = 0;
    for (size_t i = 0; i + 1 < dashes.size(); i += 2) longest = std::max(longest, dashes[i] / width);
    for (size_t i = 0; i + 1 < dashes.size(); i += 2) {
        const float on = dashes[i] / width;
        gaps += dashes[i + 1] / width;
        // Beside a dash at least twice as long, a short one is the dot of
        // a dash-dot pattern.
        if (on <= kDotWidths || (pairs > 1 && on <= kDotShare * longest))
            ++dots;
        else if (on >= kLongDashWidths)
            ++longDashes;
        else
            ++plainDashes;
    }
    const bool shortGaps = gaps / static_cast<float>(pairs) <= kShortGapWidths;
    const int dashCount = longDashes + plainDashes;
    if (dashCount == 0) return shortGaps ? dpShortDot : dpDot;
    if (dots == 0) {
        if (shortGaps) return dpShortDash;
        return longDashes > plainDashes ? dpLongDash : dpDash;
    }
    const bool twoDots = dots >= 2 * dashCount;
    if (shortGaps) return twoDots ? dpShortDashDotDot : dpShortDashDot;
    if (twoDots) return dpLongDashDotDot;
    return longDashes > 0 ? dpLongDashDot : dpDashDot;
}

const wchar_t* VmlDashStyle(EDashPreset preset) {
    switch (preset) {
        case dpShortDash: return L"shortdash";
        case dpShortDot: return L"shortdot";
        case dpShortDashDot: return L"shortdashdot";
        case dpShortDashDotDot: return L"shortdashdotdot";
        case dpDot: return L"dot";
        case dpDash: return L"dash";
        case dpLongDash: return L"longdash";
        case dpDashDot: return L"dashdot";
        case dpLongDashDot: return L"longdashdot";
        case dpLongDashDotDot: return L"longdashdotdot";
        default: return nullptr;
    }
}

const wchar_t* DrawingDashName(EDashPreset preset) {
    switch (preset) {
        case dpShortDash: return L"sysDash";
        case dpShortDot: return L"sysDot";
        case dpShortDashDot: return L"sysDashDot";
        case dpShortDashDotDot: return L"sysDashDotDot";
        case dpDot: return L"dot";
        case dpDash: return L"dash";
        case dpLongDash: return L"lgDash";
        case dpDashDot: return L"dashDot";
        case dpLongDashDot: return L"lgDashDot";
        case dpLongDashDotDot: return L"lgDashDotDot";
        default: return nullptr;
    }
}

std::vector<float> DashInLineWidths(const std::vector<float>& dashes, float phase, float lineWidth) {
    std::vector<float> out;
    if (dashes.size() < 2) return out;
    float total = 0;
    for (float d : dashes) total += d;
    if (!(total > 0)) return out;
    const float width = lineWidth > 0.1f ? lineWidth : 0.1f;
    float offset = std::fmod(phase, total);
    if (offset < 0) offset += total;
    // Walk to the element the phase falls in; the pattern then runs from
    // there once round.
    size_t start = 0;
    while (start < dashes.size() && offset >= dashes[start]) {
        offset -= dashes[start];
        ++start;
    }
    std::vector<float> turned;
    for (size_t k = 0; k < dashes.size(); ++k) turned.push_back(dashes[(start + k) % dashes.size()]);
    turned[0] -= offset;
    if (start % 2 == 1) {
        // Begun in a gap: the rest of it is lost, the pattern starts at the
        // next dash and the gap returns whole at its end.
        std::rotate(turned.begin(), turned.begin() + 1, turned.end());
        turned.back() += offset;
    } else if (offset > 0) {
        // Begun inside a dash: the cut part returns after the last gap.
        turned.push_back(offset);
        turned.push_back(0);
    }
    for (float d : turned) out.push_back(d / width);
    // A last pair of no gap joins the first dash in the next round; keep
    // the pattern in pairs.
    if (out.size() % 2) out.push_back(0);
    return out;
}

}  // namespace nsPDFData
