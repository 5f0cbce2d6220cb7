#pragma once
// The frame of a VML text box, shared with the writer of recognised pages,
// which fills it with its own paragraphs.

#include <string>

#include "Common/BaseData.h"

namespace nsDocxWriter {
namespace textboxframe {

// The v:textbox lines: plain, text running upward, text running downward.
extern const wchar_t kPlainTextbox[];
extern const wchar_t kUpwardTextbox[];
extern const wchar_t kDownwardTextbox[];
// The whole w:pict of a text box at (x, y) of width × height, in points.
std::wstring AssembleTextbox(float x, float y, float width, float height, const wchar_t* textboxLine,
                             const std::wstring& content);

}  // namespace textboxframe
}  // namespace nsDocxWriter
