#pragma once
// The window's user-visible texts, looked up by key as the string table of
// the application; a key without a text shows as the key itself.

#include <string>

// The text of key (UTF-8).
std::string localizedString(const std::string& key);
