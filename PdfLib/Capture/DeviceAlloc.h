// Allocation of our devices, which derive from the library's device record.
#pragma once

extern "C" {
#include <mupdf/fitz.h>
}

namespace nsCapture {

// A zeroed device record of type T, or null when the library cannot allocate
// it (its error is caught here, so callers need no error scope).
template <typename T>
T* NewDerivedDevice(fz_context* ctx)
{
    T* dev = nullptr;
    fz_var(dev);
    fz_try(ctx)
        dev = fz_new_derived_device(ctx, T);
    fz_catch(ctx)
        dev = nullptr;
    return dev;
}

}  // namespace nsCapture
