// The data every contender sees: tables of n points with strictly rising
// abscissae, irregular (steps drawn from 0.5..1.5) or uniform (0, 1, 2,
// ...), and arrays of 2^20 abscissae drawn uniformly over the table's range
// (x(1)..x(n), so that GSL, which does not extrapolate, can take them too;
// or a little beyond both ends), in random or ascending order. Each table
// is made once, on first use, and shared by every benchmark that needs it:
// the large tables take a while to build. The timed arrays are drawn anew
// for every round (draw_abscissae), so that no contender meets an array it
// has seen.
#pragma once

#include "dynlib.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zantrixbench {

// The table sizes every per-abscissa contender is timed at.
constexpr int32_t sizes[] = {2, 3, 8, 16, 100, 1000, 10000, 100000, 1000000, 10000000};

// The sizes NewTable is timed at, against memcpy.
constexpr int32_t copy_sizes[] = {100, 1000, 10000, 100000, 1000000, 10000000};

// Abscissae an array holds: 2^20, 8 MiB, larger than any cache level of
// the machines at hand, so that no branch pattern and no cached line of a
// previous pass carries over to the next. --smoke makes it short.
int32_t array_length();

// The library asks for transparent huge pages for every block of 2 MiB and
// more that it keeps a table in (Linux; elsewhere nothing). A reference
// that reads its own copy of a large table through 4 KiB pages would pay a
// TLB miss the library does not, and look slower than it is: the
// benchmark's tables, guides and result arrays are advised alike, before
// their pages are first touched. Only the whole huge pages inside
// [p, p + bytes) are advised.
void advise_huge_pages(void* p, size_t bytes);

// v resized to n elements (value-initialised) in storage advised as above.
template <class T> void size_like_library(std::vector<T>& v, size_t n) {
    std::vector<T>().swap(v);
    v.reserve(n);
    advise_huge_pages(v.data(), n * sizeof(T));
    v.resize(n);
}

struct table {
    std::vector<double> x;
    std::vector<double> y;
    int32_t n() const { return static_cast<int32_t>(x.size()); }
};

// chained: random abscissae, each evaluation waiting for the one before
// (bench/batch.h); drawn with a seed of its own.
enum class order { random, ascending, chained };

const char* order_name(order o);

// How a table's abscissae are spaced: irregular, steps drawn from 0.5..1.5
// (zantrix_bench's tables), or uniform, 0, 1, 2, ... (every bucket of a
// guide holds as many points as the next). The ordinates are the same.
enum class spacing { irregular, uniform };

const char* spacing_name(spacing s);

// Same n and spacing, same table, on every call: made once and kept.
const table& shared_table(int32_t n, spacing s = spacing::irregular);

// Abscissae for (n, order), array_length() of them, drawn as a timed round
// draws them, and for each the interval the forward scan finds (hi,
// 1..n-1: the interval is x[hi - 1]..x[hi], counted from 0): what the
// preflight checks. Made once and kept.
struct abscissae {
    std::vector<double> v;
    std::vector<int32_t> hi;
};
const abscissae& shared_abscissae(int32_t n, order o);

// `count` abscissae over [x(1), x(n)] of `t`, fixed by `seed`.
std::vector<double> make_abscissae(const table& t, int32_t count, order o, uint64_t seed);

// `count` abscissae drawn uniformly over [lo, hi] from `seed` into v, in
// order o (ascending ones drawn in order, in one pass, as sorted uniform
// values are distributed: no sort).
void draw_abscissae(std::vector<double>& v, int32_t count, double lo, double hi, order o,
                    uint64_t seed);

// The range of t widened by 1% of its width beyond each end: abscissae
// drawn over it include some that the end intervals extrapolate.
struct range {
    double lo;
    double hi;
};
range beyond_ends(const table& t);

// The forward scan's interval for v on t, by std::upper_bound over the
// interior abscissae (NaN, never below anything, takes the last one).
int32_t interval_of(const table& t, double v);

// shared_table(n, s) registered in the library under a name of its own,
// once per run: its table number.
int32_t registered(const zantrixcli::library& lib, int32_t n, spacing s = spacing::irregular);

// Table sizes from the command line, "2,100,1000000": each from `least` to
// 10^8; empty when the list is malformed.
std::vector<int32_t> parse_sizes(const char* text, int32_t least);

} // namespace zantrixbench
