#pragma once
// Reads a password from a file: its first line, without the line ending.
// At most kPasswordFileReadMax bytes are read, so that a device or a huge
// file given as the password file cannot make the reader run or grow without
// end; a first line that does not end within them is refused.

#include <cstddef>
#include <string>

constexpr size_t kPasswordFileReadMax = 1024;

// True with the password; false with a message naming the cause ("there is
// no such file", "Permission denied", "its first line is longer than 1023
// bytes", ...). The buffers the bytes passed through are wiped.
bool ReadPasswordFile(const std::string& path, std::string& password, std::string& error);
