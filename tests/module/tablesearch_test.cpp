// The fast search must give the forward scan's interval on every table it
// is used for, and tablecalc and tablevalue as a whole must match the plain
// reference on every table, ordered or not.
#include "fixture.h"
#include "tablesearch.h"
#include "values.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <random>

namespace zantrixtest {
namespace {

// Values drawn from a small pool, so duplicates, signed zeros, infinities
// and NaN are common, mixed with random finite values.
double draw(std::mt19937_64& rng) {
    static const double pool[] = {-inf, -2.5, -1, -0.0, 0.0, 0.0, 1, 1, 2.5, 1e300, inf, nan};
    return zantrixtest::draw(rng, pool);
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

// The definition searchable() replaced: two plain passes.
bool searchable_by_definition(const std::vector<double>& x) {
    const int nx = static_cast<int>(x.size());
    for (int k = 2; k < nx - 1; ++k)
        if (!(x[k - 1] <= x[k])) return false;
    for (int k = 1; k < nx - 1; ++k)
        if (x[k] != x[k]) return false;
    return true;
}

int32_t stepped(const std::vector<double>& x, double v) {
    const auto nx = static_cast<int32_t>(x.size());
    return static_cast<int32_t>(stepindex(x.data(), steplead(nx), stepspan(nx), v));
}

TEST(TableSearch, SpanAndLeadSplitTheCandidates) {
    for (int32_t nx = 3; nx <= 70000; ++nx) {
        const int32_t span = stepspan(nx);
        const int32_t lead = steplead(nx);
        ASSERT_EQ(span + lead, nx - 1) << nx;
        ASSERT_TRUE(std::has_single_bit(static_cast<uint32_t>(span))) << nx;
        ASSERT_GE(lead, 1) << nx;
        ASSERT_LE(lead, span) << nx;
        ASSERT_LE(span, nx - 2) << "the first window's probes stay inside x(2..nx-1), nx " << nx;
    }
}

TEST(TableSearch, SearchableIsTheTwoPassDefinition) {
    std::mt19937_64 rng(5);
    for (int round = 0; round < 20000; ++round) {
        const int nx = std::uniform_int_distribution<int>(0, 40)(rng);
        auto x = random_table(rng, nx, round % 2 == 0);
        if (round % 4 == 1 && nx > 0) // one flaw in an otherwise rising table
            for (int i = 0; i < nx; ++i)
                x[i] = i == round % nx ? (round % 8 == 1 ? nan : -1.0) : i;
        ASSERT_EQ(searchable(x.data(), nx), searchable_by_definition(x)) << "round " << round;
    }
}

TEST(TableSearch, StepsEqualTheScanWheneverTheTableIsSearchable) {
    std::mt19937_64 rng(20261214);
    int searchable_tables = 0;
    for (int round = 0; round < 20000; ++round) {
        const int nx = std::uniform_int_distribution<int>(3, 70)(rng);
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
        for (int probe = 0; probe < 2 * nx + 20; ++probe) {
            // Abscissae on the table's own values, just beside them, and
            // drawn from the pool (signed zeros, infinities, NaN).
            const double at = x[probe % nx];
            const double v = probe < nx       ? at
                             : probe < 2 * nx ? std::nextafter(at, probe % 2 ? inf : -inf)
                                              : draw(rng);
            ASSERT_EQ(stepped(x, v), scanindex(x.data(), nx, v))
                << "nx " << nx << ", v " << v << ", round " << round;
        }
    }
    EXPECT_GT(searchable_tables, 10000) << "the generator should mostly give ordered tables";
}

TEST(TableSearch, StepsEqualTheScanOnEveryIntervalOfLongTables) {
    // Strictly rising tables of every length to 300, and a few long ones,
    // each searched at every point, between points and beyond both ends.
    for (const int nx : lengths_to(300, {1023, 1024, 1025, 4097, 65537, 100000})) {
        std::vector<double> x(nx);
        for (int i = 0; i < nx; ++i)
            x[i] = 2.0 * i;
        const int step = nx > 300 ? 7 : 1;
        for (int i = -1; i <= 2 * nx; i += step) {
            const double v = i;
            ASSERT_EQ(stepped(x, v), scanindex(x.data(), nx, v)) << "nx " << nx << ", v " << v;
        }
        ASSERT_EQ(stepped(x, nan), nx - 1);
        ASSERT_EQ(stepped(x, -inf), 1);
        ASSERT_EQ(stepped(x, inf), nx - 1);
    }
}

TEST(TableSearch, StepsHandleDuplicatesAndSignedZeros) {
    // Runs of equal values: the first index with v < x(i) lies past them.
    const std::vector<std::vector<double>> tables = {
        {0, 1, 1, 1, 1, 1, 1, 1, 2},
        {-1, -0.0, 0.0, -0.0, 0.0, 1},
        {-inf, -inf, -inf, 0, inf, inf, inf},
        {5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5},
    };
    for (const auto& x : tables) {
        const auto nx = static_cast<int32_t>(x.size());
        ASSERT_TRUE(searchable(x.data(), nx));
        for (const double v : {-inf, -1.0, -0.0, 0.0, 0.5, 1.0, 1.5, 2.0, 5.0, 6.0, inf, nan})
            EXPECT_EQ(stepped(x, v), scanindex(x.data(), nx, v)) << "nx " << nx << ", v " << v;
    }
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
                ASSERT_TRUE(
                    same_bits(out[j * rows + k], reference_value(x.data(), y.data(), nx, j, v[k])))
                    << "round " << round << ", nx " << nx << ", v " << v[k];
        tabledelete(rec);
    }
}

} // namespace
} // namespace zantrixtest
