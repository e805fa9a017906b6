// Every search a record can be given must find the forward scan's interval:
// the counts of short tables, the guide of long ones and the full
// bisection, on tables of every shape, and the guide also when it is read
// under another rounding mode or with denormals flushed than it was built.
#include "fixture.h"
#include "fpu.h"
#include "tableindex.h"
#include "values.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <random>

namespace zantrixtest {
namespace {

// A record filled from x (one column of zeros), as registration fills it.
class filled {
  public:
    explicit filled(const std::vector<double>& x) : x_(x), y_(x.size()) {
        const auto nx = static_cast<int32_t>(x_.size());
        for (int32_t i = 0; i < nx; ++i)
            y_[i] = std::sin(i) * (i + 1);
        tablecreate(rec_, vectorview{x_.data(), {{nx, 8}}},
                    matrixview{y_.data(), {{nx, 8}, {1, nx * 8}}}, nullptr, 0);
    }
    ~filled() { tabledelete(rec_); }
    filled(const filled&) = delete;
    filled& operator=(const filled&) = delete;

    const tablerecord& rec() const { return rec_; }
    // The guide built again under the thread's current modes. Registration
    // builds it under known modes; the guide itself stays exact when built
    // under any rounding mode (tableguide.h), which this lets a test check.
    bool rebuild_guide() {
        uint32_t* guide = rec_.guideblock != nullptr ? rec_.guideblock : rec_.guidecells;
        return guidebuild(rec_.x, rec_.nx, rec_.map, guide, rec_.steps);
    }
    int32_t picked(double v) const {
        return static_cast<int32_t>(withsearch(rec_, [&](auto search) { return search(v); }));
    }
    int32_t scanned(double v) const {
        return scanindex(x_.data(), static_cast<int32_t>(x_.size()), v);
    }
    // The record's own single evaluation, where it has one, against the
    // lerp on the scan's interval, bit for bit.
    bool quick_is_exact(double v) const {
        const quickvaluefn quick = rec_.quick.load();
        if (quick == nullptr) return rec_.search == searchkind::scan;
        return same_bits(quick(rec_, v),
                         tablelerp(x_.data(), y_.data(), static_cast<size_t>(scanned(v)), v));
    }

