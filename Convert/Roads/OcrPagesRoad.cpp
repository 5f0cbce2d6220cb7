// Pages output of recognised pages.
#include "Convert/PDFCreator.h"
#include "Convert/WriterRoad.h"

using namespace nsPDFData;

namespace {

// The road for read text asks for the opposite useOCR, so a Pages job fits exactly one of the two.
bool Takes(const ConvertModule::TargetObj& job) { return job.destType == ftPages && job.useOCR; }

// A recognised page's lines, with tables from the user's grids.
CLayoutOptions Layout(const ConvertModule::TargetObj&) {
    // Unlike that road, this one groups by lines and leaves buildsTables, labelsInShapes and
    // raisedWords at their defaults.
    CLayoutOptions road;
    road.textLines = true;
    road.grouping = ELayoutGrouping::kLines;
    return road;
}

void Init(ConvertModule::TargetObj& job, ConvertModule* module, int pageCount, const std::wstring& tmp) {
    // This writer gets no GetWidthOfStyledString, so the widths it asks for are those of the plain
    // face, even for bold text.
    module->m_pagesWriterOld.InitPagesConvert(pageCount, ftPages, job.wordOption, job.destFilePathName,
                                              module->m_resourcePath, tmp, GetWidthOfString, job.pagesUseTextbox);
}

bool WritePage(ConvertModule::TargetObj&, ConvertModule* module, CTextPage& page, int k) {
    module->m_pagesWriterOld.WritePage(page, k);
    return true;
}

bool Finish(ConvertModule::TargetObj& job, ConvertModule* module) {
    // Close comes after the write on success and failure alike.
    const bool written = module->m_pagesWriterOld.WritePagesFile(job.destDirectory);
    module->m_pagesWriterOld.Close();
    return written;
}

void Abandon(ConvertModule::TargetObj&, ConvertModule* module) { module->m_pagesWriterOld.Close(); }

}  // namespace

const WriterRoad kOcrPagesRoad = {"pages-ocr", Takes, Init, WritePage, Finish, Abandon, Layout};
