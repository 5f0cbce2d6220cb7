#pragma once
// A quick look at a PDF before its job is built, as the front end takes when
// a file is added: does it need a password, and how many pages has it.

#include <string>

struct PdfProbe {
    enum EState { Opened, NeedsPassword, PasswordRefused, Damaged };
    EState state = Damaged;
    int pageCount = 0;
};

// Opens the file with the first non-empty of the two passwords (none tried
// when both are empty).
PdfProbe ProbePdf(const std::string& path, const std::string& userPassword, const std::string& ownerPassword);
