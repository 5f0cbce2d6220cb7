// PowerPoint output: one slide per page, read from its text or recognised.
#include "Convert/PDFCreator.h"
#include "Convert/WriterRoad.h"

using namespace nsPDFData;

namespace {

bool Takes(const ConvertModule::TargetObj& job) { return job.destType == ftPptx; }

// Slides take the grouping of slides and styled runs, and a diagram's labels
// in their shapes.
CLayoutOptions Layout(const ConvertModule::TargetObj&) {
    CLayoutOptions road;
    road.textLines = true;
    road.labelsInShapes = true;
    road.buildsTables = true;
    road.grouping = ELayoutGrouping::kSlides;
    road.raisedWords = true;
    return road;
}

void Init(ConvertModule::TargetObj& job, ConvertModule* module, int pageCount, const std::wstring& tmp) {
    module->m_pptxWriter.initConvert(pageCount, job.destFilePathName, module->m_resourcePath, tmp, GetWidthOfString);
}

bool WritePage(ConvertModule::TargetObj&, ConvertModule* module, CTextPage& page, int k) {
    module->m_pptxWriter.writePage(page, k);
    return true;
}

bool Finish(ConvertModule::TargetObj& job, ConvertModule* module) {
    return module->m_pptxWriter.createPptxFile(job.destDirectory);
}

void Abandon(ConvertModule::TargetObj&, ConvertModule* module) { module->m_pptxWriter.abandon(); }

}  // namespace

const WriterRoad kPptxRoad = {"pptx", Takes, Init, WritePage, Finish, Abandon, Layout};
