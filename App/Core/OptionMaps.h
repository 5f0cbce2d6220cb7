#pragma once
// How the controls of the option sheets map to the options of a file: radio
// rows (counted from 0), popup indexes and the resolution check.

#include <string>

#include "Common/BaseData.h"
#include "Convert/ConvertModule.h"

// The OCR languages: index 0..9 to code ("nld" ... "swe") and menu title.
extern const char* const OCR_LANGUAGE[10];
extern const char* const OCR_LANGUAGE_TITLE[10];

// Excel and CSV: the rows of the four groups for an option, and back.
struct ExcelRows {
    int detectMethod;
    int outputContent;
    int sheet;
    int format;
};
ExcelRows excelRowsForOption(const nsPDFData::ExcelConvertOption& option);
nsPDFData::ExcelConvertOption excelOptionForRows(const ExcelRows& rows);

// Numbers: rows for an option; a click in a group changes one field.
struct NumbersRows {
    int pagesInSheet;
    int tableOption;
    int numbersFormat;
};
NumbersRows numbersRowsForOption(const NumbersOption& option);
void numbersClickPagesInSheet(NumbersOption& option, int row);
void numbersClickTableOption(NumbersOption& option, int row);
void numbersClickNumbersFormat(NumbersOption& option, int row);

// Word: the layout option of a row (-1 for none).
int wordOptionForRow(int row);
// Pages: row 0 means text boxes.
inline bool pagesUseTextboxForRow(int row) { return row == 0; }

// Images: popup index i is format i + 1; the quality controls show only for
// JPEG (2).
inline int imageFormatForIndex(int index) { return index + 1; }
inline bool imageQualityShown(int format) { return format == 2; }
// Whether the resolution field's text is accepted: its leading number lies
// within 36..3600.
bool isImageDPIAccepted(const std::string& text);
