/*
 * Chooses how a conversion job is written and how its pages are laid out. FindWriterRoad asks the
 * roads in kRoads in turn whether they take the job, and LayoutOptionsOf calls the layout function
 * of the road found. Two layouts that several roads use or extend are built here, as are the
 * stderr messages about spreadsheet pages that did not fit as they stood.
 */
#include "Convert/WriterRoad.h"

#include <cstdio>
#include <string>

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
    // An ftImage job with useOCR set gets here, so callers must handle null.
    return nullptr;
}

CLayoutOptions SheetLayout(const ConvertModule::TargetObj&) {
    CLayoutOptions road;
    road.textLines = true;
    road.buildsTables = true;
    road.grouping = ELayoutGrouping::kSlides;
    return road;
}

// Differs from SheetLayout in grouping by lines and in setting raisedWords.
CLayoutOptions LinesAndTablesLayout(const ConvertModule::TargetObj&) {
    CLayoutOptions road;
    road.textLines = true;
    road.buildsTables = true;
    road.grouping = ELayoutGrouping::kLines;
    road.raisedWords = true;
    return road;
}

CLayoutOptions LayoutOptionsOf(const ConvertModule::TargetObj& job) {
    const WriterRoad* road = FindWriterRoad(job);
    // Page images and the read-only road have a null layout and get the defaults.
    return road != nullptr && road->layout != nullptr ? road->layout(job) : CLayoutOptions();
}

CLayoutOptions LayoutOptionsOf(int type, int option, bool ocr) {
    // Fields not set here keep their defaults, so for a spreadsheet type the default
    // m_detectMethod picks the road.
    ConvertModule::TargetObj job;
    job.destType = static_cast<nsPDFData::EFileType>(type);
    job.wordOption = static_cast<nsPDFData::EWordOption>(option);
    job.useOCR = ocr;
    return LayoutOptionsOf(job);
}

void ReportLongCells(const ConvertModule::TargetObj& job, int k, int cells) {
    if (cells <= 0) return;
    // k counts from 1 within the job: with pages {5, 9}, k = 2 reports page 9, while k = 3 is out
    // of range and is reported as 3.
    const int page = k >= 1 && static_cast<size_t>(k) <= job.pages.size() ? job.pages[static_cast<size_t>(k - 1)] : k;
    std::fprintf(stderr,
                 "folvane: %s: page %d: %d cell%s held more than the 32,767 characters a spreadsheet cell takes; "
                 "the rest of %s text goes on in the cells below\n",
                 WideToUtf8(job.filePathName).c_str(), page, cells, cells == 1 ? "" : "s", cells == 1 ? "its" : "their");
}

void ReportCoarseGrid(const ConvertModule::TargetObj& job, int k, long rows, long columns, long columnsPer,
                      long rowsPer) {
    // A factor of 1 means nothing was merged that way. Factors 3 and 2 name both columns and rows;
    // 1 and 2 name rows alone.
    if (columnsPer <= 1 && rowsPer <= 1) return;
    const int page = k >= 1 && static_cast<size_t>(k) <= job.pages.size() ? job.pages[static_cast<size_t>(k - 1)] : k;
    std::string merged = "every " + std::to_string(columnsPer) + " neighbouring columns";
    if (rowsPer > 1)
        merged = columnsPer > 1 ? merged + " and every " + std::to_string(rowsPer) + " neighbouring rows"
                                : "every " + std::to_string(rowsPer) + " neighbouring rows";
    std::fprintf(stderr,
                 "folvane: %s: page %d: its words stand in %ld rows and %ld columns, more than a sheet of one page "
                 "takes; %s of them became one, and every word was kept\n",
                 WideToUtf8(job.filePathName).c_str(), page, rows, columns, merged.c_str());
}
