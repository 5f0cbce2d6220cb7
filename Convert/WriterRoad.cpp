#include "Convert/WriterRoad.h"

namespace {

// Tried in order; the first road that takes the job writes it.
const WriterRoad* const kRoads[] = {
    &kDocxRoad,
    &kPageImageRoad,
    &kReadOnlyRoad,
    &kPagesRoad,
    &kNumbersRoad,
};

}  // namespace

const WriterRoad* FindWriterRoad(const ConvertModule::TargetObj& job) {
    for (const WriterRoad* road : kRoads)
        if (road->takes(job)) return road;
    return nullptr;
}
