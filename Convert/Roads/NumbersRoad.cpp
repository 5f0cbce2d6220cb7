// Numbers output of pages read from their text or recognised.
#include "Convert/PDFCreator.h"
#include "Convert/WriterRoad.h"

using namespace nsPDFData;

namespace {

bool Takes(const ConvertModule::TargetObj& job) { return job.destType == ftNumbers; }

// The page count and paths go straight to the writer; only the options need translating from the
// job's own fields.
void Init(ConvertModule::TargetObj& job, ConvertModule* module, int pageCount, const std::wstring& tmp) {
    const NumbersOption& o = job.numbersOption;
    nsNumbersWriter::NumbersConvertOption option;
    option.bTables = true;
    // Tables are written whatever tableOption says: 0 gives tables alone, 1 adds both text and
    // graphics, and another value such as 2 adds text without graphics.
    option.bText = o.tableOption != 0;
    option.bGraphics = o.tableOption == 1;
    option.bSheetPerPage = o.bOnePageOneSheet;
    option.bCellToNumber = option.bCellToNumber2 = o.bConvertCellToNumber;
    module->m_numbersWriter.InitNumbersConvert(pageCount, ftNumbers, job.destFilePathName, module->m_resourcePath, tmp,
                                               GetWidthOfString, option);
}

bool WritePage(ConvertModule::TargetObj& job, ConvertModule* module, CTextPage& page, int k) {
    module->m_numbersWriter.WritePage(page, k, job.numbersOption.bReserveTextAttr);
    return true;
}

bool Finish(ConvertModule::TargetObj& job, ConvertModule* module) {
    // The result is held until the writer is closed, so Close runs after a failed write as well.
    const bool written = module->m_numbersWriter.WritePagesFile(job.destDirectory);
    module->m_numbersWriter.Close();
    return written;
}

void Abandon(ConvertModule::TargetObj&, ConvertModule* module) { module->m_numbersWriter.Close(); }

}  // namespace

// The common layout is used as it is, without the labelsInShapes that Keynote adds to it.
const WriterRoad kNumbersRoad = {"numbers", Takes, Init, WritePage, Finish, Abandon, LinesAndTablesLayout};
