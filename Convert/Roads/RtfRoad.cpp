// Rich Text Format output, for both ".rtf" and ".doc" (the same bytes), of
// pages read from their text or recognised.
#include "Convert/PDFCreator.h"
#include "Convert/WriterRoad.h"

using namespace nsPDFData;

namespace {

bool Takes(const ConvertModule::TargetObj& job) { return job.destType == ftRtf || job.destType == ftDoc; }

// RTF writes each reading after its base text. The flowing layouts take
// paragraphs and a diagram's labels in their shapes, the text-box layout the
// captured lines and no tables; a recognised page takes one paragraph per
// line, where it stood.
CLayoutOptions Layout(const ConvertModule::TargetObj& job) {
    CLayoutOptions road;
    road.textLines = true;
    road.labelsInShapes = job.wordOption == woFlow;
    road.buildsTables = job.wordOption != woTextBox;
    if (job.useOCR || job.wordOption == woFlow || job.wordOption == woBlack)
        road.grouping = ELayoutGrouping::kParagraphs;
    road.compressLines = true;
    road.raisedWords = true;
    return road;
}

void Init(ConvertModule::TargetObj& job, ConvertModule* module, int pageCount, const std::wstring& tmp) {
    module->m_rtfWriter.initConvert(pageCount, job.wordOption, job.destFilePathName, module->m_resourcePath, tmp,
                                    GetWidthOfString);
}

bool WritePage(ConvertModule::TargetObj&, ConvertModule* module, CTextPage& page, int k) {
    module->m_rtfWriter.writePage(page, k);
    return true;
}

bool Finish(ConvertModule::TargetObj& job, ConvertModule* module) {
    return module->m_rtfWriter.writeRTFFile(job.destDirectory);
}

}  // namespace

// A job that stops early leaves its buffer to the next initConvert.
const WriterRoad kRtfRoad = {"rtf", Takes, Init, WritePage, Finish, nullptr, Layout};
