#pragma once
#include <string>

// The process's temporary folder: a private folder (mode 0700) made once per
// process under $TMPDIR (default /tmp) and removed at normal exit. Every fixed
// working-folder and image name lives inside it, so no other user of a shared
// /tmp can plant links under those names. Empty when it cannot be made.
std::wstring GetTemporaryFolder();
