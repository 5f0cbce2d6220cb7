// Word output of recognised pages and plain-text output, with or without
// recognition: the writer of recognised pages.
#include "Convert/PDFCreator.h"
#include "Convert/WriterRoad.h"

using namespace nsPDFData;

namespace {

bool TakesOcrDocx(const ConvertModule::TargetObj& job) { return job.destType == ftDocx && job.useOCR; }
bool TakesTxt(const ConvertModule::TargetObj& job) { return job.destType == ftTxt; }

void Init(ConvertModule::TargetObj& job, ConvertModule* module, int pageCount, const std::wstring& tmp) {
    module->m_docxWriterOld.initConvert(pageCount, job.destType, job.wordOption, job.destFilePathName,
                                        module->m_resourcePath, tmp, job.showPageNumber, GetWidthOfString);
    nsDocxWriterOld::CDocxWriter::setUseLessWhitespace(job.useOCR);
}

bool WritePage(ConvertModule::TargetObj&, ConvertModule* module, CTextPage& page, int k) {
    module->m_docxWriterOld.writePage(page, k);
    return true;
}

bool FinishDocx(ConvertModule::TargetObj& job, ConvertModule* module) {
    return module->m_docxWriterOld.writeDocxFile(job.destDirectory);
}

bool FinishTxt(ConvertModule::TargetObj& job, ConvertModule* module) {
    return module->m_docxWriterOld.writeTxtFile(job.destDirectory);
}

void Abandon(ConvertModule::TargetObj&, ConvertModule* module) { module->m_docxWriterOld.abandon(); }

}  // namespace

const WriterRoad kOcrDocxRoad = {"docx-ocr", TakesOcrDocx, Init, WritePage, FinishDocx, Abandon};
const WriterRoad kTxtRoad = {"txt", TakesTxt, Init, WritePage, FinishTxt, nullptr};
