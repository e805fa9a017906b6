// Reading and setting the calling thread's x87 control word and MXCSR.
#pragma once

#include <cstdint>

namespace zantrixtest {

#if defined(__i386__) || defined(__x86_64__)
constexpr bool have_x87 = true;

inline uint16_t get_x87() {
    uint16_t cw;
    __asm__ volatile("fnstcw %0" : "=m"(cw));
    return cw;
}
inline void set_x87(uint16_t cw) {
    __asm__ volatile("fnclex");
    __asm__ volatile("fldcw %0" : : "m"(cw));
}
inline uint32_t get_mxcsr() {
    uint32_t v;
    __asm__ volatile("stmxcsr %0" : "=m"(v));
    return v;
}
inline void set_mxcsr(uint32_t v) {
    __asm__ volatile("ldmxcsr %0" : : "m"(v));
}
#else
constexpr bool have_x87 = false;
inline uint16_t get_x87() {
    return 0;
}
inline void set_x87(uint16_t) {}
inline uint32_t get_mxcsr() {
    return 0;
}
inline void set_mxcsr(uint32_t) {}
#endif

// Lets zero-divide and invalid-operation exceptions trap, in the x87 unit
// (control-word bits 2 and 0) and in SSE (MXCSR bits 9 and 7).
inline void unmask_zero_divide_and_invalid() {
    set_x87(static_cast<uint16_t>(get_x87() & ~0x05));
    set_mxcsr(get_mxcsr() & ~0x280u);
}

// Bit 6 of the x87 control word is reserved; some processors read it back
// as 1 whatever was loaded, so comparisons leave it out.
constexpr uint16_t cw_comparable(uint16_t cw) {
    return static_cast<uint16_t>(cw & ~0x40);
}

} // namespace zantrixtest
