// Page images: the engine draws each page into its page bitmap; the job
// encodes the bitmap into the chosen format.
#include "Convert/WriterRoad.h"
#include "Platform/PageImageEncoder.h"
#include "Platform/RenderPage.h"

using namespace nsPDFData;

namespace {

bool Takes(const ConvertModule::TargetObj& job) { return job.destType == ftImage && !job.useOCR; }

void Init(ConvertModule::TargetObj&, ConvertModule*, int, const std::wstring&) {}

// The job writes into its working folder; a page whose image cannot be
// encoded or written (a full disk) fails the job. The driver has already
// failed a page the renderer could not draw.
bool WritePage(ConvertModule::TargetObj& job, ConvertModule* module, CTextPage&, int k) {
    const nsPlatform::CRgbBitmap* image = module->m_muInterface.PageImage();
    if (!image) return false;
    return EncodePageImage(*image, job.imageFormat, job.imageQuality, ConvertModule::pageImagePath(job, k));
}

// Every page image is there, or the job has already failed.
bool Finish(ConvertModule::TargetObj&, ConvertModule*) { return true; }

}  // namespace

const WriterRoad kPageImageRoad = {"page images", Takes, Init, WritePage, Finish, nullptr, nullptr};
