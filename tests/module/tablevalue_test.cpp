// tablevalue, yTable's composition: for every number and abscissa, its quick path
// gives exactly what tablecalc writes into a 1-by-1 output that starts at
// +0.0 (calcvalue, the path of every other case); it reads the abscissa
// only for a registered table and obtains no storage.
#include "fixture.h"
#include "tablevalue.h"
#include "values.h"

#include <algorithm>
#include <limits>
#include <random>

namespace zantrixtest {
namespace {

double draw(std::mt19937_64& rng) {
    static const double pool[] = {-inf, -2.5, -1, -0.0, 0.0, 1, 2.5, 1e300, inf, nan};
    return zantrixtest::draw(rng, pool);
}

using TableValue = RegistryTest;

TEST_F(TableValue, EqualsTableCalcOnOneCellForEveryTable) {
    std::mt19937_64 rng(31);
    for (int round = 0; round < 3000; ++round) {
        clear_registry();
        const int nx = std::uniform_int_distribution<int>(0, 40)(rng);
        const int ny = std::uniform_int_distribution<int>(0, 2)(rng);
        std::vector<double> x(nx);
        for (double& d : x)
            d = draw(rng);
        if (round % 3 != 0) // mostly ordered, so that the quick path serves them
            std::sort(x.begin(), x.end(),
                      [](double a, double b) { return a == a && (b != b || a < b); });
        std::vector<std::vector<double>> columns(ny, std::vector<double>(nx));
        for (auto& c : columns)
            for (double& d : c)
                d = draw(rng);
        ASSERT_EQ(register_columns("t", x, columns), 1);
        const int32_t one = 1;
        const int64_t held = storage_inuse();
        for (int probe = 0; probe < 30; ++probe) {
            const double v = probe < nx ? x[probe] : draw(rng);
            const double got = tablevalue(&v, &one);
            ASSERT_TRUE(same_bits(got, calcvalue(&v, &one)))
                << "round " << round << ", nx " << nx << ", ny " << ny << ", v " << v;
            if (ny >= 1) {
                ASSERT_TRUE(same_bits(got, reference_value(x.data(), columns[0].data(), nx, 0, v)));
            }
        }
        ASSERT_EQ(storage_inuse(), held);
    }
}

TEST_F(TableValue, NumbersThatDenoteNoTableGiveZeroWithoutReadingTheAbscissa) {
    ASSERT_EQ(register_column("a", {0, 1, 2}, {1, 2, 3}), 1);
    ASSERT_EQ(register_column("b", {0, 1}, {1, 2}), 2);
    // An unreadable abscissa: reading it would fault. (Through a volatile,
    // so that the compiler does not see the constant address.)
    volatile uintptr_t address = 8;
    const auto* bad = reinterpret_cast<const double*>(address);
    for (const int32_t n : {0, -1, 3, 30, 31, INT32_MIN, INT32_MAX})
        EXPECT_EQ(bits(tablevalue(bad, &n)), 0u) << "number " << n;
    EXPECT_EQ(bits(tablevalue(bad, nullptr)), 0u);
    const double v = 0.5;
    const int32_t two = 2;
    EXPECT_EQ(tablevalue(&v, &two), 1.5);
}

TEST_F(TableValue, TheQuickPathTakesExactlyTheRegisteredOrderedTables) {
    ASSERT_EQ(register_column("ordered", {0, 1, 2, 3}, {0, 1, 4, 9}), 1);
    ASSERT_EQ(register_column("unordered", {0, 2, 1, 3}, {0, 1, 4, 9}), 2);
    ASSERT_EQ(register_column("two", {0, 1}, {0, 1}), 3);
    ASSERT_EQ(register_column("ordered too", {0, 1, 1, 2, 3}, {5, 6, 7, 8, 9}), 4);
    EXPECT_EQ(quicktable(nullptr).quick, nullptr);
    for (int32_t n = -2; n <= 33; ++n) {
        const bool quick = n == 1 || n == 3 || n == 4; // two points: one interval
        EXPECT_EQ(quicktable(&n).quick != nullptr, quick) << "number " << n;
        if (quick) {
            EXPECT_EQ(quicktable(&n).table, &tableregistry[n - 1]);
            EXPECT_EQ(quicktable(&n).quick, tableregistry[n - 1].quick.load());
        }
    }
    for (const int32_t n : {INT32_MIN, INT32_MAX})
        EXPECT_EQ(quicktable(&n).quick, nullptr);
    // Slots beyond the registered ones are still all zero.
    for (int32_t k = tablecount.load(); k < tableslots; ++k)
        EXPECT_EQ(tableregistry[k].search, searchkind::scan) << "slot " << k + 1;
}

TEST_F(TableValue, ShortAndColumnlessTables) {
    const double v = 7;
    ASSERT_EQ(register_columns("none", {}, {{}}), 1);
    ASSERT_EQ(register_columns("one", {4}, {{-2}}), 2);
    ASSERT_EQ(register_columns("two", {0, 1}, {{0, 10}}), 3);
    ASSERT_EQ(register_columns("nocolumn", {0, 1, 2}, {}), 4);
    const int32_t numbers[] = {1, 2, 3, 4};
    const double expected[] = {0.0, -2, 70, 0.0};
    for (int k = 0; k < 4; ++k) {
        EXPECT_TRUE(same_bits(tablevalue(&v, &numbers[k]), expected[k])) << numbers[k];
        EXPECT_TRUE(same_bits(tablevalue(&v, &numbers[k]), calcvalue(&v, &numbers[k])));
    }
}

} // namespace
} // namespace zantrixtest
