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

    // below(j): how many values lie in buckets before j. guide[j] holds it
    // for j in 0..buckets-1 while the windows are measured: one pass over
    // the values, each value's bucket computed once, the buckets up to it
    // filled with its index.
    int32_t filled = 0;
    for (int32_t k = 0; k < m; ++k) {
        const int32_t b = guidebucket(map, a[k]);
        for (; filled <= b; ++filled)
            guide[filled] = static_cast<uint32_t>(k);
    }
    for (; filled < buckets; ++filled)
        guide[filled] = static_cast<uint32_t>(m);
    const auto below = [&](int64_t j) -> int64_t {
        return j <= 0 ? 0 : j >= buckets ? m : guide[j];
    };

    // Bucket b's window: the counts from below(b - 1) to below(b + 2), one
    // bucket of slack each side. Its candidates, rounded up to a power of
    // two, fix the halvings; the full bisection takes ceil(log2(m + 1)).
    int64_t widest = 1;
    for (int32_t b = 0; b < buckets; ++b)
        widest = std::max(widest, below(b + 2) - below(b - 1) + 1);
    const auto window = std::bit_ceil(static_cast<uint64_t>(widest));
    const auto full = std::bit_ceil(static_cast<uint64_t>(m) + 1);
    // The bucket's arithmetic costs about two probes of the bisection.
    if (window * 4 > full) return false;
    steps = std::countr_zero(window);

    // Each window starts at below(b - 1), or earlier so that it ends by m:
    // every probe then lies in a[0..m-1]. Downwards, so that below(b - 1)
    // is still there to read.
    const int64_t last = int64_t{m} + 1 - static_cast<int64_t>(window);
    for (int32_t b = buckets - 1; b >= 0; --b)
        guide[b] = static_cast<uint32_t>(std::min(below(b - 1), last));
    return true;
}

} // namespace zantrix
