/*
 * Derives a relationship's id from the length of the list.
 */
#include "DocxLib/DocxGenerate/DocxCommon.h"

#include <climits>
#include <cmath>

#include "Common/CommonFunction.h"

namespace nsDocxWriter {

// Ask before appending: an empty list gives rId7, one entry rId8.
std::wstring NextRelationId(const RelationVector& relations) {
    return L"rId" + ConvertIntToWstring(static_cast<long>(relations.size()) + 7, 10);
}

}  // namespace nsDocxWriter
