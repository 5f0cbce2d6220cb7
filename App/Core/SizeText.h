#pragma once
// The size column of the file list: "4 KB" ... "1020 KB", "1.0 MB" ..., and
// the order in which those texts sort. Sizes are 64-bit, so files of 2 GiB and
// more get a true text.

#include <string>

// The size text of a file of bytes bytes (negative counts as 0): the count
// raised to whole 4,096-byte blocks, then KB below 1 MiB, else MB with one
// decimal (a point, never a comma).
std::string fileSizeText(long long bytes);

// The leading number of text, as a Cocoa text field reads it: blanks, then an
// optional sign and digits (with a fraction for the floating form); 0 when
// there is none. "36abc" reads 36, "abc" 0. Values beyond int saturate.
int leadingIntValue(const std::string& text);
double leadingFloatValue(const std::string& text);

// Sort order of two size texts: -1 when a is the smaller size, 0 same, 1
// larger. MB beats KB; otherwise the numbers before the unit decide.
int compareFileSizeText(const std::string& a, const std::string& b);
