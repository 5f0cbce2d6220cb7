// Pages output of pages read from their text (no OCR).
#include "Convert/PDFCreator.h"
#include "Convert/WriterRoad.h"

using namespace nsPDFData;

namespace {

bool Takes(const ConvertModule::TargetObj& job) { return job.destType == ftPages && !job.useOCR; }

// Pages takes paragraphs, whose lines are never scaled to fit, and styled
// runs; it writes each reading after its base text, and a diagram's labels
// in their shapes.
CLayoutOptions Layout(const ConvertModule::TargetObj&) {
    CLayoutOptions road;
    road.textLines = true;
    road.labelsInShapes = true;
    road.buildsTables = true;
    road.grouping = ELayoutGrouping::kParagraphs;
    road.raisedWords = true;
    return road;
}

void Init(ConvertModule::TargetObj& job, ConvertModule* module, int pageCount, const std::wstring& tmp) {
    module->m_pagesWriter.InitPagesConvert(pageCount, ftPages, job.wordOption, job.destFilePathName,
                                           module->m_resourcePath, tmp, GetWidthOfString, job.pagesUseTextbox,
                                           GetWidthOfStyledString);
}

bool WritePage(ConvertModule::TargetObj&, ConvertModule* module, CTextPage& page, int k) {
    module->m_pagesWriter.WritePage(page, k);
    return true;
}

bool Finish(ConvertModule::TargetObj& job, ConvertModule* module) {
    const bool written = module->m_pagesWriter.WritePagesFile(job.destDirectory);
    module->m_pagesWriter.Close();
    return written;
}

void Abandon(ConvertModule::TargetObj&, ConvertModule* module) { module->m_pagesWriter.Close(); }

}  // namespace

const WriterRoad kPagesRoad = {"pages", Takes, Init, WritePage, Finish, Abandon, Layout};
