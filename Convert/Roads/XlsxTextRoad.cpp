// Excel and CSV output with cells rebuilt from text positions (the default),
// the positions of the words read or recognised.
#include "Convert/PDFCreator.h"
#include "Convert/WriterRoad.h"

using namespace nsPDFData;

namespace {

bool Takes(const ConvertModule::TargetObj& job) {
    return (job.destType == ftXlsx || job.destType == ftCsv) && job.excelOption.m_detectMethod != 1;
}

void Init(ConvertModule::TargetObj& job, ConvertModule* module, int pageCount, const std::wstring& tmp) {
    module->m_xlsxGenerator.letsInitialConvert(pageCount, job.destType, job.excelOption, job.destFilePathName,
                                               module->m_resourcePath, tmp, GetWidthOfString);
}

bool WritePage(ConvertModule::TargetObj& job, ConvertModule* module, CTextPage& page, int k) {
    module->m_xlsxGenerator.writePage(page, k);
    const XlsxGenerator::CoarseGrid grid = module->m_xlsxGenerator.TakeCoarseGrid();
    ReportCoarseGrid(job, k, grid.m_lRows, grid.m_lColumns, grid.m_lColumnsPerColumn, grid.m_lRowsPerRow);
    ReportLongCells(job, k, module->m_xlsxGenerator.TakeLongCells());
    return true;
}

// Runs before the document closes: stacked cells point into the pages.
bool Finish(ConvertModule::TargetObj& job, ConvertModule* module) {
    return module->m_xlsxGenerator.letsGenerateXlsxFile(job.destDirectory);
}

void Abandon(ConvertModule::TargetObj&, ConvertModule* module) { module->m_xlsxGenerator.abandon(); }

// The sheets' layout, with the page's ruled cells recorded: the lines inside
// one ruled cell are one cell's value.
CLayoutOptions Layout(const ConvertModule::TargetObj& job) {
    CLayoutOptions road = SheetLayout(job);
    road.ruledCells = true;
    return road;
}

}  // namespace

const WriterRoad kXlsxTextRoad = {"xlsx/csv from text positions", Takes, Init, WritePage, Finish, Abandon, Layout};
