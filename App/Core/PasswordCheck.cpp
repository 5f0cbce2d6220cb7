/*
 * Tries the given text as the user password and, only if that is refused, as the owner password,
 * then saves the page count and the accepted password on the record.
 */
#include "App/Core/PasswordCheck.h"

int checkPassword(PDFFileInfo& record, const std::string* password, CMuInterface& engine) {
    if (password && password->size() > CMuInterface::kOpenPasswordMax) return CMuInterface::kPasswordRefused;
    const std::wstring& path = record.filePathName();
    const std::string given = password ? *password : std::string();
    const std::string none;
    int result = engine.TryPassword(path, given, none);
    if (result > 0) {
        if (password) record.setUserPassword(given);
        record.setPageCount(result);
        return result;
    }
    // A count of 0 or any other error returns here with nothing stored.
    if (result != CMuInterface::kPasswordRefused) return result;
    result = engine.TryPassword(path, none, given);
    if (result > 0) {
        if (password) record.setOwnerPassword(given);
        record.setPageCount(result);
    }
    return result;
}
