#pragma once
// The dash pattern of a stroke as the office formats write it: the nearest
// of the preset patterns every reader draws, and the pattern itself in
// line widths for the formats that take one.

#include <vector>

namespace nsPDFData {

// The preset patterns, numbered as RTF's and the binary formats' line
// dashing is: 0 solid, 1 short dash, 2 short dot, 3 short dash-dot, 4 short
// dash-dot-dot, 5 dot, 6 dash, 7 long dash, 8 dash-dot, 9 long dash-dot,
// 10 long dash-dot-dot.
enum EDashPreset {
    dpSolid = 0,
    dpShortDash,
    dpShortDot,
    dpShortDashDot,
    dpShortDashDotDot,
    dpDot,
    dpDash,
    dpLongDash,
    dpDashDot,
    dpLongDashDot,
    dpLongDashDotDot,
};

// The preset nearest to the dash array (points: on, off, on, off ...) of a
// stroke lineWidth points wide: dots and dashes as the array has them, in
// its order, long or short by the lengths in line widths. Without an array
// the dash class (0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot)
// decides.
EDashPreset NearestDashPreset(const std::vector<float>& dashes, float lineWidth, int dashClass);

// VML's name of the preset (dashstyle), null for solid. Lower case: readers
// look the names up as the VML schema spells them.
const wchar_t* VmlDashStyle(EDashPreset preset);

// DrawingML's name of the preset (prstDash), null for solid.
const wchar_t* DrawingDashName(EDashPreset preset);

// The dash array in line widths, started at the phase: the pattern a
// format that takes one writes. The first length is always a dash; a phase
// that falls in a gap starts at the next dash. Empty when solid.
std::vector<float> DashInLineWidths(const std::vector<float>& dashes, float phase, float lineWidth);

}  // namespace nsPDFData
