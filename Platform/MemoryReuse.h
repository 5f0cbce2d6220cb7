#pragma once
// The allocator's policy for a converting process.

// Keeps memory freed by one page for the next: every page image and capture
// raster is a buffer of megabytes, allocated and freed page after page.
// Left to its defaults the allocator hands each one back to the system and
// maps it afresh for the next page, and the page faults of that fresh memory
// were most of the time of a long page-image job. Buffers past 32 MB (the
// largest rasters) are still mapped on their own, and more than 128 MB free
// at the top of the heap is still given back. Call once at start, before
// any thread.
void KeepPageBuffersForReuse();

// For a process that runs one job and ends (the command-line converter):
// every thread allocates from the one heap, which grows at once by 256 MB
// of address space asked to be backed by huge pages where the system offers
// them (and keeps it: up to 384 MB free at its top). A short job touches
// some twenty megabytes of fresh heap, and taking a fault for each 4 KB page
// of it cost a third of its time; memory is still only taken as it is
// touched. `threadsAllocateApart` keeps an arena per
// thread for jobs whose threads allocate side by side (recognition).
// Call once at start, after KeepPageBuffersForReuse, before any thread.
void GrowHeapInHugePages(bool threadsAllocateApart);
