#include "Convert/WriterRoad.h"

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
