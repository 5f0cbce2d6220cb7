#include "Platform/MemoryReuse.h"

#include <malloc.h>

void KeepPageBuffersForReuse() {
    // Setting either value also stops the allocator from moving the mapping
    // threshold on its own.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024 * 1024);
}
