// The guide: a direct jump into a long ordered table. The range of the
// interior abscissae a[0..m-1] = x(2..nx-1) is cut into buckets of equal
// width; for the bucket an abscissa falls into, the guide holds where its
// interval can start, so that a short bisection of a fixed number of
// halvings (`steps`) finishes the search. The result is the forward scan's
// index exactly, like every search of tablesearch.h.
//
// Why it is exact. The bucket of v, guidebucket(), is a non-decreasing
// function of v: a subtraction, a multiplication by a positive number, a
// clamp and a truncation all preserve order, whatever the rounding. So a
// value in an earlier bucket than v is below v and counts (!(v < a[k])),
// one in a later bucket is above v and does not; only the values of v's
// own bucket are open, and the bisection settles those. The guide is built
// at registration but read at evaluation, perhaps under another rounding
// mode or with denormals flushed; that moves (v - base) * scale by far
// less than one bucket (scale is bounded for this), so the two buckets
// differ by one at most, and each bucket's window is widened by one bucket
// on each side to cover it. NaN goes to the last bucket, whose window ends
// with m, the scan's answer for NaN.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zantrix {

// Buckets a table can hold in its record: a guide of up to this many
// buckets lives there, a longer one in a block of its own, obtained with
// the table's arrays (tablecreate).
constexpr int32_t guideinline = 1976;

// Interior values up to which a guide has two buckets a value.
constexpr int32_t guidedouble = 1 << 16;

// Buckets for a table of m interior values: two a value, so that most
// windows need one or two halvings, while the guide stays within the
// caches beside its table (up to 64Ki values; in the record up to 988);
// one a value beyond, 4 bytes a point beside the table's 16, so that long
// tables need two or three. m >= 1.
inline int32_t guidebuckets(int32_t m) {
    if (m <= guideinline / 2) return 2 * m;
    if (m <= guideinline) return guideinline;
    if (m <= guidedouble) return 2 * m;
    return m;
}

// Bytes of the guide's own block for a table of nx points: 0 when its
// guide would fit in the record (or it has no interior to guide).
inline int64_t guideblockbytes(int32_t nx) {
    const int32_t m = nx - 2;
    if (m <= guideinline) return 0;
    return int64_t{guidebuckets(m)} * static_cast<int64_t>(sizeof(uint32_t));
}

// Bucket of v: trunc(clamp((v - base) * scale, bottom, top)), with bottom
// 0 and top the last bucket. bottom is read like the others, not written
// as a constant: the clamp then compiles to a maximum, not a branch.
struct guidemap {
    double base;
    double scale;
    double top;
    double bottom;
};

[[gnu::always_inline]] inline int32_t guidebucket(const guidemap& map, double v) {
    double u = (v - map.base) * map.scale;
    u = u < map.top ? u : map.top;       // above the range, and NaN: the last bucket
    u = u > map.bottom ? u : map.bottom; // below it: the first
    return static_cast<int32_t>(u);
}

// Windows of up to this many values have each of their lines asked for.
constexpr int32_t askedsteps = 6;

// Asks for the lines of p[lo..lo + 2^steps], a window's values: every line
// of a window of up to 2^askedsteps (9 lines at most), where each halving
// would otherwise wait for the line it probes (a window of more than 8
// spans more lines than its two ends: tables whose spacing varies a few
// times over); only the two ends of a wider one, which the guide gives
// for bunched values, where asking for each line would cost more than
// the search.
[[gnu::always_inline]] inline void askwindow(const double* p, size_t lo, int32_t steps) {
    const double* const last = p + lo + (size_t{1} << steps);
    if (steps <= askedsteps)
        for (const double* q = p + lo + 8; q < last; q += 8)
            __builtin_prefetch(q);
    __builtin_prefetch(p + lo);
    __builtin_prefetch(last);
}

// 0-based index of the interval's upper point, as stepindex gives it: the
// guide gives a window of 2^steps candidates that holds the count c of
// leading values with !(v < a[k]); each halving probes the window's middle.
//
// `column`, when given, is the ordinates the caller will interpolate. As
// soon as the window is known, the lines that hold all the search and the
// lerp can read are asked for: the upper point lies in lo + 1..lo + 2^steps
// (0-based), so the probes read x within lo + 1..lo + 2^steps - 1 and the
// lerp x and the column within lo..lo + 2^steps, all inside the arrays
// (guidebuild keeps every window within them). In a long table each is a
// cache miss; asked for together they arrive together, where the halvings
// and the lerp would wait for them one after the other. A prefetch reads
// nothing the search uses: the interval is the same.
[[gnu::always_inline]] inline size_t guideindex(const double* x, const uint32_t* guide,
                                                const guidemap& map, int32_t steps, double v,
                                                const double* column = nullptr) {
    const double* a = x + 1;
    size_t lo = guide[guidebucket(map, v)];
    if (column != nullptr) {
        askwindow(x, lo, steps);
        askwindow(column, lo, steps);
    }
    for (size_t s = (size_t{1} << steps) >> 1; s != 0; s >>= 1)
        lo = (v < a[lo + s - 1]) ? lo : lo + s;
    return lo + 1;
}

// Builds the guide of an ordered table (x(2..nx-1) non-decreasing and
// NaN-free, nx >= 3) into guide[0..guidebuckets(nx - 2) - 1], with its map
// and halvings.
// False when a guide would not be shorter than stepindex's full bisection:
// infinite ends, all values equal, a range too narrow or too wide for a
// safe scale, or values bunched so that some bucket holds most of them.
bool guidebuild(const double* x, int32_t nx, guidemap& map, uint32_t* guide, int32_t& steps);

} // namespace zantrix
