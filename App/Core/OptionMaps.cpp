/*
 * Translates between control rows and stored option values, whose numbering often differs. Where
 * both directions exist they must stay inverse, or reopening a sheet would show another choice
 * than the one made.
 */
#include "App/Core/OptionMaps.h"

#include "App/Core/SizeText.h"

const char* const OCR_LANGUAGE[10] = {"nld", "eng", "fra", "deu", "ita", "pol", "por", "rus", "spa", "swe"};
const char* const OCR_LANGUAGE_TITLE[10] = {"Dutch",  "English",    "French",  "German",  "Italian",
                                            "Polish", "Portuguese", "Russian", "Spanish", "Swedish"};

ExcelRows excelRowsForOption(const nsPDFData::ExcelConvertOption& option) {
    return {option.m_detectMethod == 1 ? 0 : 1, option.m_bWriteTableOnly ? 1 : 0, option.m_bAllInOneSheet ? 1 : 0,
            option.m_bRetainAttr ? 1 : 0};
}

// Starts from a default option, so fields without a row lose whatever the file had.
nsPDFData::ExcelConvertOption excelOptionForRows(const ExcelRows& rows) {
    nsPDFData::ExcelConvertOption option;
    option.m_detectMethod = rows.detectMethod == 0 ? 1 : 2;
    option.m_bWriteTableOnly = rows.outputContent != 0;
    option.m_bAllInOneSheet = rows.sheet != 0;
    option.m_bRetainAttr = rows.format != 0;
    return option;
}

NumbersRows numbersRowsForOption(const NumbersOption& option) {
    NumbersRows rows;
    rows.pagesInSheet = option.bOnePageOneSheet ? 0 : 1;
    // Rows 1 and 2 are swapped against the values: value 2 shows as row 1, and a click on row 1
    // stores 2 again.
    rows.tableOption = option.tableOption == 0 ? 0 : (option.tableOption == 2 ? 1 : 2);
    rows.numbersFormat = option.bConvertCellToNumber ? 0 : 1;
    return rows;
}

void numbersClickPagesInSheet(NumbersOption& option, int row) { option.bOnePageOneSheet = row == 0; }

void numbersClickTableOption(NumbersOption& option, int row) {
    option.tableOption = row == 0 ? 0 : (row == 1 ? 2 : 1);
}

void numbersClickNumbersFormat(NumbersOption& option, int row) {
    // Rows other than 0 and 1 leave the option unchanged.
    if (row == 0) option.bConvertCellToNumber = true;
    else if (row == 1) option.bConvertCellToNumber = false;
}

int wordOptionForRow(int row) {
    switch (row) {
        case 1: return 3;
        case 2: return 2;
        // Row 0 and no selection (-1) both give 1.
        default: return 1;
    }
}

bool isImageDPIAccepted(const std::string& text) {
    const int dpi = leadingIntValue(text);
    return dpi >= 36 && dpi <= 3600;
}
