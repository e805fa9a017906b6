// One column of a table at a contiguous vector of abscissae, written into a
// contiguous vector of results: the loop behind tablecalc's common case
// and yTableArray. Each result is tablelerp on the forward scan's interval,
// exactly as a single evaluation gives it; only the way to the interval
// changes with the abscissae.
//
// The abscissae go in blocks of `sweepblock`. A block that lies whole in
// the interval kept from the block before is interpolated two abscissae
// to an instruction, with no search. In any other block that ascends or
// descends, each pair of abscissae tests the kept interval, and a pair
// that leaves it goes one by one: the kept interval, its neighbour in the
// run's direction, and only then a search. Any other block searches for
// every abscissa, four at a time in lockstep so that their loads overlap.
//
// Why keeping the interval is exact. In an ordered table (x(2..nx-1)
// non-decreasing, NaN-free: every kind but the scan) the scan's count c of
// interior values with !(v < x(k)) counts a prefix, and hi = c + 1 (0-based
// upper index) is the interval exactly when
//     hi == 1 or !(v < x[hi - 1])        (the lower bound), and
//     hi == nx - 1 or v < x[hi]          (the upper bound).
// keptinterval tests both bounds for every abscissa, with the comparisons
// the scan makes, under the caller's modes like the scan's; so a kept or
// neighbouring interval is used only when it is the scan's, whatever the
// abscissae's order. The order of a block decides only whether keeping is
// worth a try: a block with a NaN is neither ascending nor descending and
// is searched.
#pragma once

#include "arrayview.h"
#include "tableguide.h"
#include "tableindex.h"
#include "tablelerp.h"
#include "tablerecord.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

namespace zantrix {

constexpr int32_t sweepblock = 16;
constexpr int32_t sweeplanes = 4; // searches in lockstep

// The intervals of four abscissae by the guide or the bisection, probing
// their windows one halving of all four at a time, so that four loads are
// in flight where one search has one; the lanes are named one by one,
// which keeps each in a register (as an array, the compiler pairs them
// into vectors and moves them through memory). The other kinds make no
// chain of loads to overlap.
template <searchkind kind>
[[gnu::always_inline]] inline void lockstep(const tablerecord& t, const double* v, size_t* hi) {
    static_assert(sweeplanes == 4);
    static_assert(kind == searchkind::guided || kind == searchkind::stepped);
    const double v0 = v[0], v1 = v[1], v2 = v[2], v3 = v[3];
    const double* a = t.x + 1;
    size_t l0, l1, l2, l3;
    size_t s;
    if constexpr (kind == searchkind::guided) {
        const uint32_t* guide = t.guide;
        const guidemap map = t.map;
        l0 = guide[guidebucket(map, v0)];
        l1 = guide[guidebucket(map, v1)];
        l2 = guide[guidebucket(map, v2)];
        l3 = guide[guidebucket(map, v3)];
        s = (size_t{1} << t.steps) >> 1;
    } else {
        const auto lead = static_cast<size_t>(t.lead);
        const double pivot = t.pivot;
        l0 = lead & (0 - static_cast<size_t>(!(v0 < pivot)));
        l1 = lead & (0 - static_cast<size_t>(!(v1 < pivot)));
        l2 = lead & (0 - static_cast<size_t>(!(v2 < pivot)));
        l3 = lead & (0 - static_cast<size_t>(!(v3 < pivot)));
        s = static_cast<size_t>(t.span) / 2;
    }
    for (; s != 0; s >>= 1) {
        const double* probe = a + (s - 1);
        l0 = (v0 < probe[l0]) ? l0 : l0 + s;
        l1 = (v1 < probe[l1]) ? l1 : l1 + s;
        l2 = (v2 < probe[l2]) ? l2 : l2 + s;
        l3 = (v3 < probe[l3]) ? l3 : l3 + s;
    }
    hi[0] = l0 + 1, hi[1] = l1 + 1, hi[2] = l2 + 1, hi[3] = l3 + 1;
}

inline void storepair(double* p, valuepair v) {
    std::memcpy(p, &v, sizeof v);
}

// True when a block ascends (each abscissa <= the next) or descends (each
// >= the next); false with a NaN in it. Each pair (v[k], v[k + 1]), k
// even, is compared with its successors (v[k + 1], v[k + 2]), made from
// two pairs by a shuffle: loaded from v + k + 1, they would straddle two
// of the stores that filled the block and wait for both.
inline bool ordered(const double* v) {
    lanepair up = {-1, -1};
    lanepair down = {-1, -1};
    valuepair a = loadpair(v);
    for (int32_t k = 0; k < sweepblock; k += 2) {
        // The last pair's successors are (v[15], v[15]): v[15] <= v[15]
        // holds unless it is NaN, which must fail anyway.
        const valuepair c = k + 2 < sweepblock ? loadpair(v + k + 2) : a;
        const valuepair b = k + 2 < sweepblock ? __builtin_shufflevector(a, c, 1, 2)
                                               : __builtin_shufflevector(a, a, 1, 1);
        up &= a <= b;
        down &= a >= b;
        a = c;
    }
    return (up[0] & up[1]) != 0 || (down[0] & down[1]) != 0;
}

// The interval kept between abscissae, with what its test and its lerp
// need in registers. `holds` is the test for "hi is v's interval":
//     v >= lower && !(v >= upper)
// with lower = x[hi - 1], or -inf for the first interval, and upper =
// x[hi], or NaN for the last. For a v that is not NaN, v >= lower is
// !(v < x[hi - 1]) (lower is an interior value, never NaN, or -inf, which
// nothing is below), and !(v >= upper) is v < x[hi], or true for the last
// interval (nothing compares >= NaN): the two bounds above. A NaN v fails
// the first test and is searched. The lerp's difference of abscissae and
// of ordinates are those tablelerp computes, computed once an interval
// under the same modes: the same bits. On a checked table (tablelerp.h) a
// result that is NaN is made again by the rule, as tablelerp's is: one by
// one (keptvalue), or a block's by tablelerp once a packed lerp gave one
// (renan).
struct keptinterval {
    size_t hi;
    double lower, upper;
    double x0, dx, y0, dy;

