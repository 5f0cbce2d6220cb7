#pragma once
// What every part of the Word writer shares: the document's relationship list
// and the number conversions that must not trip over bad input.

#include <string>
#include <utility>
#include <vector>

#include "Common/CommonFunction.h"

namespace nsDocxWriter {

// The relationship list of "word/document.xml": (kind, target) pairs. Entry i
// is written as "rId" + (i + 7); "rId1" to "rId6" are taken by the fixed
// relationships. Kind 0 is a picture, 1 a web link, 2 an e-mail link.
typedef std::vector<std::pair<unsigned long, std::wstring>> RelationVector;

// The id the next entry appended to the list will have.
std::wstring NextRelationId(const RelationVector& relations);

// The safe truncation lives in Common/ for every writer.
using ::TruncToInt;

}  // namespace nsDocxWriter
