#include "tableguide.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace zantrix {

namespace {

// Buckets for m interior values: about eight a value, so that most windows
// need a single halving, within the cap.
int32_t bucketsfor(int32_t m) {
    if (m >= guidecap / 8) return guidecap; // and the product cannot wrap
    return std::min(static_cast<int32_t>(std::bit_ceil(static_cast<uint32_t>(m)) * 8u), guidecap);
}

// The largest scale accepted: a denormal abscissa flushed to zero then
// moves (v - base) * scale by under 2^-20 of a bucket.
constexpr double scalelimit = 0x1p1000;

} // namespace

bool guidebuild(const double* x, int32_t nx, guidemap& map, uint32_t* guide, int32_t& steps) {
    const double* a = x + 1;
    const int32_t m = nx - 2;
    const double width = a[m - 1] - a[0];
    if (!std::isfinite(a[0]) || !std::isfinite(width) || !(width > 0.0)) return false;
    const int32_t buckets = bucketsfor(m);
    const double scale = static_cast<double>(buckets) / width;
    if (!(scale <= scalelimit)) return false;
    map = {a[0], scale, static_cast<double>(buckets - 1), 0.0};

    // below(j): how many values lie in buckets before j. guide[j] holds it
    // for j in 0..buckets-1 while the windows are measured.
    if (m <= 4 * buckets) {
        int32_t k = 0;
        for (int32_t j = 0; j < buckets; ++j) {
            while (k < m && guidebucket(map, a[k]) < j)
                ++k;
            guide[j] = static_cast<uint32_t>(k);
        }
    } else {
        // Long tables: a bisection per bucket costs far less than a pass.
        // They run in step, one halving of every bucket's at a time, so
        // that their loads, scattered over the table, overlap.
        std::fill(guide, guide + buckets, 0u);
        const auto count = static_cast<uint32_t>(m);
        for (uint32_t s = std::bit_floor(count); s != 0; s >>= 1) {
            for (int32_t j = 1; j < buckets; ++j) {
                const uint32_t k = guide[j] + s; // a candidate count
                const uint32_t probe = (k <= count ? k : count) - 1;
                const bool below = guidebucket(map, a[probe]) < j;
                guide[j] = k <= count && below ? k : guide[j];
            }
        }
    }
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
