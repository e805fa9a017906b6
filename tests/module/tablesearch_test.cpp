// The fast search must give the forward scan's interval on every table it
// is used for, and tablecalc as a whole must match the plain reference on
// every table, ordered or not.
#include "../../tables/tablesearch.h"
#include "fixture.h"

#include <algorithm>
#include <limits>
#include <random>

namespace zantrixtest {
namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
const double nan = std::numeric_limits<double>::quiet_NaN();

// Values drawn from a small pool, so duplicates, signed zeros, infinities
// and NaN are common, mixed with random finite values.
double draw(std::mt19937_64& rng) {
    static const double pool[] = {-inf, -2.5, -1, -0.0, 0.0, 0.0, 1, 1, 2.5, 1e300, inf, nan};
    std::uniform_int_distribution<int> pick(0, 15);
    const int k = pick(rng);
    if (k < 12) return pool[k];
    return std::uniform_real_distribution<double>(-3, 3)(rng);
}

std::vector<double> random_table(std::mt19937_64& rng, int nx, bool sort) {
    std::vector<double> x(nx);
    for (double& v : x)
        v = draw(rng);
    if (sort) {
        // Sorting with NaN in play is undefined; sort only the non-NaN
        // values and leave each NaN where it fell, or drop them.
        std::bernoulli_distribution keep_nan(0.2);
        if (!keep_nan(rng))
            for (double& v : x)
                if (v != v) v = 1;
        std::vector<double> nums;
        for (double v : x)
            if (v == v) nums.push_back(v);
        std::sort(nums.begin(), nums.end());
        size_t p = 0;
        for (double& v : x)
            if (v == v) v = nums[p++];
    }
    return x;
}

TEST(TableSearch, BisectionEqualsTheScanWheneverTheTableIsSearchable) {
    std::mt19937_64 rng(20261214);
    int searchable_tables = 0;
    for (int round = 0; round < 20000; ++round) {
        const int nx = std::uniform_int_distribution<int>(3, 40)(rng);
        const auto x = random_table(rng, nx, round % 4 != 0);
        if (!searchable(x.data(), nx)) {
            // Not searchable must mean a descent or a NaN inside x(2..nx-1).
            bool flawed = false;
            for (int k = 1; k < nx - 1; ++k)
                flawed = flawed || x[k] != x[k] || (k > 1 && x[k] < x[k - 1]);
            EXPECT_TRUE(flawed);
            continue;
        }
        ++searchable_tables;
        for (int probe = 0; probe < 40; ++probe) {
            // Abscissae on and between the table's own values too.
            const double v = probe < nx ? x[probe] : draw(rng);
            ASSERT_EQ(bisectindex(x.data(), nx, v), scanindex(x.data(), nx, v))
                << "nx " << nx << ", v " << v << ", round " << round;
        }
    }
    EXPECT_GT(searchable_tables, 10000) << "the generator should mostly give ordered tables";
}

TEST(TableSearch, ScanIndexFollowsTheReference) {
    std::mt19937_64 rng(7);
    for (int round = 0; round < 5000; ++round) {
        const int nx = std::uniform_int_distribution<int>(3, 12)(rng);
        const auto x = random_table(rng, nx, false);
        const double v = draw(rng);
        ASSERT_EQ(scanindex(x.data(), nx, v) + 1, reference_interval(x.data(), nx, v));
    }
}

TEST(TableSearch, TableCalcMatchesTheReferenceBitForBit) {
    std::mt19937_64 rng(99);
    for (int round = 0; round < 5000; ++round) {
        const int nx = std::uniform_int_distribution<int>(0, 24)(rng);
        const int ny = std::uniform_int_distribution<int>(1, 3)(rng);
        const auto x = random_table(rng, nx, round % 3 != 0);
        std::vector<double> y(static_cast<size_t>(nx) * ny);
        for (double& d : y)
            d = draw(rng);
        tablerecord rec{};
        tablecreate(rec, vectorview{x.data(), {{nx, 8}}},
                    matrixview{y.data(), {{nx, 8}, {ny, nx * 8}}}, nullptr, 0);
        std::vector<double> v(16);
        for (double& d : v)
            d = draw(rng);
        std::vector<double> out(v.size() * ny);
        const auto rows = static_cast<int32_t>(v.size());
        tablecalc(vectorview{v.data(), {{rows, 8}}},
                  outputview{out.data(), {{rows, 8}, {ny, rows * 8}}}, &rec, nullptr);
        for (int j = 0; j < ny; ++j)
            for (int k = 0; k < rows; ++k)
                ASSERT_TRUE(same_result(out[j * rows + k],
                                        reference_value(x.data(), y.data(), nx, j, v[k])))
                    << "round " << round << ", nx " << nx << ", v " << v[k];
        tabledelete(rec);
    }
}

} // namespace
} // namespace zantrixtest
