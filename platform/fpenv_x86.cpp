// x86 and x86-64: the x87 control word gets all six exception masks and
// 53-bit precision, rounding and infinity control kept:
//     cw = (cw & ~0x33F) | 0x23F
// The library's own arithmetic runs on SSE, so MXCSR gets its six
// exception masks too (bits 7-12); its rounding, flush-to-zero and
// denormals-are-zero bits are left as they are.
// The known modes are MXCSR alone, for the same reason: the x87 unit does
// none of the work they bracket.
#include "fpenv.h"

namespace zantrix {

namespace {

// MXCSR's six exception masks (bits 7-12).
constexpr uint32_t mxcsrmasks = 0x1F80;

// MXCSR: every exception masked, round to nearest (bits 13-14 clear),
// neither flush-to-zero (bit 15) nor denormals-are-zero (bit 6), no flag
// raised (bits 0-5).
constexpr uint32_t knownmxcsr = mxcsrmasks;

uint32_t getmxcsr() {
    uint32_t mxcsr;
    __asm__ volatile("stmxcsr %0" : "=m"(mxcsr));
    return mxcsr;
}

void setmxcsr(uint32_t mxcsr) {
    __asm__ volatile("ldmxcsr %0" : : "m"(mxcsr));
}

} // namespace

void fpenv_setup() {
    uint16_t cw;
    __asm__ volatile("fnstcw %0" : "=m"(cw));
    cw = static_cast<uint16_t>((cw & ~0x33F) | 0x23F);
    __asm__ volatile("fldcw %0" : : "m"(cw));

    setmxcsr(getmxcsr() | mxcsrmasks);
}

uint32_t fpenv_enterknown() {
    const uint32_t caller = getmxcsr();
    setmxcsr(knownmxcsr);
    return caller;
}

void fpenv_leave(uint32_t caller) {
    setmxcsr(caller);
}

} // namespace zantrix
