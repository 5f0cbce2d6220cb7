#pragma once
// The one theme every presentation carries: its size, its style sheet, the
// fourteen master slides and the master order. Only the size varies; the
// rest is the fixed text Resource/KeynoteRes/Theme.xml (written by
// make_theme.py there), compiled in as UTF-8 and written as it is, since
// building it anew for every job cost more than a short job's slides.

#include <string>

#include "Common/DeflatePiece.h"

namespace nsKeynoteWriter {

class CKeynoeteHelper {
public:
    // The theme's opening, up to and including its size.
    std::wstring GetThemeHeadStr(float width, float height) const;
    // The rest of the theme: the root style sheet, the masters and the
    // master order, closing the theme opened by the head; then the slide
    // list's start. UTF-8, deflated when the program was built.
    const CPreparedPiece& GetThemeToSlides() const;
};

}  // namespace nsKeynoteWriter