    void set(const double* x, const double* y, size_t top, size_t h) {
        hi = h;
        x0 = x[h - 1];
        dx = x[h] - x0;
        y0 = y[h - 1];
        dy = y[h] - y0;
        lower = h == 1 ? -std::numeric_limits<double>::infinity() : x0;
        upper = h == top ? std::numeric_limits<double>::quiet_NaN() : x[h];
    }
    bool holds(double v) const { return v >= lower && !(v >= upper); }
    double lerp(double v) const {
        const double t = (v - x0) / dx;
        return y0 + t * dy;
    }

    // The same two, two abscissae at a time (valuepair, tablesearch.h:
    // SSE2's packed operations on x86). Each lane is computed as the
    // scalar operation computes it, under the same modes, so a result's
    // bits do not depend on whether a lane or a scalar instruction made it;
    // the division, the slowest step, costs half as much.
    bool holdsboth(valuepair v) const {
        return inside(v >= valuepair{lower, lower}, v >= valuepair{upper, upper});
    }
    // Whether every lane of `above` (v >= lower) and none of `beyond`
    // (v >= upper) is set.
    static bool inside(lanepair above, lanepair beyond) {
        return (above[0] & above[1] & ~(beyond[0] | beyond[1])) != 0;
    }
    valuepair lerp(valuepair v) const {
        const valuepair t = (v - valuepair{x0, x0}) / valuepair{dx, dx};
        return valuepair{y0, y0} + t * valuepair{dy, dy};
    }
};

// kept.lerp(v), with a NaN made by the rule when checked (tablelerp.h).
template <bool checked>
inline double keptvalue(const keptinterval& kept, const double* x, const double* y, double v) {
    const double r = kept.lerp(v);
    if constexpr (checked) {
        if (r != r) [[unlikely]]
            return nanlerp(x, y, kept.hi, v);
    }
    return r;
}

// Whether either lane is NaN.
inline bool anynan(lanepair nans) {
    return (nans[0] | nans[1]) != 0;
}

// The results of n abscissae v[] into out[], each on its own interval:
// for a block of which one or more results came out NaN by the packed
// lerp, whose NaN the rule makes again (tablelerp.h).
template <class Search>
[[gnu::cold, gnu::noinline]] void renan(Search search, const double* x, const double* y,
                                        const double* v, int32_t n, double* out) {
    for (int32_t k = 0; k < n; ++k)
        storedouble(out + k, tablelerp<true>(x, y, search(v[k]), v[k]));
}

// True when every abscissa of a block holds in `kept`, as holds() says.
inline bool allhold(const keptinterval& kept, const double* v) {
    const valuepair lower = {kept.lower, kept.lower};
    const valuepair upper = {kept.upper, kept.upper};
    lanepair above = {-1, -1}; // v >= lower in every lane so far
    lanepair beyond = {0, 0};  // v >= upper in some lane
    for (int32_t k = 0; k < sweepblock; k += 2) {
        const valuepair a = loadpair(v + k);
        above &= a >= lower;
        beyond |= a >= upper;
    }
    return keptinterval::inside(above, beyond);
}

// A guide in a block of its own goes with a table that may lie beyond the
// caches, where each search waits for its guide entry, then for the
// abscissae of its window, then for the ordinates. A block of searches
// asks for them ahead, in two stages, so that they arrive while earlier
// blocks are searched: the guide entries of the block after next
// (`after`), and for the next block (`next`), whose entries were asked for
// a block ago, the lines its windows lie in (guideindex says which), of
// the abscissae and of `column`. Either block may be null: there is none.
// Prefetches read nothing a search uses: the intervals are the same.
// Inlined always: a function that only asks for lines counts as pure to
// the compiler, which would drop a call of it.
[[gnu::always_inline]] inline void askahead(const tablerecord& t, const double* x,
                                            const double* column, const double* next,
                                            const double* after) {
    if (after != nullptr)
        for (int32_t i = 0; i < sweepblock; ++i)
            __builtin_prefetch(t.guide + guidebucket(t.map, loaddouble(after + i)));
    if (next == nullptr) return;
    for (int32_t i = 0; i < sweepblock; ++i) {
        const size_t lo = t.guide[guidebucket(t.map, loaddouble(next + i))];
        askwindow(x, lo, t.steps);
        askwindow(column, lo, t.steps);
    }
}

// How a run goes on after one of its blocks was searched, from the first
// and last abscissa's intervals: dense (four abscissae or more an
// interval: keep the interval) and whether to ask ahead (six intervals or
// more an abscissa, where the lines are not in the caches yet; tablesweep
// says what was measured). Shared by the sweep and tablecolumns.
struct runpace {
    bool dense;
    bool ahead;
};
inline runpace paceof(size_t first, size_t last, int32_t count) {
    const size_t span = last > first ? last - first : first - last;
    return {span * 4 <= static_cast<size_t>(count), span >= 6 * static_cast<size_t>(count)};
}

// rows abscissae from in[] into res[]. res[] may be in[] itself: a block
// of abscissae is read whole before any of its results is written.
//
// Runs are dense (several abscissae an interval: the kept interval mostly
// holds, its test's branch is predicted) or sparse (about one an interval
// or fewer: the test's outcome is a coin toss, and a mispredicted branch
// costs more than a search). A block of a run that misses the kept
// interval more than a quarter of the time makes the next ones search each
// abscissa, like random ones; those go back to keeping the interval once a
// block spans few intervals again.
template <searchkind kind, bool checked, class Search>
void tablesweep(const tablerecord& t, Search search, const double* x, const double* y,
                const double* in, double* res, int32_t rows) {
    const size_t top = static_cast<size_t>(t.nx) - 1; // the last interval's hi
    keptinterval kept{};
    kept.set(x, y, top, 1);
    bool dense = true;
    // Whether a searched block asks for the next one's lines: after a
    // block in no order, or a run that advances six intervals or more an
    // abscissa. A denser run finds its lines in the caches already, and
    // asking costs more than it saves (measured: asking took 1.1 to 1.2
    // times as long at one to four intervals an abscissa, 0.7 at ten).
    bool ahead = true;

    for (int32_t from = 0; from < rows; from += sweepblock) {
        const int32_t count = rows - from < sweepblock ? rows - from : sweepblock;
        double* r = res + from;
        // The block, whole: a short last block is padded with its last
        // value, which keeps it as ordered as it is.
        double v[sweepblock];
        if (count == sweepblock) {
            std::memcpy(v, in + from, sizeof v);
        } else {
            std::memcpy(v, in + from, static_cast<size_t>(count) * sizeof(double));
            for (int32_t k = count; k < sweepblock; ++k)
                v[k] = v[count - 1];
        }

        if constexpr (kind == searchkind::scan || kind == searchkind::single) {
            // Nothing to keep: the scan's table may not be ordered, and one
            // interval needs no search.
            for (int32_t k = 0; k < count; ++k)
                storedouble(r + k, tablelerp<checked>(x, y, search(v[k]), v[k]));
        } else {
            // A block that lies in the kept interval whole, as most of a
            // dense run's blocks do (and, on a small table, many others),
            // needs neither a search nor a test of its order. A short
            // last block is written through `spare`, as its last pair may
            // reach beyond the results.
            double spare[sweepblock];
            double* const to = count == sweepblock ? r : spare;
            if (allhold(kept, v)) {
                lanepair nans = {0, 0};
                for (int32_t k = 0; k < sweepblock; k += 2) {
                    const valuepair p = kept.lerp(loadpair(v + k));
                    if constexpr (checked) nans |= p != p;
                    storepair(to + k, p);
                }
                if (checked && anynan(nans)) [[unlikely]]
                    renan(search, x, y, v, sweepblock, to);
                if (to == spare) std::memcpy(r, spare, static_cast<size_t>(count) * sizeof(double));
                continue;
            }
            const bool run = ordered(v);
            if (run && dense) {
                // Two abscissae at a time while both hold; a pair that
                // does not goes one by one: the interval before, else its
                // neighbour in the run's direction, else a search.
                const bool up = !(v[count - 1] < v[0]);
                int32_t misses = 0;
                lanepair nans = {0, 0};
                for (int32_t k = 0; k < sweepblock; k += 2) {
                    if (kept.holdsboth(loadpair(v + k))) [[likely]] {
                        const valuepair p = kept.lerp(loadpair(v + k));
                        if constexpr (checked) nans |= p != p;
                        storepair(to + k, p);
                        continue;
                    }
                    for (int32_t j = k; j < k + 2; ++j) {
                        const double vj = v[j];
                        if (!kept.holds(vj)) {
                            ++misses;
                            const size_t next = up ? kept.hi + 1 : kept.hi - 1;
                            bool found = false;
                            if (next >= 1 && next <= top) {
                                kept.set(x, y, top, next);
                                found = kept.holds(vj);
                            }
                            if (!found) kept.set(x, y, top, search(vj));
                        }
                        storedouble(to + j, keptvalue<checked>(kept, x, y, vj));
                    }
                }
                if (checked && anynan(nans)) [[unlikely]]
                    renan(search, x, y, v, sweepblock, to);
                if (to == spare) std::memcpy(r, spare, static_cast<size_t>(count) * sizeof(double));
                dense = misses * 4 <= count;
                continue;
            }
            size_t h[sweepblock];
            int32_t k = 0;
            if constexpr (kind == searchkind::guided) {
                if (t.guideblock != nullptr && ahead) {
                    const int32_t left = rows - from;
                    askahead(t, x, y, left >= 2 * sweepblock ? in + from + sweepblock : nullptr,
                             left >= 3 * sweepblock ? in + from + 2 * sweepblock : nullptr);
                }
            }
            if constexpr (kind == searchkind::guided || kind == searchkind::stepped)
                for (; k + sweeplanes <= count; k += sweeplanes)
                    lockstep<kind>(t, v + k, h + k);
            for (; k < count; ++k)
                h[k] = search(v[k]);
            for (k = 0; k < count; ++k)
                storedouble(r + k, tablelerp<checked>(x, y, h[k], v[k]));
            kept.set(x, y, top, h[count - 1]);
            ahead = !run;
            if (run) {
                const runpace pace = paceof(h[0], h[count - 1], count);
                dense = pace.dense;
                ahead = pace.ahead;
            }
        }
    }
}

} // namespace zantrix
