#pragma once
// The face that recognised text is written in on the laid-out roads, where
// the scan names none: one home for what the engine sizes its lines by and
// the writers space them by.

namespace nsRecognisedFace {

// Times New Roman sets its lines 1.15 em apart (ascent 0.891, descent 0.216
// and line gap 0.042 of its size).
constexpr float kNormalLineEm = 1.15f;

}  // namespace nsRecognisedFace
