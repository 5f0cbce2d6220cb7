#include "DocxLib/DocxGenerate/DocxCommon.h"

#include <climits>
#include <cmath>

#include "Common/CommonFunction.h"

namespace nsDocxWriter {

std::wstring NextRelationId(const RelationVector& relations) {
    return L"rId" + ConvertIntToWstring(static_cast<long>(relations.size()) + 7, 10);
}

int TruncToInt(double value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0) return INT_MAX;
    if (value <= -2147483648.0) return INT_MIN;
    return static_cast<int>(value);
}

}  // namespace nsDocxWriter
