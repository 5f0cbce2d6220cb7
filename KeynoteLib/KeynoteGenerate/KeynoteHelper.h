#pragma once
// The one theme every presentation carries: its size, its style sheet, the
// master slide the slides use and the master order. The theme is a small
// declarative model serialised once per job; only the size varies.

#include <string>

namespace nsKeynoteWriter {

class CKeynoeteHelper {
public:
    std::wstring GetThemeDefaultStr(float width, float height) const;
};

}  // namespace nsKeynoteWriter
