// EPUB and HTML have no writer: the pages are read and nothing is written.
#include "Convert/WriterRoad.h"

using namespace nsPDFData;

namespace {

bool Takes(const ConvertModule::TargetObj& job) { return job.destType == ftEpub || job.destType == ftHtml; }

void Init(ConvertModule::TargetObj&, ConvertModule*, int, const std::wstring&) {}

bool WritePage(ConvertModule::TargetObj&, ConvertModule*, CTextPage&, int) { return true; }

bool Finish(ConvertModule::TargetObj&, ConvertModule*) { return true; }

}  // namespace

const WriterRoad kReadOnlyRoad = {"read only", Takes, Init, WritePage, Finish, nullptr, nullptr};
