/*
 * Maps output type numbers to menu titles and short names, and works out which option controls a
 * type offers. The menu has its own order, so a chosen title is turned into a type by getFileType,
 * not by its index.
 */
#include "App/Core/OutputTypes.h"

namespace {

struct TypeEntry {
    int type;
    const char* title;
    const char* shortName;
};

// Type n must stay at index n - 1, because the title and short name lookups index directly: type 9
// reads kTypes[8].
const TypeEntry kTypes[] = {
    {1, "Word Document (.docx)", "docx"},
    {2, "PowerPoint Presentation (.pptx)", "pptx"},
    {3, "Excel Workbook (.xlsx)", "xlsx"},
    {4, "Comma Separate Values (.csv)", "csv"},
    {5, "Plain Text (.txt)", "txt"},
    {6, "EPUB(.epub)", "epub"},
    {7, "Html", "html"},
    {8, "Image", "image"},
    {9, "Rich Text Format (.rtf)", "rtf"},
    {10, "Word 97-2004 Document (.doc)", "doc"},
    {11, "iWork Pages (.pages)", "pages"},
    {12, "iWork Numbers (.numbers)", "numbers"},
    {13, "iWork Keynote (.key)", "keynote"},
};

}  // namespace

const std::vector<std::string>& outputTypeMenuTitles() {
    // Each title must match its kTypes entry to the letter, or getFileType falls back to type 1.
    // Types 6 and 7 are left out.
    static const std::vector<std::string> kTitles = {
        "Word Document (.docx)",     "Word 97-2004 Document (.doc)", "PowerPoint Presentation (.pptx)",
        "Excel Workbook (.xlsx)",    "iWork Pages (.pages)",         "iWork Numbers (.numbers)",
        "iWork Keynote (.key)",      "Rich Text Format (.rtf)",      "Comma Separate Values (.csv)",
        "Plain Text (.txt)",         "Image",
    };
    return kTitles;
}

int getFileType(const std::string& title) {
    for (const TypeEntry& entry : kTypes)
        if (title == entry.title) return entry.type;
    return 1;
}

std::string outputTypeTitle(int type) {
    // Types 6 and 7 give an empty title here, though their short names are still returned.
    if (type == 6 || type == 7 || type < 1 || type > 13) return std::string();
    return kTypes[type - 1].title;
}

std::string outputTypeShortName(int type) {
    if (type < 1 || type > 13) return std::string();
    return kTypes[type - 1].shortName;
}

OptionButtonState optionButtonState(int t, bool converting, int selectedCount, bool hasSelectedRow,
                                    bool selectedUseOCR, int selectedType, int selectedDetectMethod) {
    OptionButtonState state;
    state.ocrButtonEnabled = !converting;
    switch (t) {
        // Every type that converts with OCR offers it.
        case 1: case 2: case 9: case 10: case 13:
            state.ocrFlag = hasSelectedRow && selectedUseOCR;
            state.outputButtonShown = false;
            break;
        case 3: case 4: case 5: case 11: case 12:
            state.ocrFlag = hasSelectedRow && selectedUseOCR;
            state.outputButtonShown = true;
            break;
        case 8:
            state.ocrButtonEnabled = false;
            state.outputButtonShown = true;
            break;
        default:  // 6, 7 and unknown values
            state.ocrButtonEnabled = false;
            state.outputButtonShown = false;
            break;
    }
    state.gridsReadOnly = converting;
    // Runs after the switch to override it: type 3 shows the output button for one selected file,
    // but not for two or during a batch.
    if (selectedCount > 1 || converting) state.outputButtonShown = false;
    if (hasSelectedRow) {
        state.setGridPermission = true;
        // For types 3 and 4 table grids can be modified only with detect method 1; other types
        // always allow it. Without a selected row both fields keep their defaults.
        state.canModifyTableGrid = (selectedType == 3 || selectedType == 4) ? selectedDetectMethod == 1 : true;
    }
    return state;
}
