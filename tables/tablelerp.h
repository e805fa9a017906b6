// The exact lerp on an interval found by a search of tablesearch.h. Both
// evaluation paths, tablecalc and the quick path of tablevalue, use it, so
// they cannot differ in a single bit.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zantrix {

// y(hi-1) + t * (y(hi) - y(hi-1)), t = (v - x(hi-1)) / (x(hi) - x(hi-1)),
// one rounding per operation, in this order.
inline double tablelerp(const double* x, const double* column, size_t hi, double v) {
    const double* xs = x + (hi - 1); // x(hi-1), x(hi)
    const double* ys = column + (hi - 1);
    const double d1 = v - xs[0];
    const double d2 = xs[1] - xs[0];
    const double t = d1 / d2;
    const double y0 = ys[0];
    const double dy = ys[1] - y0;
    return y0 + t * dy;
}

} // namespace zantrix
