// Keynote output: one slide per page, read from its text or recognised.
#include "Convert/PDFCreator.h"
#include "Convert/WriterRoad.h"

using namespace nsPDFData;

namespace {

bool Takes(const ConvertModule::TargetObj& job) { return job.destType == ftKeynote; }

// Slides take lines and tables, and a diagram's labels in their shapes.
CLayoutOptions Layout(const ConvertModule::TargetObj& job) {
    CLayoutOptions road = LinesAndTablesLayout(job);
    road.labelsInShapes = true;
    return road;
}

void Init(ConvertModule::TargetObj& job, ConvertModule* module, int pageCount, const std::wstring& tmp) {
    module->m_keynoteWriter.InitKeynoteConvert(pageCount, job.destFilePathName, module->m_resourcePath, tmp,
                                               GetWidthOfString);
}

bool WritePage(ConvertModule::TargetObj&, ConvertModule* module, CTextPage& page, int k) {
    module->m_keynoteWriter.WritePage(page, k);
    return true;
}

bool Finish(ConvertModule::TargetObj& job, ConvertModule* module) {
    const bool written = module->m_keynoteWriter.WriteKeynoteFile(job.destDirectory);
    module->m_keynoteWriter.Close();
    return written;
}

void Abandon(ConvertModule::TargetObj&, ConvertModule* module) { module->m_keynoteWriter.Close(); }

}  // namespace

const WriterRoad kKeynoteRoad = {"keynote", Takes, Init, WritePage, Finish, Abandon, Layout};
