// Page images: the engine renders each page; the job re-encodes it.
#include <cerrno>

#include "Common/CommonFunction.h"
#include "Convert/WriterRoad.h"
#include "Platform/PageImageEncoder.h"

using namespace nsPDFData;

namespace {

bool Takes(const ConvertModule::TargetObj& job) { return job.destType == ftImage && !job.useOCR; }

void Init(ConvertModule::TargetObj&, ConvertModule*, int, const std::wstring&) {}

// The job writes into its working folder; a page whose image cannot be
// encoded or written (a full disk) fails the job. The driver has already
// failed a page the renderer could not draw.
bool WritePage(ConvertModule::TargetObj& job, ConvertModule*, CTextPage& page, int k) {
    if (page.m_imagePath.empty()) return false;
    const bool written = EncodePageImage(page.m_imagePath, job.imageFormat, job.imageQuality,
                                         ConvertModule::pageImagePath(job, k));
    const int why = errno;
    deleteFile(page.m_imagePath);
    errno = why;
    return written;
}

// Every page image is there, or the job has already failed.
bool Finish(ConvertModule::TargetObj&, ConvertModule*) { return true; }

}  // namespace

const WriterRoad kPageImageRoad = {"page images", Takes, Init, WritePage, Finish, nullptr};
