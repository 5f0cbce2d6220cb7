#pragma once
// The output folder: the default under the home folder, and the test that a
// path is a folder the user can write into.

#include <string>

// True when path is a folder (after links) that this process may create
// files in.
bool isWritableFolder(const std::wstring& path);

// home + "/Documents/Folvane", created when nothing is there; when it cannot
// be made a writable folder (a regular file sits there, creation fails),
// home + "/Documents".
std::wstring defaultOutputFolder(const std::wstring& home);
