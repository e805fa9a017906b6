// A deliberately plain evaluator that follows the interpolation rule word
// for word: forward scan from index 2, strict ordered comparison, then
// y(i-1) + t * (y(i) - y(i-1)) with t = (v - x(i-1)) / (x(i) - x(i-1)).
// Indices below are 1-based to read like the rule.
#pragma once

#include <cstdint>
#include <cstring>

namespace zantrixtest {

// The 1-based upper index i of the interval of v.
inline int32_t reference_interval(const double* x, int32_t nx, double v) {
    if (nx < 3) return 2;
    for (int32_t i = 2; i <= nx - 1; ++i)
        if (v < x[i - 1]) return i;
    return nx;
}

// The rule's formula on the interval from point i-1 to point i (1-based)
// of a column: y(i-1) + t * (y(i) - y(i-1)), t = (v - x(i-1)) / (x(i) -
// x(i-1)), one rounding per operation in this order.
inline double reference_lerp(const double* x, const double* col, int32_t i, double v) {
    const double d1 = v - x[i - 2];
    const double d2 = x[i - 1] - x[i - 2];
    const double t = d1 / d2;
    const double dy = col[i - 1] - col[i - 2];
    const double p = t * dy;
    return col[i - 2] + p;
}

// Column j (0-based) of a column-major nx-by-ny matrix y, at v. Tables of
// fewer than two points: no points give +0.0, one point its ordinate.
inline double reference_value(const double* x, const double* y, int32_t nx, int32_t j, double v) {
    const double* col = y + int64_t{j} * nx;
    if (nx == 0) return 0.0;
    if (nx == 1) return col[0];
    return reference_lerp(x, col, reference_interval(x, nx, v), v);
}

inline uint64_t bits(double v) {
    uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

inline double frombits(uint64_t b) {
    double v;
    std::memcpy(&v, &b, sizeof v);
    return v;
}

// Equal as results: the same bits, or both NaN.
inline bool same_result(double a, double b) {
    return bits(a) == bits(b) || (a != a && b != b);
}

} // namespace zantrixtest
