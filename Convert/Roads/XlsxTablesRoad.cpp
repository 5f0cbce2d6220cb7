// Excel and CSV output from the tables the engine detected (method 1); on
// recognised pages, the tables of the user's grids.
#include "Convert/PDFCreator.h"
#include "Convert/WriterRoad.h"

using namespace nsPDFData;

namespace {

// Every other m_detectMethod goes to kXlsxTextRoad, so a spreadsheet job fits exactly one of the
// two roads.
bool Takes(const ConvertModule::TargetObj& job) {
    return (job.destType == ftXlsx || job.destType == ftCsv) && job.excelOption.m_detectMethod == 1;
}

void Init(ConvertModule::TargetObj& job, ConvertModule* module, int pageCount, const std::wstring& tmp) {
    const ExcelConvertOption& option = job.excelOption;
    // m_bAllInOneSheet is passed twice, the second time negated, so exactly one of that pair is
    // true. m_bWriteTableOnly is negated too: a job for tables only passes false.
    module->m_xlsxAndCsvConvert.InitXlsxAndCsvFileConvert(
        pageCount, tmp, module->m_resourcePath, job.destFilePathName, GetWidthOfString, option.m_bAllInOneSheet,
        !option.m_bAllInOneSheet, option.m_bRetainAttr, !option.m_bWriteTableOnly, job.destType, true, false, 1, false);
}

bool WritePage(ConvertModule::TargetObj& job, ConvertModule* module, CTextPage& page, int k) {
    module->m_xlsxAndCsvConvert.WritePage(page, k);
    // The count is fetched straight after its page is written, so the message can name that page;
    // long cells do not fail the job.
    ReportLongCells(job, k, module->m_xlsxAndCsvConvert.TakeLongCells());
    return true;
}

bool Finish(ConvertModule::TargetObj& job, ConvertModule* module) {
    // The outcome is kept across Close, which both endings of a job need.
    const bool written = module->m_xlsxAndCsvConvert.WriteFile(job.destDirectory);
    module->m_xlsxAndCsvConvert.Close();
    return written;
}

void Abandon(ConvertModule::TargetObj&, ConvertModule* module) { module->m_xlsxAndCsvConvert.Close(); }

}  // namespace

const WriterRoad kXlsxTablesRoad = {"xlsx/csv from detected tables", Takes, Init, WritePage, Finish, Abandon, SheetLayout};
