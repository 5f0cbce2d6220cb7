// Word output of pages read from their text (no OCR).
#include "Convert/PDFCreator.h"
#include "Convert/WriterRoad.h"

using namespace nsPDFData;

namespace {

bool Takes(const ConvertModule::TargetObj& job) { return job.destType == ftDocx && !job.useOCR; }

void Init(ConvertModule::TargetObj& job, ConvertModule* module, int pageCount, const std::wstring& tmp) {
    module->m_docxWriter.initConvert(pageCount, ftDocx, job.wordOption, job.destFilePathName, module->m_resourcePath,
                                     tmp, job.showPageNumber, GetWidthOfString);
    nsDocxWriter::CDocxWriter::setUseLessWhitespace(job.useOCR);
}

bool WritePage(ConvertModule::TargetObj&, ConvertModule* module, CTextPage& page, int k) {
    module->m_docxWriter.writePage(page, k);
    return true;
}

bool Finish(ConvertModule::TargetObj& job, ConvertModule* module) {
    return module->m_docxWriter.writeDocxFile(job.destDirectory);
}

}  // namespace

const WriterRoad kDocxRoad = {"docx", Takes, Init, WritePage, Finish, nullptr};
