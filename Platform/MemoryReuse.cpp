#include "Platform/MemoryReuse.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

void KeepPageBuffersForReuse() {
    // Setting either value also stops the allocator from moving the mapping
    // threshold on its own.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024 * 1024);
}

void GrowHeapInHugePages(bool threadsAllocateApart) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // The sanitizers allocate from mappings of their own, not from the heap.
    (void)threadsAllocateApart;
#else
    constexpr size_t kStep = 256u << 20;
    constexpr uintptr_t kHugePage = 2u << 20;
    constexpr int kDefaultTopPad = 128 * 1024;
    constexpr int kKeptTop = 128 * 1024 * 1024;
    if (!threadsAllocateApart) mallopt(M_ARENA_MAX, 1);
    mallopt(M_TOP_PAD, static_cast<int>(kStep));
    // The step is not given back when the probe goes.
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(kStep) + kKeptTop);
    // A little more than the heap has free at its top makes it grow by the
    // step now, so that one advice covers the step (later steps are ordinary
    // pages), and leaves the step untouched but for its first page: a huge
    // page's range touched before the advice stays in small pages.
    void* probe = std::malloc(mallinfo2().keepcost + 4096);
    const uintptr_t end = reinterpret_cast<uintptr_t>(sbrk(0));
    const uintptr_t from = (reinterpret_cast<uintptr_t>(probe) + kHugePage - 1) & ~(kHugePage - 1);
    const uintptr_t to = end & ~(kHugePage - 1);
    // A heap that could not grow by the step has it mapped elsewhere: no advice then.
    const uintptr_t at = reinterpret_cast<uintptr_t>(probe);
    const bool advised = probe && from < to && to - from <= kStep + kHugePage &&
                         madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE) == 0;
    std::free(probe);
    // Later growth asks for no more than it did before, so that a process
    // under a memory limit runs out no sooner; a heap that did not grow by
    // the step gives back what it did before.
    mallopt(M_TOP_PAD, kDefaultTopPad);
    if (!advised) mallopt(M_TRIM_THRESHOLD, kKeptTop);
    // The step's start below its first whole huge page would still be taken
    // a small page at a time: it is kept allocated, and never touched.
    static void* s_belowFirstHugePage = nullptr;
    if (advised && from - at > 64) s_belowFirstHugePage = std::malloc(from - at - 64);
#endif
}
