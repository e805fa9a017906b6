// The interval search. The interval of an abscissa v is defined by a
// forward scan: the first index i in 2..nx-1 with v < x(i), else nx. The
// comparison is strict and ordered, so NaN on either side never matches.
//
// When x(2..nx-1) is non-decreasing and NaN-free, "v < x(i)" is false for a
// prefix of those indices and true for the rest (for any v; NaN v is false
// everywhere), so a bisection for the first true finds the same index:
// stepindex, given the table's span and lead (stepspan, steplead).
//
// Short tables are counted instead (countindex), long ones go through a
// guide first (tableguide.h).
//
// Indices here are 0-based: the result is the 0-based index of the
// interval's upper point, in 1..nx-1 (the scan's i minus one). All the
// searches assume nx >= 3 (the scan also takes nx = 2).
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace zantrix {

// Two doubles, and two 64-bit lane masks, to an instruction (GNU vector
// extension: SSE2 on x86).
using valuepair = double __attribute__((vector_size(16)));
using lanepair = int64_t __attribute__((vector_size(16)));

// Two doubles from p, which need not be aligned.
inline valuepair loadpair(const double* p) {
    valuepair r;
    std::memcpy(&r, p, sizeof r);
    return r;
}

// x[k - 1] <= x[k] for every k in [from, to): false on a descent and on
// NaN. The comparisons go two at a time (GNU vector extension: SSE2 on x86)
// and are all made, with no early exit, so that long tables cost little
// more than reading them.
inline bool rising(const double* x, int32_t from, int32_t to) {
    lanepair rise = {-1, -1}; // all ones while every comparison holds
    int32_t k = from;
    for (; k + 1 < to; k += 2)
        rise &= loadpair(x + k - 1) <= loadpair(x + k);
    bool ordered = (rise[0] & rise[1]) != 0;
    for (; k < to; ++k)
        ordered &= x[k - 1] <= x[k];
    return ordered;
}

// Whether some a[k] - a[k - 1], k in [from, to), is NaN: a NaN among
// a[from - 1 .. to - 1], or the same infinity twice in a row. On such a
// difference of abscissae or ordinates an interval's lerp can meet two NaNs
// in one operation (tablelerp.h). Two at a time, like rising, with no early
// exit.
inline bool nanprone(const double* a, int32_t from, int32_t to) {
    lanepair nan = {0, 0};
    int32_t k = from;
    for (; k + 1 < to; k += 2) {
        const valuepair d = loadpair(a + k) - loadpair(a + k - 1);
        nan |= d != d;
    }
    bool prone = (nan[0] | nan[1]) != 0;
    for (; k < to; ++k) {
        const double d = a[k] - a[k - 1];
        prone |= d != d;
    }
    return prone;
}

// Whether a[0..n-1] are all finite (no infinity, no NaN): each value's
// exponent field plus one carries into the sign bit only when the field is
// all ones. Eight values at a time, two at an instruction (GNU vector
// extension: SSE2 on x86), with no early exit.
inline bool allfinite(const double* a, int32_t n) {
    using bitpair = uint64_t __attribute__((vector_size(16)));
    constexpr uint64_t field = 0x7FF0000000000000;
    constexpr uint64_t carry = 0x0010000000000000;
    const bitpair f = {field, field};
    const bitpair c = {carry, carry};
    bitpair odd = {0, 0};
    bitpair even = {0, 0};
    int32_t k = 0;
    for (; k + 7 < n; k += 8) {
        bitpair b[4];
        std::memcpy(b, a + k, sizeof b);
        even |= ((b[0] & f) + c) | ((b[1] & f) + c);
        odd |= ((b[2] & f) + c) | ((b[3] & f) + c);
    }
    const bitpair any = odd | even;
    uint64_t sign = any[0] | any[1];
    for (; k < n; ++k) {
        uint64_t b;
        std::memcpy(&b, a + k, sizeof b);
        sign |= (b & field) + carry;
    }
    return (sign >> 63) == 0;
}

// True when bisection over x(2..nx-1) gives the scan's result. Tables of
// fewer than three points have no comparisons at all and count as ordered.
// Every interior value takes part in a comparison x(k-1) <= x(k), which NaN
// fails, except a lone one (nx = 3), checked on its own.
inline bool searchable(const double* x, int32_t nx) {
    if (nx == 3) return x[1] == x[1];
    return rising(x, 2, nx - 1);
}

// The literal forward scan.
inline int32_t scanindex(const double* x, int32_t nx, double v) {
    int32_t k = 1;
    while (k < nx - 1 && !(v < x[k]))
        ++k;
    return k;
}

// Branch-free bisection in power-of-two steps for the first k in 1..nx-2
// with v < x[k], or nx-1: ceil(log2(nx - 1)) probes, each one load, one
// comparison and one conditional move, no comparison wasted and no test
// but the loop's own. Its loop count depends only on nx, so unpredictable
// abscissae cost nothing extra.
//
// Over the m = nx - 2 values a[0..m-1] = x(2..nx-1) it counts c, the
// number of leading values with !(v < a[k]); the answer is c + 1. c lies
// in [0, m]: m + 1 = nx - 1 candidates, split as lead + span with span a
// power of two and 1 <= lead <= span (stepspan and steplead below). The
// first probe, at a[lead - 1], narrows c to a window [lo, lo + span):
// [lead, m] if !(v < a[lead - 1]), else [0, lead - 1]. Each further probe,
// at a[lo + w/2 - 1] for a window of w candidates, halves the window,
// keeping c inside, until it holds one candidate. Every probe lies in
// a[0..m-1].
//
// `pivot` is the first probe's value, a[lead - 1] = x[lead]: a caller that
// keeps a copy of it beside the table's address saves the first probe a
// load that would wait for that address.
inline size_t stepindex(const double* x, int32_t lead, int32_t span, double pivot, double v) {
    const double* a = x + 1;
    // A mask, not a select: with lead in memory the compiler would branch.
    size_t lo = static_cast<size_t>(lead) & (0 - static_cast<size_t>(!(v < pivot)));
    for (size_t s = static_cast<size_t>(span) / 2; s != 0; s /= 2)
        lo = (v < a[lo + s - 1]) ? lo : lo + s;
    return lo + 1;
}

inline size_t stepindex(const double* x, int32_t lead, int32_t span, double v) {
    return stepindex(x, lead, span, x[lead], v);
}

// The count without a search, for short tables: their interior values are
// kept in `firsts`, NaN after them, and compared with v two at a time (GNU
// vector extension: SSE2 on x86), all at once, where a bisection would
// chain its loads. c is m less the number of values above v, and a NaN pad
// is never above anything. `from` holds {nx - 1, 0}: the index for c = m.
// `pairs` pairs of values are compared, so m <= 2 * pairs.
constexpr int32_t countable = 16; // interior values at most

// Lanes of -1 for the values of `count` pairs from pair `first` on that are
// above v, summed as a tree, so that the additions form no long chain.
template <int first, int count>
[[gnu::always_inline]] inline lanepair countabove(const double* firsts, valuepair at) {
    if constexpr (count == 1) {
        return at < loadpair(firsts + 2 * first);
    } else {
        return countabove<first, count / 2>(firsts, at) +
               countabove<first + count / 2, count - count / 2>(firsts, at);
    }
}

template <int pairs>
[[gnu::always_inline]] inline size_t countindex(const double* firsts, const int64_t* from,
                                                double v) {
    static_assert(pairs >= 1 && 2 * pairs <= countable);
    using quarters = int32_t __attribute__((vector_size(16)));
    lanepair index;
    std::memcpy(&index, from, sizeof index);
    index += countabove<0, pairs>(firsts, valuepair{v, v});
    // The two lanes summed: a swap of the halves (one pshufd) and an add.
    const auto halves = reinterpret_cast<quarters>(index);
    index += reinterpret_cast<lanepair>(__builtin_shufflevector(halves, halves, 2, 3, 0, 1));
    return static_cast<size_t>(index[0]);
}

// span: the largest power of two strictly below nx - 1 (nx >= 3); when
// nx - 1 is itself a power of two, its half, so lead = span and the first
// probe is an ordinary halving. lead: the rest of nx - 1.
inline int32_t stepspan(int32_t nx) {
    const auto candidates = static_cast<uint32_t>(nx - 1);
    const uint32_t w = std::bit_floor(candidates);
    return static_cast<int32_t>(w == candidates ? w / 2 : w);
}
inline int32_t steplead(int32_t nx) {
    return nx - 1 - stepspan(nx);
}

} // namespace zantrix
