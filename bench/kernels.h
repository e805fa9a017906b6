// The reference contenders that live in the benchmark itself, inlined into
// its loops with the table's arrays in hand: nothing to select, nothing to
// check, nothing to call. All serve strictly rising tables of n >= 2
// points, find the forward scan's interval (the first i in 2..n-1 with
// v < x(i), else n) and apply the exact lerp, so that they give yTable's
// results bit for bit (bench/preflight.cpp checks it).
//
// floor_kernel: the lerp with the interval handed in, worked out before
//               the clock starts: loads and arithmetic only, what any
//               evaluation pays at least.
// guide_kernel: a guide proportional to the table (n/4 buckets of equal
//               width over x(1)..x(n), 4 bytes each: 1 byte a point) gives
//               the window of interior abscissae an abscissa's bucket can
//               hold, about 4 of them, and a short branch-free bisection
//               (as many halvings as the fullest bucket needs) finishes;
//               a two-point table needs neither.
// scan_kernel:  the literal forward scan of the rule, the reference of the
//               preflight; never timed (10^7 points would take a second an
//               abscissa).
// chase:        a random cycle through the cache lines of a block as large
//               as a table's two arrays, one dependent load a step: the
//               memory's latency at that size.
#pragma once

#include "benchdata.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

namespace zantrixbench {

inline double lerp_at(const double* x, const double* y, int32_t hi, double v) {
    const double t = (v - x[hi - 1]) / (x[hi] - x[hi - 1]);
    return y[hi - 1] + t * (y[hi] - y[hi - 1]);
}

inline double scan_kernel(const double* x, const double* y, int32_t n, double v) {
    int32_t hi = 1;
    while (hi < n - 1 && !(v < x[hi]))
        ++hi;
    return lerp_at(x, y, hi, v);
}

class guide_kernel {
  public:
    explicit guide_kernel(const table& t)
        : x_(t.x.data()), y_(t.y.data()), n_(t.n()), buckets_(n_ / 4 > 1 ? n_ / 4 : 1),
          first_(t.x.front()), scale_(static_cast<double>(buckets_) / (t.x.back() - t.x.front())) {
        // guide_[b]: how many interior abscissae fall in buckets before b.
        // The bucket is a non-decreasing function of the abscissa, so an
        // abscissa in bucket b lies above all of those and below every
        // interior abscissa of a later bucket: its count of interior
        // abscissae not above it is in guide_[b]..guide_[b + 1].
        size_like_library(guide_, buckets_ + 1);
        const int32_t interior = n_ - 2;
        uint32_t b = 0;
        for (int32_t k = 0; k < interior; ++k) {
            const uint32_t at = bucket(x_[k + 1]);
            while (b < at)
                guide_[++b] = static_cast<uint32_t>(k);
        }
        while (b < buckets_)
            guide_[++b] = static_cast<uint32_t>(interior > 0 ? interior : 0);
        // Halvings enough to count 0..fullest from a bucket's first count.
        uint32_t fullest = 0;
        for (uint32_t k = 0; k < buckets_; ++k)
            fullest = std::max(fullest, guide_[k + 1] - guide_[k]);
        half_ = std::bit_floor(static_cast<size_t>(fullest));
    }

    // The forward scan's interval, 1..n-1 (x[hi - 1]..x[hi] from 0). From
    // the bucket's first count, the same number of halvings
    // for every abscissa (enough for the fullest bucket), so that the loop
    // is always predicted; each probe is a load, a comparison and a
    // conditional move. Probes past the bucket read abscissae above v (or,
    // clamped to the last interior abscissa, one no smaller), which stop
    // nothing early; the count is clamped at the end.
    int32_t interval(double v) const {
        const double* a = x_ + 1;
        const auto interior = static_cast<size_t>(n_ - 2);
        size_t c = guide_[bucket(v)];
        for (size_t s = half_; s != 0; s /= 2) {
            const size_t probe = c + s < interior ? c + s : interior;
            c = (v < a[probe - 1]) ? c : c + s;
        }
        return static_cast<int32_t>(c < interior ? c : interior) + 1;
    }

    double operator()(double v) const {
        if (n_ == 2) return lerp_at(x_, y_, 1, v);
        return lerp_at(x_, y_, interval(v), v);
    }

  private:
    // Truncated (v - x(1)) * scale, clamped to the buckets; NaN: bucket 0.
    uint32_t bucket(double v) const {
        const double f = (v - first_) * scale_;
        if (!(f >= 0.0)) return 0;
        return f < static_cast<double>(buckets_) ? static_cast<uint32_t>(f) : buckets_ - 1;
    }

    const double* x_;
    const double* y_;
    int32_t n_;
    uint32_t buckets_;
    double first_;
    double scale_;
    std::vector<uint32_t> guide_;
    size_t half_ = 0;
};

// The guide kernel of shared_table(n, s), made once and kept.
const guide_kernel& shared_guide(int32_t n, spacing s = spacing::irregular);

// The interval of each abscissa of v on t (hi as in `abscissae`), into hi:
// by the guide kernel, or for ascending abscissae by one walk along the
// table.
void intervals(const table& t, const guide_kernel& g, const std::vector<double>& v, order o,
               std::vector<int32_t>& hi);

inline double floor_kernel(const double* x, const double* y, int32_t hi, double v) {
    return lerp_at(x, y, hi, v);
}

class chase {
  public:
    // A block of 16 * n bytes (at least one line), its lines linked in one
    // random cycle (Sattolo's shuffle), each line's first word the index of
    // the next.
    explicit chase(int32_t n) {
        const size_t words = 2 * static_cast<size_t>(n);
        const size_t lines = words / per_line > 0 ? words / per_line : 1;
        next_.assign(lines * per_line, 0);
        std::vector<size_t> order(lines);
        for (size_t i = 0; i < lines; ++i)
            order[i] = i;
        std::mt19937_64 rng(0xC4A5Eu + static_cast<uint64_t>(n));
        for (size_t i = lines - 1; i > 0; --i)
            std::swap(order[i], order[std::uniform_int_distribution<size_t>(0, i - 1)(rng)]);
        for (size_t i = 0; i < lines; ++i)
            next_[order[i] * per_line] = order[(i + 1) % lines] * per_line;
    }

    // `steps` dependent loads from where the last walk ended.
    size_t walk(size_t steps) {
        size_t at = at_;
        for (size_t s = 0; s < steps; ++s)
            at = next_[at];
        at_ = at;
        return at;
    }

  private:
    static constexpr size_t per_line = 64 / sizeof(size_t);
    std::vector<size_t> next_;
    size_t at_ = 0;
};

} // namespace zantrixbench