  private:
    std::vector<double> x_;
    std::vector<double> y_;
    tablerecord rec_{};
};

// Abscissae that test the boundaries: the table's values (about 400 of
// them on long tables, whose scan is slow), their neighbours on both sides,
// midpoints, points beyond both ends, and the special values.
std::vector<double> probes(const std::vector<double>& x, std::mt19937_64& rng) {
    std::vector<double> v = {-inf, inf,    nan,   -0.0,
                             0.0,  -1e300, 1e300, std::numeric_limits<double>::denorm_min()};
    const size_t stride = x.size() / 400 + 1;
    const size_t start = std::uniform_int_distribution<size_t>(0, stride - 1)(rng);
    for (size_t i = start; i < x.size(); i += stride) {
        v.push_back(x[i]);
        v.push_back(std::nextafter(x[i], -inf));
        v.push_back(std::nextafter(x[i], inf));
        if (i + 1 < x.size()) v.push_back(x[i] + (x[i + 1] - x[i]) / 2);
    }
    const double lo = x.front();
    const double hi = x.back();
    if (std::isfinite(lo) && std::isfinite(hi) && lo < hi) {
        std::uniform_real_distribution<double> over(lo - (hi - lo) / 4, hi + (hi - lo) / 4);
        for (int k = 0; k < 64; ++k)
            v.push_back(over(rng));
    }
    return v;
}

// Ordered tables of the shapes that decide which search is picked.
std::vector<double> shaped(int shape, int nx, std::mt19937_64& rng) {
    std::vector<double> x(nx);
    std::uniform_real_distribution<double> unit(0, 1);
    static const double pool[] = {-inf, -2.5, -1, -0.0, 0.0, 0.0, 1, 1, 2.5, 1e300, inf};
    for (int i = 0; i < nx; ++i) {
        switch (shape) {
        case 0: // random steps
            x[i] = (i == 0 ? -10.0 : x[i - 1]) + unit(rng);
            break;
        case 1: // values from a small pool: runs of equal values, signed zeros, infinities
            x[i] = pool[std::uniform_int_distribution<int>(0, 10)(rng)];
            break;
        case 2: // geometric, over many decades
            x[i] = std::pow(1.7, i) * 1e-9;
            break;
        case 3: // two clusters far apart
            x[i] = (i < nx / 2 ? 0.0 : 1e6) + i * 1e-3;
            break;
        case 4: // steps of 0.1, whose buckets meet the values themselves
            x[i] = 0.1 * i;
            break;
        default: // equal values with a few steps
            x[i] = std::floor(i / 7.0);
            break;
        }
    }
    std::sort(x.begin(), x.end(), [](double a, double b) { return a < b; });
    // The ends need not be ordered: the rule never compares with them.
    if (nx >= 3 && shape % 2 == 0) std::swap(x.front(), x.back());
    return x;
}

TEST(TableIndex, EveryKindOfSearchFindsTheScansInterval) {
    std::mt19937_64 rng(20261214);
    std::map<searchkind, int> seen;
    for (const int nx : lengths_to(40, {64, 100, 257, 1000, 4099, 70000})) {
        for (int shape = 0; shape < 6; ++shape) {
            const filled table(shaped(shape, nx, rng));
            ++seen[table.rec().search];
            const std::vector<double> x(table.rec().x, table.rec().x + nx);
            for (const double v : probes(x, rng)) {
                ASSERT_EQ(table.picked(v), table.scanned(v))
                    << "nx " << nx << ", shape " << shape << ", kind "
                    << static_cast<int>(table.rec().search) << ", v " << v;
                ASSERT_TRUE(table.quick_is_exact(v))
                    << "nx " << nx << ", shape " << shape << ", v " << v;
            }
        }
    }
    for (auto kind = static_cast<int>(searchkind::guided);
         kind <= static_cast<int>(searchkind::counted8); ++kind)
        EXPECT_GT(seen[static_cast<searchkind>(kind)], 0) << "kind " << kind << " never picked";
}

TEST(TableIndex, TablesTheGuideCannotServeFallBackToTheBisection) {
    std::vector<double> evenly(200);
    for (size_t i = 0; i < evenly.size(); ++i)
        evenly[i] = static_cast<double>(i);
    const auto with = [&](std::function<void(std::vector<double>&)> change) {
        std::vector<double> x = evenly;
        change(x);
        return x;
    };
    const struct {
        const char* what;
        std::vector<double> x;
        searchkind kind;
    } cases[] = {
        {"evenly spaced", evenly, searchkind::guided},
        {"an infinite first value", with([](auto& x) { x[1] = -inf; }), searchkind::stepped},
        {"an infinite last value", with([](auto& x) { x[198] = inf; }), searchkind::stepped},
        {"all interior values equal", std::vector<double>(200, 3.0), searchkind::stepped},
        {"a range wider than the largest double", with([](auto& x) {
             x[1] = -1.5e308;
             x[198] = 1.5e308;
         }),
         searchkind::stepped},
        {"a range of denormals", with([](auto& x) {
             for (double& d : x)
                 d *= 1e-320;
         }),
         searchkind::stepped},
        {"most values in one bucket", with([](auto& x) { x[198] = 1e9; }), searchkind::stepped},
        {"an unordered interior", with([](auto& x) { std::swap(x[50], x[51]); }), searchkind::scan},
    };
    std::mt19937_64 rng(3);
    for (const auto& c : cases) {
        const filled table(c.x);
        EXPECT_EQ(table.rec().search, c.kind) << c.what;
        for (const double v : probes(c.x, rng)) {
            ASSERT_EQ(table.picked(v), table.scanned(v)) << c.what << ", v " << v;
            ASSERT_TRUE(table.quick_is_exact(v)) << c.what << ", v " << v;
        }
    }
}

TEST(TableIndex, OneFlawAnywhereInALongTableMakesItAScanTable) {
    // Registration checks the order as the abscissae are copied, block by
    // block: flaws on either side of a block's edge must not slip through.
    constexpr int nx = 10000;
    std::vector<double> rising(nx);
    for (int i = 0; i < nx; ++i)
        rising[i] = i;
    for (const int at : {1, 2, 3, 4094, 4095, 4096, 4097, 8191, 8192, nx - 3, nx - 2}) {
        // A descent next to x[at], or a NaN at it.
        const double descent = at < nx - 2 ? at + 1.5 : at - 1.5;
        for (const double flaw : {descent, nan}) {
            std::vector<double> x = rising;
            x[at] = flaw;
            const filled table(x);
            EXPECT_EQ(table.rec().search, searchkind::scan) << "flaw " << flaw << " at " << at;
        }
    }
    // The two ends take part in no comparison.
    for (const int at : {0, nx - 1}) {
        std::vector<double> x = rising;
        x[at] = nan;
        EXPECT_EQ(filled(x).rec().search, searchkind::guided) << "NaN at " << at;
    }
}

// Restores the thread's rounding mode and MXCSR however a test ends.
class fpstate {
  public:
    fpstate() : round_(std::fegetround()), mxcsr_(get_mxcsr()) {}
    ~fpstate() {
        std::fesetround(round_);
        set_mxcsr(mxcsr_);
    }
    fpstate(const fpstate&) = delete;
    fpstate& operator=(const fpstate&) = delete;

