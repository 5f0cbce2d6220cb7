// Word output of pages read from their text (no OCR).
#include "Convert/PDFCreator.h"
#include "Convert/WriterRoad.h"

using namespace nsPDFData;

namespace {

bool Takes(const ConvertModule::TargetObj& job) { return job.destType == ftDocx && !job.useOCR; }

// Word has ruby of its own. The flowing layouts (options 1 and 2) take
// paragraphs with their marks and borders; the text-box layout (3) keeps the
// captured lines, each placed on its own, and so builds no tables. Only the
// flowing layout sets text hidden under fills behind them, and a diagram's
// labels in their shapes.
CLayoutOptions Layout(const ConvertModule::TargetObj& job) {
    CLayoutOptions road;
    road.rubyApart = true;
    road.coveredTextBehind = job.wordOption == woFlow;
    road.textLines = true;
    road.labelsInShapes = job.wordOption == woFlow;
    road.buildsTables = job.wordOption != woTextBox;
    if (job.wordOption == woFlow || job.wordOption == woBlack) road.grouping = ELayoutGrouping::kParagraphs;
    road.compressLines = true;
    road.endMarks = true;
    road.ruleBorders = true;
    road.raisedWords = true;
    return road;
}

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

const WriterRoad kDocxRoad = {"docx", Takes, Init, WritePage, Finish, nullptr, Layout};
