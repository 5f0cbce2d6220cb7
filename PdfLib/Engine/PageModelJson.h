#pragma once
// The page model as JSON, for the dump tool and for tests: flows, blocks,
// lines and words (text, font, size, colour, box, sequence number), text
// boxes, tables, graphics with their segments, and images. Text is UTF-8;
// numbers are written locale-independently in the shortest form that reads
// back to the same float.

#include <string>

#include "Common/BaseData.h"

// Appends the page as one JSON object to out.
void AppendPageJson(const nsPDFData::CTextPage& page, int pageNumber, std::string& out);

// A float in the shortest form that reads back to the same value; "null" for
// NaN and infinities, which JSON cannot hold.
std::string JsonNumber(float value);
// A JSON string literal of the text, UTF-8; a value that is no Unicode scalar
// value is written as U+FFFD.
std::string JsonString(const std::wstring& text);
