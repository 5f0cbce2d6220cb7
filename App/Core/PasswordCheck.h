#pragma once
// Probing a file and trying a password on it: the password is tried as the
// user password, then as the owner password, and stored under the role that
// opened the file. Passwords are never logged or shown.

#include <string>

#include "App/Core/FileRecord.h"
#include "PdfLib/Engine/MuInterface.h"

// The page count (0 or more) when the file opens, -4 when a password is
// needed or the given one is wrong, another negative value for an unreadable
// file. Null password: probe without one. A password longer than the
// conversion's limit (255 bytes) is refused as wrong: it could unlock the
// window but not the batch. A result above 0 stores the count and the
// password on the record.
int checkPassword(PDFFileInfo& record, const std::string* password, CMuInterface& engine);
