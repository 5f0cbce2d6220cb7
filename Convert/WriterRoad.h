#pragma once
// The output roads of the driver: one entry per writer, found by the job's
// type (and, where one type has two writers, by OCR or the detection method).
// A job asks the table once; a type with no entry is not in this build.
//
// Adding a writer: give it a file in Convert/Roads/ defining its road, and
// list the road in WriterRoad.cpp. Nothing else in the driver changes.

#include <string>

#include "Common/BaseData.h"
#include "Convert/ConvertModule.h"
#include "PdfLib/Layout/LayoutOptions.h"

struct WriterRoad {
    const char* name;  // for diagnostics
    // Whether this road writes the job.
    bool (*takes)(const ConvertModule::TargetObj& job);
    // Called once per job, whether or not the document opened; tmp ends in "/".
    void (*init)(ConvertModule::TargetObj& job, ConvertModule* module, int pageCount, const std::wstring& tmp);
    // The page at 1-based position k of the selection. False when the page
    // could not be written (the job then fails); errno then tells why, where
    // the system knows.
    bool (*writePage)(ConvertModule::TargetObj& job, ConvertModule* module, nsPDFData::CTextPage& page, int k);
    // Writes the output after the last page; false when it could not.
    bool (*finish)(ConvertModule::TargetObj& job, ConvertModule* module);
    // Frees what the writer holds when the job stops early (a failed open, an
    // unreadable page, a cancel); null when the next init does that anyway.
    void (*abandon)(ConvertModule::TargetObj& job, ConvertModule* module);
    // What the layout stages do to each page of the job: the one place that
    // says which stages, which grouping and how ruby is written for this
    // writer. Null: only the stages every road takes.
    CLayoutOptions (*layout)(const ConvertModule::TargetObj& job);
};

// Says on standard error that cells cells of the workbook page at position k
// held more text than a spreadsheet cell takes, which goes on below them.
void ReportLongCells(const ConvertModule::TargetObj& job, int k, int cells);

// Says on standard error, once for the page at position k, that its words
// stood in a grid of rows x columns positions, more than a sheet takes, so
// that every columnsPer neighbouring columns (and rowsPer rows) of it were
// merged into one position of the sheet.
void ReportCoarseGrid(const ConvertModule::TargetObj& job, int k, long rows, long columns, long columnsPer,
                      long rowsPer);

// The road of the job, or null when this build has no writer for it.
const WriterRoad* FindWriterRoad(const ConvertModule::TargetObj& job);

// The layout of the roads that share one: the workbook's two roads (sheets
// take the grouping of slides, and plain cells: no styled runs), and
// Keynote's and Numbers' (lines and blocks, with tables and styled runs).
CLayoutOptions SheetLayout(const ConvertModule::TargetObj& job);
CLayoutOptions LinesAndTablesLayout(const ConvertModule::TargetObj& job);

// What the road of the job asks of the layout stages; the stages every road
// takes when no road writes it. The second form is that of a job of the
// type (nsPDFData::EFileType), Word layout option (nsPDFData::EWordOption)
// and recognition given.
CLayoutOptions LayoutOptionsOf(const ConvertModule::TargetObj& job);
CLayoutOptions LayoutOptionsOf(int type, int option, bool ocr);

// The roads, one file each in Convert/Roads/.
extern const WriterRoad kDocxRoad;
extern const WriterRoad kPptxRoad;
extern const WriterRoad kPageImageRoad;
extern const WriterRoad kReadOnlyRoad;
extern const WriterRoad kRtfRoad;
extern const WriterRoad kOcrDocxRoad;
extern const WriterRoad kTxtRoad;
extern const WriterRoad kXlsxTablesRoad;
extern const WriterRoad kXlsxTextRoad;
extern const WriterRoad kPagesRoad;
extern const WriterRoad kOcrPagesRoad;
extern const WriterRoad kKeynoteRoad;
extern const WriterRoad kNumbersRoad;
