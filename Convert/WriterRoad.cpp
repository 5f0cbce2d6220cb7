#include "Convert/WriterRoad.h"

#include <cstdio>

#include "Common/CommonFunction.h"

namespace {

// Tried in order; the first road that takes the job writes it.
const WriterRoad* const kRoads[] = {
    &kDocxRoad,
    &kPptxRoad,
    &kPageImageRoad,
    &kReadOnlyRoad,
    &kRtfRoad,
    &kOcrDocxRoad,
    &kTxtRoad,
    &kXlsxTablesRoad,
    &kXlsxTextRoad,
    &kPagesRoad,
    &kOcrPagesRoad,
    &kKeynoteRoad,
    &kNumbersRoad,
};

}  // namespace

const WriterRoad* FindWriterRoad(const ConvertModule::TargetObj& job) {
    for (const WriterRoad* road : kRoads)
        if (road->takes(job)) return road;
    return nullptr;
}

void ReportLongCells(const ConvertModule::TargetObj& job, int k, int cells) {
    if (cells <= 0) return;
    const int page = k >= 1 && static_cast<size_t>(k) <= job.pages.size() ? job.pages[static_cast<size_t>(k - 1)] : k;
    std::fprintf(stderr,
                 "folvane: %s: page %d: %d cell%s held more than the 32,767 characters a spreadsheet cell takes; "
                 "the rest of %s text goes on in the cells below\n",
                 WideToUtf8(job.filePathName).c_str(), page, cells, cells == 1 ? "" : "s", cells == 1 ? "its" : "their");
}
