// The PDF library's headers call its lock-order checks in every file
// compiled without NDEBUG, but the library itself is built with NDEBUG and
// holds none of them; a Debug build of ours links these, which do what the
// library's own build does with them: nothing.
#include <mupdf/fitz.h>

#ifndef NDEBUG
extern "C" {
void fz_assert_lock_held(fz_context*, int) {}
void fz_assert_lock_not_held(fz_context*, int) {}
void fz_lock_debug_lock(fz_context*, int) {}
void fz_lock_debug_unlock(fz_context*, int) {}
}
#endif
