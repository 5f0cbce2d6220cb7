/*
 * Keeps the window's texts in one constant table and hands out copies of them by key. Some entries
 * carry numbered places or line breaks, and these come back exactly as written here, for the
 * caller to fill in or lay out. Nothing changes the table after it is built, so the order in which
 * texts are asked for does not matter.
 */
#include "App/Core/Texts.h"

#include <map>

// The result is the caller's own copy and may be added to, as confirmTableGrids does with its file
// names. Places are not filled in: tipUpdateVersions comes back with %1 and %2, and
// showUpdateNotice replaces them.
std::string localizedString(const std::string& key) {
    // Built on the first call and kept until the program ends; C++ runs this construction once
    // even if two threads arrive together. Keys match byte for byte, so "Cancel" and "cancel"
    // differ, and of two entries with the same key one would be dropped without a message.
    static const std::map<std::string, std::string> kTexts = {
        {"Waiting", "Waiting"},
        {"Skipped", "Skipped"},
        {"Converting", "Converting"},
        {"Failed", "Failed"},
        {"Convert", "Convert"},
        {"Cancel", "Cancel"},
        {"Add", "Add"},
        {"Remove", "Remove"},
        {"OK", "OK"},
        {"Save", "Save"},
        {"Error", "Error"},
        {"tipUpdateAvailable", "A newer version of Folvane is available."},
        {"tipUpdateVersions", "Folvane %1 is out; this is version %2. Its download page says what is new."},
        {"Download Page", "Open Download Page"},
        {"Later", "Later"},
        {"Folder Not Exist", "The folder does not exist."},
        {"csNotice", "Notice"},
        {"tipInvalidPath", "The output folder cannot be written. Please choose another folder."},
        {"tipCannotWrite", "You cannot write to this folder. Please choose another one."},
        {"tipInvalidPageRange", "The page range is not valid."},
        {"tipAllPagesOrReinput", "Click OK to convert all pages, or Cancel to type the range again."},
        {"DamagedFiles", "These files are damaged or cannot be read:"},
        {"tipContactSupport", "Contact support"},
        {"tipScannedDocument", "These documents look scanned; converting them with OCR may give better results:"},
        {"tipConvertFinished", "Conversion finished"},
        {"ResolutionNotSupported", "The resolution must lie between 36 and 3600 dots per inch."},
        {"Cancelled", "Cancelled"},
        {"Cancelling", "Cancelling\u2026"},
        {"Clear", "Clear"},
        {"Close", "Close"},
        {"Open Folder", "Open Folder"},
        {"Version", "Version"},
        {"tipAbout", "Converts PDF files into documents you can edit."},
        {"tipRateFeal", "How do you like Folvane?"},
        {"tipRateGreate", "Glad you like it! Would you tell others in a review? It takes a minute."},
        {"tipRateNotGreate", "Sorry it let you down. Tell us what went wrong, and we will work on it."},
        {"rateGreate", "It's great"},
        {"rateNotGreate", "Not really"},
        {"rateLater", "Ask me later"},
        {"rateNeverAskAgain", "Never ask again"},
        {"rateWriteReview", "Write a review"},
        {"rateContact", "Write to us"},
        {"DonotShowAgain", "Don't Show Again"},
        {"csModifyTips",
         "The conversion follows this file's table grids: each cell of a grid becomes a cell of the table it "
         "writes. Add, move or delete the grid's lines until its cells match the table on the page."},
        {"csCannotModifyTableGrid",
         "This file's spreadsheet is built from the positions of its text, which ignores table grids. Click OK "
         "to build its sheets from the table grids instead, or Cancel to keep the text positions."},
        {"tipGridHelp",
         "Draw a table grid around a table, or mark an image area, with the mouse.\n"
         "Add, move or delete the lines of a table grid, and merge or split its cells.\n"
         "Select a grid and press Delete to remove it.\n"
         "The next conversion of the file follows its grids."},
        {"tipGridsIgnored",
         "These files' spreadsheets are built from the positions of their text, which ignores the table grids "
         "drawn on them. Click OK to build their sheets from the table grids and convert, or Cancel to go back."},
        {"tipCannotOpenResult", "No program on this computer opens this file. You can open the folder that holds it."},
        {"tipSkippedLocked", "the file is locked: click its lock and type its password"},
        {"tipFailedNoReason", "the converter gave no reason"},
    };
    // The lookup uses find because operator[] would insert missing keys and does not work on a
    // const map. A mistyped key raises no error and appears on screen as typed.
    auto it = kTexts.find(key);
    return it == kTexts.end() ? key : it->second;
}
