// The kept threads of splitcrew.h as a shared library, for a Python
// process to time the package's workers=N against the same split done in
// C, on the same arrays and the same loaded library: the library's
// yTableArray is handed in by address, so that both go through one copy
// of the library and one registry. ctypes lets go of the interpreter lock
// for the call.
#include "splitcrew.h"

#include <cstdint>

extern "C" {

// A crew of `threads` (the caller and threads - 1 helpers) calling
// `ytablearray`; null if threads < 1.
__attribute__((__visibility__("default"))) void* zantrix_splitcrew_start(int threads,
                                                                         void* ytablearray) {
    if (threads < 1 || ytablearray == nullptr) return nullptr;
    return new zantrixbench::kept_threads(threads - 1,
                                          reinterpret_cast<zantrix_ytablearray_fn>(ytablearray));
}

// Table `number` at x[0..size-1] into y, shared by the crew in chunks
// as zantrix_split_bench shares it.
__attribute__((__visibility__("default"))) void zantrix_splitcrew_run(void* crew, int32_t number,
                                                                      const double* x, double* y,
                                                                      int64_t size, int threads) {
    static_cast<zantrixbench::kept_threads*>(crew)->run({x, y, size}, number,
                                                        zantrixbench::crew_chunk(size, threads));
}

__attribute__((__visibility__("default"))) void zantrix_splitcrew_stop(void* crew) {
    delete static_cast<zantrixbench::kept_threads*>(crew);
}
}
