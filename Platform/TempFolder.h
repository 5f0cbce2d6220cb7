#pragma once
#include <string>

#include "Common/OutputPlaceholder.h"

// The process's temporary folder: a private folder (mode 0700) made once per
// process under $TMPDIR (default /tmp) and removed at normal exit. Every fixed
// working-folder and image name lives inside it, so no other user of a shared
// /tmp can plant links under those names. Empty when it cannot be made.
//
// Its name is "folvane-" and six letters or digits. The process holds a lock
// on the file ".owner" inside it (which also holds its pid) for as long as it
// lives, so that a later start can tell the folder of a killed process from
// one in use. Making the folder first removes such left-over folders.
std::wstring GetTemporaryFolder();

// Removes the working folders under root left by processes that are gone:
// folders of this user named as above (never links, never followed) whose
// owner lock is free, together with the output placeholders their process
// had reserved and left empty. A folder without an owner file (one being
// made this instant, or made by an older build) is left until it has not
// changed for a day. Returns the number of folders removed.
int RemoveStaleWorkingFolders(const std::string& root);

// reservePlaceholder, noted in the working folder as well, so that when this
// process is killed before its job ends, the empty placeholder goes with the
// working folder: at once by the guard process that the first reservation
// starts, which outlives this process only to clear what it left, else at
// the next start.
EReserveResult ReserveOutputPlaceholder(const std::wstring& path, bool folder, COutputPlaceholder& placeholder,
                                        std::string& error);
// While a placeholder is held, a fault that kills the process (SIGSEGV,
// SIGBUS, SIGFPE, SIGILL, SIGABRT) removes it, if it is still the empty
// placeholder, and the working folder, before the fault takes its course.
// A thread that converts calls PrepareCrashStack first, so that the handler
// runs even when that thread's stack overflowed.
void PrepareCrashStack();
// Notes that the placeholder is done with (replaced by its output, or
// removed), so that no later clean-up takes a new file that happens to reuse
// its inode for it.
void ForgetOutputPlaceholder(const COutputPlaceholder& placeholder);
