#pragma once
// The output types as the window offers them: the eleven titles of the type
// menu, the short names of the state column, and which option buttons a type
// gets.

#include <string>
#include <vector>

// The menu's titles in their order (fixed texts, not looked up).
const std::vector<std::string>& outputTypeMenuTitles();
// The type of a menu title; any other text gives 1 (Word). "EPUB(.epub)" and
// "Html" are known but never offered.
int getFileType(const std::string& title);
// The title of a type; empty for 6, 7 and values outside 1..13.
std::string outputTypeTitle(int type);
// The short name the state column shows for a type: "docx" ... "keynote";
// empty outside 1..13.
std::string outputTypeShortName(int type);

// What the two option buttons and the preview's switches become for a type.
struct OptionButtonState {
    bool ocrButtonEnabled = false;  // the OCR option button
    bool outputButtonShown = false;  // the output-options button
    bool ocrFlag = false;            // what the preview is told about OCR
    bool gridsReadOnly = false;      // grids shown without changes
    bool setGridPermission = false;  // whether canModifyTableGrid is set
    bool canModifyTableGrid = false;
};
// The rule for type t. selectedRow < 0 means no file selected; the selected
// file's own type, OCR choice and detection method complete the rule.
OptionButtonState optionButtonState(int t, bool converting, int selectedCount, bool hasSelectedRow,
                                    bool selectedUseOCR, int selectedType, int selectedDetectMethod);
