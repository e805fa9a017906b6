// The interval search. The interval of an abscissa v is defined by a
// forward scan: the first index i in 2..nx-1 with v < x(i), else nx. The
// comparison is strict and ordered, so NaN on either side never matches.
//
// When x(2..nx-1) is non-decreasing and NaN-free, "v < x(i)" is false for a
// prefix of those indices and true for the rest (for any v; NaN v is false
// everywhere), so a bisection for the first true finds the same index.
//
// Indices here are 0-based: the result is the 0-based index of the
// interval's upper point, in 1..nx-1 (the scan's i minus one). All three
// functions assume nx >= 3.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zantrix {

// True when bisection over x(2..nx-1) gives the scan's result. Tables of
// fewer than three points have no comparisons at all and count as ordered.
inline bool searchable(const double* x, int32_t nx) {
    for (int32_t k = 2; k < nx - 1; ++k)
        if (!(x[k - 1] <= x[k])) // fails on a descent and on NaN
            return false;
    for (int32_t k = 1; k < nx - 1; ++k)
        if (x[k] != x[k]) // a lone interior point may still be NaN
            return false;
    return true;
}

// The literal forward scan.
inline int32_t scanindex(const double* x, int32_t nx, double v) {
    int32_t k = 1;
    while (k < nx - 1 && !(v < x[k]))
        ++k;
    return k;
}

// Branch-free bisection for the first k in 1..nx-2 with v < x[k], or nx-1.
// The loop count depends only on nx; the comparison feeds a conditional
// move, not a branch, so unpredictable abscissae cost nothing extra.
inline int32_t bisectindex(const double* x, int32_t nx, double v) {
    const double* base = x + 1;
    size_t len = static_cast<size_t>(nx - 2);
    while (len > 1) {
        const size_t half = len / 2;
        base = (v < base[half]) ? base : base + half;
        len -= half;
    }
    return static_cast<int32_t>(base - x) + (v < *base ? 0 : 1);
}

} // namespace zantrix
