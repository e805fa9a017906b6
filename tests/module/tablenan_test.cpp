// NaN results, bit for bit, on every way the module evaluates: the single
// evaluation of each kind of search, tablecalc's strided rows and its
// several columns, the sweep over arrays (blocks in one interval,
// ascending and descending runs, searches four at a time), and
// tablecolumns beside a plain column, on the cases of nancases.h and on
// those cases grown to tables of each kind.
#include "fixture.h"
#include "nancases.h"
#include "tablelerp.h"
#include "tablevalue.h"
#include "values.h"

#include <cmath>

namespace zantrixtest {
namespace {

bool counted(searchkind k) {
    return k >= searchkind::counted1 && k <= searchkind::counted8;
}

bool shaped(searchkind k, nanshape s) {
    switch (s) {
    case nanshape::counted:
        return counted(k);
    case nanshape::guided:
        return k == searchkind::guided;
    case nanshape::bisected:
        return k == searchkind::stepped;
    case nanshape::scanned:
        return k == searchkind::scan;
    }
    return false;
}

class TableNan : public RegistryTest {
  protected:
    // Table 1 at every abscissa of every order, through tablevalue and
    // through tablearray (apart and in place): each result the oracle's
    // bits, and the case's abscissa the case's bits.
    ::testing::AssertionResult evaluates(const nantable& t, uint64_t v, uint64_t want) {
        const int32_t one = 1;
        const std::string fault = nanwaysfault(
            t, v, want, {"tablevalue", "tablearray", "in place"},
            [&](double x) { return tablevalue(&x, &one); },
            [&](const double* in, int32_t rows, double* out) {
                tablearray(vectorview{in, {{rows, 8}}}, outputview{out, {{rows, 8}, {1, 8}}}, &one);
                return rows;
            });
        if (!fault.empty()) return ::testing::AssertionFailure() << fault;
        return ::testing::AssertionSuccess();
    }

