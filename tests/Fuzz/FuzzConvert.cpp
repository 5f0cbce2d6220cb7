// libFuzzer targets: the bytes are a PDF file, run through the converter's
// own job road (open, read with capture, layout and tables, then the writer)
// into a scratch folder. FOLVANE_FUZZ_ROAD names the output type the target
// writes (see CMakeLists.txt); every output and scratch file is removed after
// each input.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

#include "Common/CommonFunction.h"
#include "Convert/ConvertModule.h"

#ifndef FOLVANE_FUZZ_ROAD
#error "FOLVANE_FUZZ_ROAD names the output type of the target"
#endif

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

bool Road(const char* name) { return std::strcmp(FOLVANE_FUZZ_ROAD, name) == 0; }

// The job of the target's road with folvane-convert's defaults for that type;
// the spreadsheet targets take each table-detection method in turn.
void SetRoad(ConvertModule::TargetObj& job) {
    const std::string out = Scratch() + "/out";
    if (Road("images")) {
        job.destType = nsPDFData::ftImage;
        job.imageFormat = 1;
        job.imageDPI = 24;
        job.destFilePathName = Utf8ToWide(out);
        CreatePathDir(job.destFilePathName);
    } else if (Road("docx")) {
        job.destType = nsPDFData::ftDocx;
        job.wordOption = nsPDFData::woFlow;
        job.destFilePathName = Utf8ToWide(out + ".docx");
    } else if (Road("pptx")) {
        job.destType = nsPDFData::ftPptx;
        job.destFilePathName = Utf8ToWide(out + ".pptx");
    } else if (Road("xlsx1") || Road("xlsx2")) {
        job.destType = nsPDFData::ftXlsx;
        job.excelOption.m_detectMethod = Road("xlsx1") ? 1 : 2;
        job.destFilePathName = Utf8ToWide(out + ".xlsx");
    } else if (Road("csv1") || Road("csv2")) {
        job.destType = nsPDFData::ftCsv;
        job.excelOption.m_detectMethod = Road("csv1") ? 1 : 2;
        job.destFilePathName = Utf8ToWide(out);  // a folder of sheets
    } else if (Road("pages")) {
        job.destType = nsPDFData::ftPages;
        job.pagesUseTextbox = true;
        job.destFilePathName = Utf8ToWide(out + ".pages");
    } else if (Road("numbers")) {
        job.destType = nsPDFData::ftNumbers;
        job.numbersOption = NumbersOption{true, 1, true, true};
        job.destFilePathName = Utf8ToWide(out + ".numbers");
    } else if (Road("key")) {
        job.destType = nsPDFData::ftKeynote;
        job.destFilePathName = Utf8ToWide(out + ".key");
    } else {
        std::fprintf(stderr, "unknown fuzzing road %s\n", FOLVANE_FUZZ_ROAD);
        std::abort();
    }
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
    SetRoad(job);
    job.destDirectory = Utf8ToWide(Scratch());
    ConvertModule::Convert(job, &module);
    ConvertModule::removeJobOutput(job);
    deleteFile(job.filePathName);
    return 0;
}
