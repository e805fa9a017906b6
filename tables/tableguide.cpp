#include "tableguide.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace zantrix {

namespace {

// The largest scale accepted: a denormal abscissa flushed to zero then
// moves (v - base) * scale by under 2^-20 of a bucket.
constexpr double scalelimit = 0x1p1000;

} // namespace

bool guidebuild(const double* x, int32_t nx, guidemap& map, uint32_t* guide, int32_t& steps) {
    const double* a = x + 1;
    const int32_t m = nx - 2;
    const double width = a[m - 1] - a[0];
    if (!std::isfinite(a[0]) || !std::isfinite(width) || !(width > 0.0)) return false;
    const int32_t buckets = guidebuckets(m);
    const double scale = static_cast<double>(buckets) / width;
    if (!(scale <= scalelimit)) return false;
    map = {a[0], scale, static_cast<double>(buckets - 1), 0.0};

    // Bucket b's window runs from below(b - 1) to below(b + 2), below(j)
    // being how many values lie in buckets before j: one bucket of slack
    // each side. Each value's bucket is counted first (no branch depends on
    // the values); then one pass turns the counts into each window's start,
    // below(b - 1), and finds the widest window, whose candidates
    // count[b - 1] + count[b] + count[b + 1] + 1 fix the halvings.
    std::fill(guide, guide + buckets, 0u);
    for (int32_t k = 0; k < m; ++k)
        ++guide[guidebucket(map, a[k])];
    uint32_t start = 0;    // below(b - 1)
    uint32_t previous = 0; // count[b - 1]
    uint32_t widest = 1;
    for (int32_t b = 0; b < buckets; ++b) {
        const uint32_t here = guide[b];
        const uint32_t next = b + 1 < buckets ? guide[b + 1] : 0;
        widest = std::max(widest, previous + here + next + 1);
        guide[b] = start;
        start += previous;
        previous = here;
    }

    // Rounded up to a power of two; the full bisection takes
    // ceil(log2(m + 1)).
    const auto window = std::bit_ceil(static_cast<uint64_t>(widest));
    const auto full = std::bit_ceil(static_cast<uint64_t>(m) + 1);
    // The bucket's arithmetic costs about two probes of the bisection.
    if (window * 4 > full) return false;
    steps = std::countr_zero(window);

    // A window that would run past m starts earlier, so that every probe
    // lies in a[0..m-1]: only the last buckets' starts come that close.
    const auto last = static_cast<uint32_t>(int64_t{m} + 1 - static_cast<int64_t>(window));
    for (int32_t b = buckets - 1; b >= 0 && guide[b] > last; --b)
        guide[b] = last;
    return true;
}

} // namespace zantrix