    // The case's table beside a plain column (nancolumnsets), registered
    // alone, through tablecolumns.
    ::testing::AssertionResult evaluatescolumns(const nantable& t, uint64_t v, uint64_t want) {
        for (const nancolumns& c : nancolumnsets(t)) {
            clear_registry();
            if (register_columns("t", t.x, c.y) != 1)
                return ::testing::AssertionFailure() << t.what << ": not registered";
            const int32_t one = 1;
            const std::string fault = nancolumnsfault(
                t, c, v, want, [&](const double* in, int32_t rows, int32_t cols, double* out) {
                    return tablecolumns(in, &one, rows, cols, out);
                });
            if (!fault.empty()) return ::testing::AssertionFailure() << fault;
        }
        return ::testing::AssertionSuccess();
    }
};

TEST_F(TableNan, EveryCaseGivesItsBits) {
    for (const nancase& c : nancases()) {
        const auto nx = static_cast<int32_t>(c.x.size());
        const double v = std::bit_cast<double>(c.v);
        ASSERT_EQ(bits(reference_value(c.x.data(), c.y.data(), nx, 0, v)), c.want)
            << c.what << ": the oracle";
        clear_registry();
        ASSERT_EQ(register_column("t", c.x, c.y), 1);
        EXPECT_TRUE(evaluates({c.what, c.x, c.y}, c.v, c.want));
        EXPECT_TRUE(evaluatescolumns({c.what, c.x, c.y}, c.v, c.want));
    }
}

TEST_F(TableNan, EveryCaseGrownToEveryKindOfSearch) {
    int grown[std::size(nangrowths)] = {};
    for (const nancase& c : nancases()) {
        for (size_t g = 0; g < std::size(nangrowths); ++g) {
            const nantable t = nangrown(c, nangrowths[g]);
            if (t.x.empty()) continue;
            ++grown[g];
            const auto nx = static_cast<int32_t>(t.x.size());
            const double v = std::bit_cast<double>(c.v);
            ASSERT_EQ(bits(reference_value(t.x.data(), t.y.data(), nx, 0, v)), c.want)
                << t.what << ": the oracle";
            clear_registry();
            ASSERT_EQ(register_column("t", t.x, t.y), 1);
            ASSERT_TRUE(shaped(tableregistry[0].search, nangrowths[g].shape))
                << t.what << ": search " << static_cast<int>(tableregistry[0].search);
            EXPECT_TRUE(evaluates(t, c.v, c.want));
            EXPECT_TRUE(evaluatescolumns(t, c.v, c.want));
        }
    }
    for (size_t g = 0; g < std::size(nangrowths); ++g)
        EXPECT_GE(grown[g], 25) << nangrowths[g].what;
}

TEST_F(TableNan, SeveralColumnsAndStridedRows) {
    // The case's ordinates as column 1 of 3, the others each with a NaN of
    // their own; rows 16 bytes apart in the abscissae and in the output,
    // which has all three columns, then only the first.
    const double other = std::bit_cast<double>(uint64_t{0x7FF8000000000999});
    for (const nancase& c : nancases()) {
        const auto nx = static_cast<int32_t>(c.x.size());
        if (nx < 2) continue;
        std::vector<double> second(c.y.size(), 1.5), third(c.y.size(), 2.5);
        second[0] = other, third.back() = other;
        clear_registry();
        ASSERT_EQ(register_columns("t", c.x, {c.y, second, third}), 1);
        const double v = std::bit_cast<double>(c.v);
        const double xs[4] = {v, 0, v, 0};
        const int32_t one = 1;
        for (const int32_t cols : {3, 1}) {
            double out[2 * 2 * 3] = {};
            tablecalc(vectorview{xs, {{2, 16}}}, outputview{out, {{2, 16}, {cols, 32}}}, nullptr,
                      &one);
            for (int row = 0; row < 2; ++row) {
                EXPECT_EQ(bits(out[2 * row]), c.want) << c.what << ", row " << row;
                if (cols == 1) continue;
                EXPECT_EQ(bits(out[2 * row + 4]),
                          bits(reference_value(c.x.data(), second.data(), nx, 0, v)))
                    << c.what << ", column 2";
                EXPECT_EQ(bits(out[2 * row + 8]),
                          bits(reference_value(c.x.data(), third.data(), nx, 0, v)))
                    << c.what << ", column 3";
            }
        }
    }
}

TEST_F(TableNan, OnlyTablesWhereTwoNaNsCanMeetAreChecked) {
    // Two NaNs can meet only on an interval whose difference of abscissae
    // or of ordinates is NaN: a NaN point or the same infinity twice. Such
    // a point anywhere in a long table (at the ends, and on both sides of
    // the blocks the copy checks), in either array or a later column, makes
    // the table checked; infinities that differ, and no NaN, do not.
    constexpr int32_t n = 10001; // blocks of 4096 and a tail beyond eights
    std::vector<double> x(n), y(n);
    for (int32_t k = 0; k < n; ++k)
        x[static_cast<size_t>(k)] = k, y[static_cast<size_t>(k)] = std::sin(k * 0.1);
    const double hole = std::bit_cast<double>(uint64_t{0x7FF8000000000005});
    const auto checked = [&](const std::vector<double>& a, const std::vector<double>& b) {
        clear_registry();
        EXPECT_EQ(register_columns("t", a, {y, b}), 1);
        return tableregistry[0].nanchecked;
    };
    EXPECT_EQ(checked(x, y), !hardwarenan) << "finite";
    std::vector<double> ends = x;
    ends.front() = -inf, ends.back() = inf;
    std::vector<double> signs = y;
    signs[0] = inf, signs[1] = -inf, signs[2] = inf;
    EXPECT_EQ(checked(ends, signs), !hardwarenan) << "infinities that differ";
    // An ordered table's interior can hold one infinity twice only where
    // it opens or closes.
    for (const int32_t run : {2, 3, 50}) {
        std::vector<double> a = x;
        std::fill(a.begin() + 1, a.begin() + 1 + run, -inf);
        EXPECT_TRUE(checked(a, y)) << "-inf " << run << " times after x(1)";
        a = x;
        std::fill(a.end() - 1 - run, a.end() - 1, inf);
        EXPECT_TRUE(checked(a, y)) << "+inf " << run << " times before x(n)";
    }
    std::vector<double> once = x;
    once[1] = -inf, once[n - 2] = inf;
    EXPECT_EQ(checked(once, y), !hardwarenan) << "infinite ends of the interior";
    for (const int32_t at : {0, 1, 2, 4094, 4095, 4096, 4097, 8192, n - 2, n - 1}) {
        const auto i = static_cast<size_t>(at);
        std::vector<double> a = x, b = y;
        a[i] = hole;
        EXPECT_TRUE(checked(a, y)) << "NaN abscissa " << at;
        b[i] = hole;
        EXPECT_TRUE(checked(x, b)) << "NaN ordinate " << at;
        if (at == 0) continue;
        a = ends, b = y;
        for (const double infinity : {-inf, inf}) {
            a[i - 1] = a[i] = infinity;
            EXPECT_TRUE(checked(a, y)) << "an infinite abscissa twice at " << at;
            b[i - 1] = b[i] = infinity;
            EXPECT_TRUE(checked(x, b)) << "an infinite ordinate twice at " << at;
        }
    }
}

} // namespace
} // namespace zantrixtest
