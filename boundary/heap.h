// The platform's heap for the library's own blocks. Every block still held
// when the library is unloaded goes back at once through heap_release_all.
#pragma once

#include <cstddef>

namespace zantrix {

// A block of at least `bytes` bytes, 16-byte aligned, or null.
void* heap_alloc(size_t bytes);
void heap_free(void* block);
// Give back every block at once (library unload).
void heap_release_all();

} // namespace zantrix
