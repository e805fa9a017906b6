// The reference contenders that live in the benchmark itself, inlined into
// its loops with the table's arrays in hand: nothing to select, nothing to
// check, nothing to call. All take n >= 3 and find the first i in 2..n-1
// with v < x(i) (else n), then apply the exact lerp.
//
// limit:  branch-free bisection in power-of-two steps, ceil(log2(n - 1))
//         probes, each a load, a comparison and a conditional move. The
//         fastest plain search known here: what any lookup pays at least.
// bisect: the textbook branch-free bisection (halve the length, one last
//         comparison), one probe more than limit.
// scan:   the literal forward scan of the rule.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

namespace zantrixbench {

inline double lerp_at(const double* x, const double* y, int32_t hi, double v) {
    const double t = (v - x[hi - 1]) / (x[hi] - x[hi - 1]);
    return y[hi - 1] + t * (y[hi] - y[hi - 1]);
}

// The first window of limit_kernel: the largest power of two <= n - 1.
inline size_t limit_span(int32_t n) {
    return std::bit_floor(static_cast<size_t>(n - 1));
}

inline double limit_kernel(const double* x, const double* y, int32_t n, size_t span, double v) {
    // Count the leading a[k] = x(k+2) with !(v < a[k]); c is in [0, n-2].
    const double* a = x + 1;
    const size_t below = static_cast<size_t>(n - 1) - span;
    size_t c = 0;
    if (below != 0) c = (v < a[below - 1]) ? 0 : below;
    for (size_t s = span / 2; s != 0; s /= 2)
        c = (v < a[c + s - 1]) ? c : c + s;
    return lerp_at(x, y, static_cast<int32_t>(c) + 1, v);
}

inline double bisect_kernel(const double* x, const double* y, int32_t n, double v) {
    const double* base = x + 1;
    size_t len = static_cast<size_t>(n - 2);
    while (len > 1) {
        const size_t half = len / 2;
        base = (v < base[half]) ? base : base + half;
        len -= half;
    }
    const auto hi = static_cast<int32_t>(base - x) + (v < *base ? 0 : 1);
    return lerp_at(x, y, hi, v);
}

inline double scan_kernel(const double* x, const double* y, int32_t n, double v) {
    int32_t hi = 1;
    while (hi < n - 1 && !(v < x[hi]))
        ++hi;
    return lerp_at(x, y, hi, v);
}

} // namespace zantrixbench
