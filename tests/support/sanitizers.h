// Which sanitizer, if any, the test program was built with. AddressSanitizer
// and ThreadSanitizer reserve terabytes of shadow address space at start-up
// and replace the heap with their own allocator.
#pragma once

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ZANTRIX_TEST_SANITIZED_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define ZANTRIX_TEST_SANITIZED_HEAP 1
#endif
#endif

#if defined(ZANTRIX_TEST_SANITIZED_HEAP)
#include <sanitizer/allocator_interface.h>
#elif defined(__GLIBC__)
#include <malloc.h>
#endif

namespace zantrixtest {

#if defined(ZANTRIX_TEST_SANITIZED_HEAP)
constexpr bool sanitized_heap = true;
#else
constexpr bool sanitized_heap = false;
#endif

// Bytes the process's heap holds for the program right now, or 0 where
// that cannot be read.
inline size_t heap_bytes_in_use() {
#if defined(ZANTRIX_TEST_SANITIZED_HEAP)
    return __sanitizer_get_current_allocated_bytes();
#elif defined(__GLIBC__)
    const auto info = mallinfo2();
    return info.uordblks + info.hblkhd;
#else
    return 0;
#endif
}

} // namespace zantrixtest
