// Page images: the engine renders each page; the job re-encodes it.
#include <cstdio>

#include "Common/CommonFunction.h"
#include "Convert/WriterRoad.h"
#include "Platform/PageImageEncoder.h"

using namespace nsPDFData;

namespace {

bool Takes(const ConvertModule::TargetObj& job) { return job.destType == ftImage && !job.useOCR; }

void Init(ConvertModule::TargetObj&, ConvertModule*, int, const std::wstring&) {}

// A page whose image cannot be read or encoded gets no file; the job goes on.
void WritePage(ConvertModule::TargetObj& job, ConvertModule*, CTextPage& page, int k) {
    if (page.m_imagePath.empty()) return;
    std::wstring destination = ConvertModule::pageImagePath(job, k);
    if (!EncodePageImage(page.m_imagePath, job.imageFormat, job.imageQuality, destination))
        std::fprintf(stderr, "folvane: %s: page image %d could not be written\n", WideToUtf8(job.filePathName).c_str(),
                     k);
    deleteFile(page.m_imagePath);
}

bool Finish(ConvertModule::TargetObj&, ConvertModule*) { return true; }

}  // namespace

const WriterRoad kPageImageRoad = {"page images", Takes, Init, WritePage, Finish, nullptr};
