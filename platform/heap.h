// The platform's heap for the library's own blocks. Every block still held
// when the library is unloaded goes back at once through heap_release_all.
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
// Give back every block at once (library unload).
void heap_release_all();
// The process is ending on the fatal path: from now on heap_release_all
// gives nothing back. Other threads may still be inside an evaluation
// until the process is gone, and must go on reading valid storage; the
// operating system takes the memory back with the process.
void heap_keep_all();

} // namespace zantrix
