// A NaN made quiet as arithmetic makes it: for a lone point's ordinate,
// the one result an evaluation gives without arithmetic, and for the NaN
// an operation passes on by the rule of tablelerp.h.
#pragma once

#include "arrayview.h"

#include <cstdint>
#include <cstring>

namespace zantrix {

// v, made quiet if it is a signalling NaN (its payload kept). A one-point
// table's result is its ordinate, not arithmetic's, and a 32-bit x87 return
// would quieten it in yTable but not in an array: quiet here, it is the
// same bits from every build and export.
inline double quieted(double v) {
    constexpr uint64_t exponent = 0x7FF0000000000000;
    constexpr uint64_t quiet = 0x0008000000000000;
    const uint64_t b = loadbits(&v);
    if ((b & exponent) != exponent || (b & ~(exponent | 0x8000000000000000)) == 0) return v;
    const uint64_t q = b | quiet;
    double r;
    std::memcpy(&r, &q, sizeof r);
    return r;
}

} // namespace zantrix