  private:
    int round_;
    uint32_t mxcsr_;
};

TEST(TableIndex, TheGuideHoldsUnderAnyRoundingModeAndWithDenormalsFlushed) {
    const fpstate restore;
    // Tables whose values sit on or next to bucket boundaries, and one
    // whose low end is made of denormals.
    std::vector<std::vector<double>> tables;
    for (const int nx : {20, 203, 3000}) {
        std::vector<double> tenths(nx);
        std::vector<double> offset(nx);
        for (int i = 0; i < nx; ++i) {
            tenths[i] = 0.1 * i;
            offset[i] = 1e6 + 1.0 / 3.0 * i;
        }
        tables.push_back(tenths);
        tables.push_back(offset);
    }
    std::vector<double> tiny = {-1e-300, -4e-320, -0.0, 0.0, 5e-324, 4e-320, 1e-310};
    for (int i = 1; i <= 60; ++i)
        tiny.push_back(i * 1e-290);
    tables.push_back(tiny);

    constexpr uint32_t flush = 0x8040; // MXCSR: flush to zero, denormals are zero
    const int modes[] = {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO};
    std::mt19937_64 rng(11);
    for (const auto& x : tables) {
        for (const int built : modes) {
            filled table(x);
            ASSERT_EQ(table.rec().search, searchkind::guided) << "nx " << x.size();
            std::fesetround(built);
            const bool guided = table.rebuild_guide();
            std::fesetround(FE_TONEAREST);
            ASSERT_TRUE(guided) << "nx " << x.size() << ", built in mode " << built;
            const auto v = probes(x, rng);
            for (const int read : modes) {
                for (const bool flushed : {false, true}) {
                    if (flushed && !have_x87) continue;
                    std::fesetround(read);
                    const uint32_t before = get_mxcsr();
                    if (flushed) set_mxcsr(before | flush);
                    for (size_t k = 0; k < v.size(); ++k) {
                        const int32_t got = table.picked(v[k]);
                        const int32_t want = table.scanned(v[k]);
                        if (got != want) {
                            set_mxcsr(before);
                            std::fesetround(FE_TONEAREST);
                            FAIL() << "nx " << x.size() << ", built in mode " << built
                                   << ", read in mode " << read << (flushed ? " flushed" : "")
                                   << ", v " << v[k] << ": " << got << " for " << want;
                        }
                    }
                    set_mxcsr(before);
                    std::fesetround(FE_TONEAREST);
                }
            }
        }
    }
}

} // namespace
} // namespace zantrixtest
