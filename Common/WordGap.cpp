#include "Common/WordGap.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Common/CommonFunction.h"

using namespace nsPDFData;

float GapAcross(const CLayout& a, const CLayout& b) {
    return std::max(b.pos.x - (a.pos.x + a.siz.sx), a.pos.x - (b.pos.x + b.siz.sx));
}

bool IsSpaceDrawnBetween(const CTextWord& previous, const CTextWord& word) {
    return word.m_spaceBefore && previous.m_seqNum >= 0 && previous.m_seqNum + 1 == word.m_seqNum;
}

bool IsWordGap(const CTextWord& previous, const CTextWord& word) {
    if (IsSpaceDrawnBetween(previous, word)) return true;
    const CLayout& a = previous.m_layout;
    const CLayout& b = word.m_layout;
    // A word drawn without width (0 Tz) leaves no gap to measure; layout
    // made it a word of its own, so it stays one.
    if (!(a.siz.sx > 0) || !(b.siz.sx > 0)) return true;
    if (word.m_bClipStart) return true;
    const float across = GapAcross(a, b);
    const float down = std::max(b.pos.y - (a.pos.y + a.siz.sy), a.pos.y - (b.pos.y + b.siz.sy));
    const double kerning = nsWordGap::kKerningStep * static_cast<double>(word.m_font.m_size);
    if (std::max(across, down) > kerning) return true;
    // Words turned apart stand on different lines, however close their boxes.
    const int turnedApart = std::abs(previous.m_angle - word.m_angle) % 360;
    if (std::min(turnedApart, 360 - turnedApart) > 10) return true;
    const double along = SlantedGap(previous, word);
    return std::isfinite(along) && along > kerning;
}

namespace {

// Whether a word is turned by 10..80 degrees from upright or vertical.
bool IsSlanted(const CTextWord& word) { return IsSlantedTurn(word.m_angle); }

// How high a slanted word of sine s stands across its line, from its
// letters' upright boxes: each is l c + h s wide, the word's box is L c + h s
// wide, so the letters' widths exceed it by (n - 1) h s. NaN for one letter.
double SlantedHeight(const CTextWord& word, double s) {
    const size_t n = word.m_vecCharSizes.size();
    if (n < 2 || !(s > 0)) return std::nan("");
    double widths = 0;
    for (const CSize& letter : word.m_vecCharSizes) widths += letter.sx;
    return (widths - word.m_layout.siz.sx) / (static_cast<double>(n - 1) * s);
}

// How far a slanted word reaches along its line, from its upright box: the
// box is W = L c + h s wide and H = L s + h c high. Near 45 degrees the box
// cannot tell the word's length from its height; the height then comes from
// the letters (or the neighbour's, of the same line); NaN without one.
double SlantedLength(const CTextWord& word, double neighbourHeight) {
    const double radians = word.m_angle * 3.14159265358979323846 / 180.0;
    const double c = std::fabs(std::cos(radians));
    const double s = std::fabs(std::sin(radians));
    const double det = c * c - s * s;
    if (std::fabs(det) >= 0.2) return (word.m_layout.siz.sx * c - word.m_layout.siz.sy * s) / det;
    double height = SlantedHeight(word, s);
    if (!std::isfinite(height)) height = neighbourHeight;
    return (word.m_layout.siz.sx - height * s) / c;
}

double SlantedHeight(const CTextWord& word) {
    return SlantedHeight(word, std::fabs(std::sin(word.m_angle * 3.14159265358979323846 / 180.0)));
}

}  // namespace

double SlantedGap(const CTextWord& previous, const CTextWord& word) {
    // Upright and vertical lines are measured across or down the page.
    if (!IsSlanted(previous) || !IsSlanted(word)) return std::nan("");
    const CLayout& a = previous.m_layout;
    const CLayout& b = word.m_layout;
    // Both boxes are centred on the turned words, so the centres stand on
    // the line: their distance along it less the words' half lengths.
    const double dx = (b.pos.x + b.siz.sx / 2.0) - (a.pos.x + a.siz.sx / 2.0);
    const double dy = (b.pos.y + b.siz.sy / 2.0) - (a.pos.y + a.siz.sy / 2.0);
    const double apart = std::sqrt(dx * dx + dy * dy);
    const double lengths = SlantedLength(previous, SlantedHeight(word)) + SlantedLength(word, SlantedHeight(previous));
    return apart - lengths / 2.0;
}
