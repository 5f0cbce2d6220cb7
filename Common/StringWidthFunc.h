#pragma once
#include <string>

// The text-measurement callback every stage sizes text through: text, font
// name, size in points, bold, italic; writes width and height in points.
// A zero width or height is a real answer (an empty text, a size too small to
// measure): callers that divide by either must guard against it.
typedef bool (*GetStringWidthFunc)(const std::wstring& text, const std::wstring& fontName, float size, bool bold,
                                   bool italic, float& width, float& height);
