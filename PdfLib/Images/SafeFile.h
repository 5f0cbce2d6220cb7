#pragma once
// Opening temporary files for writing. The names the engine uses ("1.jpg",
// "%d%d.tmp") are fixed or guessable, so an entry already standing under such
// a name is removed and the file created anew: a symbolic link planted there
// is never followed out of the temporary folder.

#include <cstdio>
#include <string>

namespace nsImages {

// Opens path (UTF-8) for writing, replacing whatever regular file or link
// stands there. Returns null when the file cannot be created.
FILE* OpenReplacing(const std::string& path);

// Writes length bytes to path the same way. False when nothing complete was
// written; a partial file is removed.
bool WriteReplacing(const std::string& path, const unsigned char* data, size_t length);

}  // namespace nsImages
