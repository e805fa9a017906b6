// The first-call set-up: once per loaded library, on the thread that makes
// the first call into either export, mask all floating-point exceptions
// and select double precision. After that the check is one relaxed load.
#pragma once

#include <atomic>
#include <cstdint>

namespace zantrix {

extern std::atomic<int32_t> firstcallflag;

void firstcall_run();

// True once the set-up has run (or is running on another thread).
inline bool firstcalldone() { return firstcallflag.load(std::memory_order_relaxed) != 0; }

inline void firstcall() {
    if (!firstcalldone()) [[unlikely]]
        firstcall_run();
}

// Platform seam: the calling thread's floating-point environment.
void fpenv_setup();

} // namespace zantrix
