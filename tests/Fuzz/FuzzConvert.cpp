// libFuzzer targets: the bytes are a PDF file, run through the converter's
// own job road (open, read with capture, layout and tables, then the writer)
// into a scratch folder. FOLVANE_FUZZ_IMAGES picks the page-image road, else
// the Word road. Every output and scratch file is removed after each input.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "Common/CommonFunction.h"
#include "Convert/ConvertModule.h"

namespace {

// The converter's driver, made once: its worker thread idles, the jobs run
// on the fuzzing thread through the same job function.
ConvertModule& Module() {
    static ConvertModule* module = [] {
        auto* m = new ConvertModule();
        m->initModule(Utf8ToWide(FOLVANE_RESOURCE_ROOT), nullptr);
        return m;
    }();
    return *module;
}

const std::string& Scratch() {
    static const std::string folder = [] {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && base[0] == '/' ? base : "/tmp") + "/folvane-fuzz-XXXXXX";
        if (!::mkdtemp(&pattern[0])) std::abort();
        return pattern;
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ConvertModule& module = Module();
    const std::string input = Scratch() + "/in.pdf";
    if (!fileFromString(Utf8ToWide(input), reinterpret_cast<const char*>(data), static_cast<unsigned long>(size)))
        return 0;
    ConvertModule::TargetObj job;
    job.filePathName = Utf8ToWide(input);
    job.pages = {1, 2, 3};  // the first pages are enough to reach every stage
    job.index = 1;
#ifdef FOLVANE_FUZZ_IMAGES
    job.destType = nsPDFData::ftImage;
    job.imageFormat = 1;
    job.imageDPI = 24;
    job.destFilePathName = Utf8ToWide(Scratch() + "/out");
    CreatePathDir(job.destFilePathName);
#else
    job.destType = nsPDFData::ftDocx;
    job.wordOption = nsPDFData::woFlow;
    job.destFilePathName = Utf8ToWide(Scratch() + "/out.docx");
#endif
    job.destDirectory = Utf8ToWide(Scratch());
    ConvertModule::Convert(job, &module);
    ConvertModule::removeJobOutput(job);
    deleteFile(job.filePathName);
    return 0;
}
