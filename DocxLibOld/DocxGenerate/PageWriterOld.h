#pragma once
// One recognised page into the document: its shapes, pictures and text boxes
// as floating content of a 1-pt paragraph at the page start, then its flows
// as sections, or a closing section of its own.

#include <string>

#include "Common/BaseData.h"
#include "DocxLib/DocxGenerate/DocxCommon.h"

namespace nsDocxWriterOld {

using nsDocxWriter::RelationVector;

class CPageWriter {
public:
    // imageCount runs on across pages; pageNo is 1-based in the job.
    static std::wstring getPageString(const nsPDFData::CTextPage& page, RelationVector& relations,
                                      const std::wstring& packageDir, int& imageCount, bool isFirstPage,
                                      bool isLastPage, int pageNo, nsPDFData::EWordOption option);
    // The page as plain text; the one builder both Word writers share.
    static std::wstring getPageTextString(const nsPDFData::CTextPage& page, int pageNo);
};

}  // namespace nsDocxWriterOld
