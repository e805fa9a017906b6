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

// The MXCSR modes a caller may run under: rounding (bits 13-14: nearest,
// down, up, toward zero), flush-to-zero (bit 15) and denormals-are-zero
// (bit 6). mxcsr_mode(k), k in 0..15, is one combination: the rounding
// k & 3, FTZ when k & 4, DAZ when k & 8. Without SSE there is only k = 0.
constexpr uint32_t mxcsr_mode_bits = 0xE040;
constexpr int mxcsr_modes = have_x87 ? 16 : 1;

constexpr uint32_t mxcsr_mode(int k) {
    return (static_cast<uint32_t>(k & 3) << 13) | ((k & 4) != 0 ? 0x8000u : 0u) |
           ((k & 8) != 0 ? 0x40u : 0u);
}

// "rounding down, FTZ, DAZ" and the like, for messages.
inline const char* mxcsr_mode_name(int k) {
    static const char* const names[16] = {
        "nearest",         "down",         "up",         "toward zero",
        "nearest FTZ",     "down FTZ",     "up FTZ",     "toward zero FTZ",
        "nearest DAZ",     "down DAZ",     "up DAZ",     "toward zero DAZ",
        "nearest FTZ DAZ", "down FTZ DAZ", "up FTZ DAZ", "toward zero FTZ DAZ"};
    return names[k & 15];
}

// The calling thread runs under mxcsr_mode(k) for the lifetime of a scope;
// the rest of MXCSR (masks, flags) is kept, and the whole register is put
// back at the end.
class undermode {
  public:
    explicit undermode(int k) : saved_(get_mxcsr()) {
        set_mxcsr((saved_ & ~mxcsr_mode_bits) | mxcsr_mode(k));
    }
    ~undermode() { set_mxcsr(saved_); }
    undermode(const undermode&) = delete;
    undermode& operator=(const undermode&) = delete;

  private:
    uint32_t saved_;
};

// Bit 6 of the x87 control word is reserved; some processors read it back
// as 1 whatever was loaded, so comparisons leave it out.
constexpr uint16_t cw_comparable(uint16_t cw) {
    return static_cast<uint16_t>(cw & ~0x40);
}

} // namespace zantrixtest
