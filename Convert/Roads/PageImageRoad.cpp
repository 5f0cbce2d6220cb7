// Page images: the engine renders each page; the job re-encodes it.
#include <cstdio>

#include <unistd.h>

#include "Common/CommonFunction.h"
#include "Convert/WriterRoad.h"
#include "Platform/PageImageEncoder.h"

using namespace nsPDFData;

namespace {

bool Takes(const ConvertModule::TargetObj& job) { return job.destType == ftImage && !job.useOCR; }

void Init(ConvertModule::TargetObj&, ConvertModule*, int, const std::wstring&) {}

// A page whose image cannot be read or encoded gets no file and a line on
// standard error naming it; the job goes on.
void WritePage(ConvertModule::TargetObj& job, ConvertModule*, CTextPage& page, int k) {
    if (page.m_imagePath.empty()) {
        const size_t position = static_cast<size_t>(k - 1);
        const int number = position < job.pages.size() ? job.pages[position] : k;
        std::fprintf(stderr, "folvane: %s: page %d could not be read\n", WideToUtf8(job.filePathName).c_str(), number);
        return;
    }
    std::wstring destination = ConvertModule::pageImagePath(job, k);
    if (!EncodePageImage(page.m_imagePath, job.imageFormat, job.imageQuality, destination))
        std::fprintf(stderr, "folvane: %s: page image %d could not be written\n", WideToUtf8(job.filePathName).c_str(),
                     k);
    deleteFile(page.m_imagePath);
}

// A job that wrote no page image did not convert: the driver then removes
// its folder, as for every other type.
bool Finish(ConvertModule::TargetObj& job, ConvertModule*) {
    for (size_t k = 1; k <= job.pages.size(); ++k)
        if (::access(WideToUtf8(ConvertModule::pageImagePath(job, static_cast<int>(k))).c_str(), F_OK) == 0) return true;
    return false;
}

}  // namespace

const WriterRoad kPageImageRoad = {"page images", Takes, Init, WritePage, Finish, nullptr};
