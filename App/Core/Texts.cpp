#include "App/Core/Texts.h"

#include <map>

std::string localizedString(const std::string& key) {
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
    };
    auto it = kTexts.find(key);
    return it == kTexts.end() ? key : it->second;
}
