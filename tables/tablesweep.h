// One column of a table at a contiguous vector of abscissae, written into a
// contiguous vector of results: the loop behind tablecalc's common case
// and yTableArray. Each result is tablelerp on the forward scan's interval,
// exactly as a single evaluation gives it; only the way to the interval
// changes with the abscissae.
//
// The abscissae go in blocks of `sweepblock`. A block that ascends (each
// value <= the next) keeps the interval of the value before: it moves up
// by at most two intervals, else it searches. One that descends moves
// down alike. Any other block searches for every value, several searches
// in lockstep so that their loads overlap.
//
// Why keeping the interval is exact. In an ordered table (x(2..nx-1)
// non-decreasing, NaN-free: every kind but the scan) the scan's count c of
// interior values with !(v < x(k)) counts a prefix, and hi = c + 1 (0-based
// upper index) is the interval exactly when
//     hi == 1 or !(v < x[hi - 1])        (the lower bound), and
//     hi == nx - 1 or v < x[hi]          (the upper bound).
// A step up from hi is taken only when !(v < x[hi]), which is the next
// interval's lower bound; a step down only when v < x[hi - 1], the upper
// bound of the one below. Within an ascending block, v >= the value before
// >= x[hi - 1] carries the lower bound from one value to the next, so only
// the upper one needs testing (and symmetrically in a descending block).
// These are comparisons made under the caller's modes, like the scan's,
// and they are transitive under any of them (flushing denormals to zero
// keeps <=), so the chain holds. NaN compares false both ways, so a block
// with a NaN is neither ascending nor descending and is searched value by
// value. The first value of a block checks both bounds of the interval it
// inherits.
#pragma once

#include "arrayview.h"
#include "tableguide.h"
#include "tableindex.h"
#include "tablelerp.h"
#include "tablerecord.h"

#include <cstddef>
#include <cstdint>

namespace zantrix {

constexpr int32_t sweepblock = 16;
constexpr int32_t sweeplanes = 4; // searches in lockstep

// The intervals of `lanes` abscissae by the search of kind K. The guide and
// the bisection probe their windows one halving of every lane at a time;
// the other kinds make no chain of loads to overlap.
template <searchkind kind, int lanes, class Search>
[[gnu::always_inline]] inline void lockstep(const tablerecord& t, Search& search, const double* v,
                                            size_t* hi) {
    if constexpr (kind == searchkind::guided) {
        const double* a = t.x + 1;
        const uint32_t* guide = t.guide;
        const guidemap map = t.map;
        size_t lo[lanes];
        for (int i = 0; i < lanes; ++i)
            lo[i] = guide[guidebucket(map, v[i])];
        for (size_t s = (size_t{1} << t.steps) >> 1; s != 0; s >>= 1)
            for (int i = 0; i < lanes; ++i)
                lo[i] = (v[i] < a[lo[i] + s - 1]) ? lo[i] : lo[i] + s;
        for (int i = 0; i < lanes; ++i)
            hi[i] = lo[i] + 1;
    } else if constexpr (kind == searchkind::stepped) {
        const double* a = t.x + 1;
        size_t lo[lanes];
        for (int i = 0; i < lanes; ++i)
            lo[i] = static_cast<size_t>(t.lead) & (0 - static_cast<size_t>(!(v[i] < t.pivot)));
        for (size_t s = static_cast<size_t>(t.span) / 2; s != 0; s /= 2)
            for (int i = 0; i < lanes; ++i)
                lo[i] = (v[i] < a[lo[i] + s - 1]) ? lo[i] : lo[i] + s;
        for (int i = 0; i < lanes; ++i)
            hi[i] = lo[i] + 1;
    } else {
        for (int i = 0; i < lanes; ++i)
            hi[i] = search(v[i]);
    }
}

// True when v[0..count-1] ascends (each <= the next), resp. descends.
inline bool ascends(const double* v, int32_t count) {
    bool up = true;
    for (int32_t k = 1; k < count; ++k)
        up &= v[k - 1] <= v[k];
    return up;
}
inline bool descends(const double* v, int32_t count) {
    bool down = true;
    for (int32_t k = 1; k < count; ++k)
        down &= v[k - 1] >= v[k];
    return down;
}

// rows abscissae from in[] into res[] (which may be in[] itself: each block
// is read whole before any of its results is written).
template <searchkind kind, class Search>
void tablesweep(const tablerecord& t, Search search, const double* x, const double* y,
                const double* in, double* res, int32_t rows) {
    const size_t top = static_cast<size_t>(t.nx) - 1; // the last interval's hi
    size_t hi = 1;                                    // the interval kept from the value before
    // Whether hi is v's interval, given that its lower (resp. upper) bound
    // is already known to hold.
    const auto below = [&](size_t h, double v) { return h == top || v < x[h]; };
    const auto above = [&](size_t h, double v) { return h == 1 || !(v < x[h - 1]); };

    for (int32_t from = 0; from < rows; from += sweepblock) {
        const int32_t count = rows - from < sweepblock ? rows - from : sweepblock;
        double v[sweepblock];
        for (int32_t k = 0; k < count; ++k)
            v[k] = loaddouble(in + from + k);
        size_t h[sweepblock];

        if constexpr (kind == searchkind::scan || kind == searchkind::single) {
            // Nothing to keep: the scan's table may not be ordered, and one
            // interval needs no search.
            for (int32_t k = 0; k < count; ++k)
                h[k] = search(v[k]);
        } else if (ascends(v, count)) {
            if (!above(hi, v[0])) hi = search(v[0]);
            for (int32_t k = 0; k < count; ++k) {
                if (!below(hi, v[k])) {
                    ++hi;
                    if (!below(hi, v[k])) {
                        ++hi;
                        if (!below(hi, v[k])) hi = search(v[k]);
                    }
                }
                h[k] = hi;
            }
        } else if (descends(v, count)) {
            if (!below(hi, v[0])) hi = search(v[0]);
            for (int32_t k = 0; k < count; ++k) {
                if (!above(hi, v[k])) {
                    --hi;
                    if (!above(hi, v[k])) {
                        --hi;
                        if (!above(hi, v[k])) hi = search(v[k]);
                    }
                }
                h[k] = hi;
            }
        } else {
            int32_t k = 0;
            for (; k + sweeplanes <= count; k += sweeplanes)
                lockstep<kind, sweeplanes>(t, search, v + k, h + k);
            for (; k < count; ++k)
                h[k] = search(v[k]);
            hi = h[count - 1];
        }

        for (int32_t k = 0; k < count; ++k)
            storedouble(res + from + k, tablelerp(x, y, h[k], v[k]));
    }
}

} // namespace zantrix
