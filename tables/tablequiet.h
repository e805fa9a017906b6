// A NaN made quiet as arithmetic makes it: for a lone point's ordinate,
// the one result an evaluation gives without arithmetic, and for the NaN
// an operation passes on by the rule of tablelerp.h.
#pragma once

#include "arrayview.h"

#include <cstdint>
#include <cstring>

namespace zantrix {

// Whether v is a NaN, by its bits: no comparison, so no flag raised and no
// mode consulted.
inline bool nanbits(double v) {
    return (loadbits(&v) & 0x7FFFFFFFFFFFFFFF) > 0x7FF0000000000000;
}

// v, made quiet if it is a signalling NaN (its payload kept). A one-point
// table's result is its ordinate, not arithmetic's, and a 32-bit x87 return
// would quieten it in yTable but not in an array: quiet here, it is the
// same bits from every build and export.
inline double quieted(double v) {
    constexpr uint64_t quiet = 0x0008000000000000;
    if (!nanbits(v)) return v;
    const uint64_t q = loadbits(&v) | quiet;
    double r;
    std::memcpy(&r, &q, sizeof r);
    return r;
}

} // namespace zantrix
