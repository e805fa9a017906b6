// x86 and x86-64: the x87 control word gets all six exception masks and
// 53-bit precision, rounding and infinity control kept:
//     cw = (cw & ~0x33F) | 0x23F
// The library's own arithmetic runs on SSE, so MXCSR gets its six
// exception masks too (bits 7-12); its rounding, flush-to-zero and
// denormals-are-zero bits are left as they are.
#include "firstcall.h"

#include <cstdint>

namespace zantrix {

void fpenv_setup() {
    uint16_t cw;
    __asm__ volatile("fnstcw %0" : "=m"(cw));
    cw = static_cast<uint16_t>((cw & ~0x33F) | 0x23F);
    __asm__ volatile("fldcw %0" : : "m"(cw));

    uint32_t mxcsr;
    __asm__ volatile("stmxcsr %0" : "=m"(mxcsr));
    mxcsr |= 0x1F80;
    __asm__ volatile("ldmxcsr %0" : : "m"(mxcsr));
}

} // namespace zantrix
