// The platform's heap for the library's own blocks. Every block still held
// when the library is unloaded goes back at once through heap_release_all.
//
// A block of a huge page or more (2 MiB on x86) goes where the system can
// back it with huge pages, if it will: on Linux a mapping of its own on a
// huge-page boundary with transparent huge pages asked for, on Windows
// large pages when the process holds the right to lock pages in memory.
// A long table's arrays then take a few TLB entries where they took
// thousands, and a lookup anywhere in them does not wait for a page walk.
// Where huge pages cannot be had, the block comes from the ordinary heap
// as any other: the attempt never makes a request fail.
#pragma once

#include <cstddef>

namespace zantrix {

// What the blocks hold is doubles, read and written as such or copied
// through memcpy (the vector loads too), so 8 bytes is all the alignment
// the library needs: every platform's heap gives at least that (HeapAlloc
// gives 8 on 32-bit Windows, malloc 16 on glibc).
constexpr size_t heap_alignment = 8;

// A block of at least `bytes` bytes, aligned to heap_alignment, or null.
void* heap_alloc(size_t bytes);
void heap_free(void* block);
// Give back every block at once (library unload), huge pages included.
void heap_release_all();
// The process is ending on the fatal path: from now on heap_release_all
// gives nothing back. Other threads may still be inside an evaluation
// until the process is gone, and must go on reading valid storage; the
// operating system takes the memory back with the process.
void heap_keep_all();

} // namespace zantrix
