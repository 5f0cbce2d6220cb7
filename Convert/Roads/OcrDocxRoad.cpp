// Word output of recognised pages and plain-text output, with or without
// recognition: the writer of recognised pages.
#include "Convert/PDFCreator.h"
#include "Convert/WriterRoad.h"

using namespace nsPDFData;

namespace {

bool TakesOcrDocx(const ConvertModule::TargetObj& job) { return job.destType == ftDocx && job.useOCR; }
bool TakesTxt(const ConvertModule::TargetObj& job) { return job.destType == ftTxt; }

// A recognised page's lines, grouped as recognition evens out their sizes,
// with tables from the user's grids.
CLayoutOptions LayoutOcrDocx(const ConvertModule::TargetObj&) {
    CLayoutOptions road;
    road.textLines = true;
    road.grouping = ELayoutGrouping::kLines;
    return road;
}

// Plain text takes lines and blocks, and no tables; a recognised page keeps
// the recognised lines.
CLayoutOptions LayoutTxt(const ConvertModule::TargetObj& job) {
    CLayoutOptions road;
    road.grouping = job.useOCR ? ELayoutGrouping::kNone : ELayoutGrouping::kLines;
    return road;
}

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

const WriterRoad kOcrDocxRoad = {"docx-ocr", TakesOcrDocx, Init, WritePage, FinishDocx, Abandon, LayoutOcrDocx};
const WriterRoad kTxtRoad = {"txt", TakesTxt, Init, WritePage, FinishTxt, nullptr, LayoutTxt};
