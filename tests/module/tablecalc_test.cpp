// Evaluation: table selection, the interval rule, the exact arithmetic,
// the output's shape and strides.
#include "fixture.h"
#include "values.h"

#include <cmath>
#include <limits>

namespace zantrixtest {
namespace {

// Cells still holding this pattern afterwards were never written by tablecalc; they are compared
// by bits, because a NaN never compares equal to itself.
constexpr uint64_t sentinel = 0x7FF4DEADBEEF0001; // a NaN nothing computes

// Evaluates table `number` (or `rec`) at abscissae into a rows-by-cols
// output prefilled with the sentinel.
std::vector<double> evaluate(const std::vector<double>& v, int32_t cols, const tablerecord* rec,
                             const int32_t* number) {
    // The row count comes from the abscissae. A negative column count is clamped to 0, so the
    // buffer is empty instead of a wrapped, enormous size.
    const auto rows = static_cast<int32_t>(v.size());
    std::vector<double> out(static_cast<size_t>(rows) * (cols > 0 ? cols : 0), frombits(sentinel));
    // A column stride of rows * 8 makes the output column-major: column j + 1 starts at out[j *
    // rows].
    tablecalc(vectorview{v.data(), {{rows, 8}}},
              outputview{out.data(), {{rows, 8}, {cols, rows * 8}}}, rec, number);
    return out;
}

using TableCalc = RegistryTest;

// Column 2 takes the slope of the nearest interval at each end. Below 1 the slope is -1, so 0
// gives 1. Above 4 the slope is (5 - -1) / 2 = 3, so 5 gives 5 + 3 = 8.
TEST_F(TableCalc, WorkedExampleInterpolatesAndExtrapolatesBothEnds) {
    ASSERT_EQ(register_columns("w", {1, 2, 4}, {{10, 20, 40}, {0, -1, 5}}), 1);
    const std::vector<double> v{0, 1, 1.5, 2, 3, 4, 5};
    const int32_t one = 1;
    const auto out = evaluate(v, 3, nullptr, &one);
    const double col1[] = {0, 10, 15, 20, 30, 40, 50};
    const double col2[] = {1, 0, -0.5, -1, 2, 5, 8};
    for (size_t k = 0; k < v.size(); ++k) {
        EXPECT_EQ(out[k], col1[k]) << "v = " << v[k];
        EXPECT_EQ(out[7 + k], col2[k]) << "v = " << v[k];
        // The table has two columns, so column 3 of a three-column output is left untouched.
        EXPECT_EQ(bits(out[14 + k]), sentinel) << "column 3 is beyond the table";
    }
    // One output column: only column 1 is computed.
    const auto narrow = evaluate(v, 1, nullptr, &one);
    // With one output column only column 1 is computed; the sentinel fill is never exposed.
    EXPECT_EQ(narrow, std::vector<double>(col1, col1 + 7));
}

TEST_F(TableCalc, NumbersThatDenoteNoTableZeroFillTheWholeOutput) {
    ASSERT_EQ(register_column("a", {0, 1}, {1, 2}), 1);
    ASSERT_EQ(register_column("b", {0, 1}, {1, 2}), 2);
    // Only 1 and 2 are registered, so each of these numbers, including the extremes, names no
    // table.
    const int32_t numbers[] = {3, 0, -1, INT32_MIN, INT32_MAX};
    for (const int32_t n : numbers) {
        // Even the NaN abscissa yields +0.0 here: the zero fill ignores the input values.
        for (const double d : evaluate({0.5, 7, nan}, 4, nullptr, &n))
            EXPECT_EQ(bits(d), 0u) << "number " << n;
    }
    // A null number pointer is treated like an unknown number.
    for (const double d : evaluate({0.5, 7}, 4, nullptr, nullptr))
        EXPECT_EQ(bits(d), 0u) << "no number";
}

TEST_F(TableCalc, EmptyOutputsAreNotWritten) {
    ASSERT_EQ(register_column("a", {0, 1}, {1, 2}), 1);
    const double v = 0.5;
    double cell = frombits(sentinel);
    for (const int32_t n : {1, 9}) {
        // Each shape has a zero or negative extent. Nothing is written, neither for table 1 nor
        // for the unknown number 9 that would otherwise zero-fill.
        const std::pair<int32_t, int32_t> shapes[] = {{0, 1}, {1, 0}, {-2, 1}, {1, -3}};
        for (const auto& [rows, cols] : shapes) {
            tablecalc(vectorview{&v, {{1, 8}}}, outputview{&cell, {{rows, 8}, {cols, 8}}}, nullptr,
                      &n);
            EXPECT_EQ(bits(cell), sentinel) << "number " << n << ", " << rows << " x " << cols;
        }
    }
}

TEST_F(TableCalc, AGivenRecordWinsAndTheNumberIsNotRead) {
    ASSERT_EQ(register_column("a", {0, 1}, {100, 200}), 1);
    tablerecord rec{};
    const std::vector<double> x{0, 1};
    const std::vector<double> y{0, 10};
    tablecreate(rec, vectorview{x.data(), {{2, 8}}}, matrixview{y.data(), {{2, 8}, {1, 16}}},
                nullptr, 0);
    // An unreadable number reference: reading it would fault.
    const auto* bad = reinterpret_cast<const int32_t*>(uintptr_t{8});
    // The record maps 0..1 to 0..10, so 0.5 gives 5. Table 1 would give 150.
    EXPECT_EQ(evaluate({0.5}, 1, &rec, bad)[0], 5);
    const int32_t ninetynine = 99;
    EXPECT_EQ(evaluate({0.5}, 1, &rec, &ninetynine)[0], 5);
    tabledelete(rec);
}

// Single-column tables at chosen abscissae, against exact expectations.
TEST_F(TableCalc, IntervalRuleAndArithmetic) {
    struct row {
        const char* what;
        std::vector<double> x;
        std::vector<std::vector<double>> y;
        double v;
        std::vector<double> expected;
    };
    // Duplicate or non-ascending abscissae produce zero-width intervals. The expected infinities
    // and invalid values follow from dividing by those widths exactly as the module does.
    const row cases[] = {
        {"two points, beyond", {1, 2}, {{10, 20}}, 3, {30}},
        {"two points, before", {1, 2}, {{10, 20}}, -1, {-10}},
        {"two points, NaN", {1, 2}, {{10, 20}}, nan, {nan}},
        {"worked, +inf", {1, 2, 4}, {{10, 20, 40}, {0, -1, 5}}, inf, {inf, inf}},
        {"worked, -inf", {1, 2, 4}, {{10, 20, 40}, {0, -1, 5}}, -inf, {-inf, inf}},
        {"duplicate first pair, below", {1, 1, 3}, {{5, 7, 9}, {5, 5, 1}}, 0, {-inf, invalid}},
        {"duplicate first pair, on", {1, 1, 3}, {{5, 7, 9}, {5, 5, 1}}, 1, {7, 5}},
        {"duplicate first pair, inside", {1, 1, 3}, {{5, 7, 9}, {5, 5, 1}}, 1.5, {7.5, 4}},
        {"duplicate last pair, on", {1, 3, 3}, {{5, 7, 9}, {5, 2, 2}}, 3, {invalid, invalid}},
        {"duplicate last pair, beyond", {1, 3, 3}, {{5, 7, 9}, {5, 2, 2}}, 4, {inf, invalid}},
        {"duplicate inner pair, on", {1, 2, 2, 3}, {{1, 5, 7, 9}}, 2, {7}},
        {"duplicate inner pair, before", {1, 2, 2, 3}, {{1, 5, 7, 9}}, 1.5, {3}},
        {"duplicate inner pair, after", {1, 2, 2, 3}, {{1, 5, 7, 9}}, 2.5, {8}},
        {"not ascending, first interval", {0, 10, 5}, {{0, 100, 50}}, 7, {70}},
        {"not ascending, on x(3)", {0, 10, 5}, {{0, 100, 50}}, 5, {50}},
        {"not ascending, last interval", {0, 10, 5}, {{0, 100, 50}}, 12, {120}},
        {"not ascending, on x(2)", {0, 10, 5}, {{0, 100, 50}}, 10, {100}},
        {"t = 1 at the last point", {0, 1}, {{0.7, 0.1}}, 1, {0.09999999999999998}},
        {"t = 0.5", {0, 1}, {{0.7, 0.1}}, 0.5, {0.39999999999999997}},
        {"t = 0", {0, 1}, {{0.7, 0.1}}, 0, {0.7}},
        {"NaN abscissa is passed over", {0, nan, 2, 3}, {{0, 1, 2, 3}}, 2.5, {2.5}},
        {"NaN abscissa bounds the interval", {0, 1, nan, 3}, {{0, 1, 2, 3}}, 1.5, {nan}},
        {"NaN ordinate in its own column", {0, 1}, {{0, nan}, {0, 1}}, 0.5, {nan, 0.5}},
        {"one point: its ordinate", {4}, {{7}, {-2}}, 100, {7, -2}},
        {"no point: zero", {}, {{}, {}}, 1, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clearing before each case lets every table register as number 1, whatever the earlier
        // cases left.
        clear_registry();
        ASSERT_EQ(register_columns("t", c.x, c.y), 1);
        const int32_t one = 1;
        const auto out =
            evaluate({c.v}, static_cast<int32_t>(c.expected.size()) + 1, nullptr, &one);
        for (size_t j = 0; j < c.expected.size(); ++j)
            EXPECT_TRUE(same_bits(out[j], c.expected[j]))
                << "column " << j + 1 << ": got " << out[j] << ", expected " << c.expected[j];
        EXPECT_EQ(bits(out.back()), sentinel);
    }
}

TEST_F(TableCalc, NoPointsWritesPositiveZero) {
    ASSERT_EQ(register_columns("t", {}, {{}}), 1);
    const int32_t one = 1;
    // The result must be +0.0 (all bits zero), not -0.0, even for a negative abscissa.
    EXPECT_EQ(bits(evaluate({-3}, 1, nullptr, &one)[0]), 0u);
}

TEST_F(TableCalc, AbscissaAndOutputStridesOfEitherSign) {
    ASSERT_EQ(register_columns("t", {0, 10}, {{0, 100}, {0, -100}}), 1);
    const int32_t one = 1;
    // Abscissae: every other double, 4 rows; the fifth value is never read.
    const double v[] = {1, nan, 2, nan, 3, nan, 4, nan, 5};
    // Output written bottom-up with its columns swapped: row stride -8 from
    // the last row of column 2, column stride -32 (one column of 4 back).
    double out[8];
    for (double& d : out)
        d = frombits(sentinel);
    // The abscissa extent of 99 is ignored: rows come from the output's extent of 4. Column 1
    // (10x) lands at out[7], out[6], out[5], out[4] as 10 to 40. Column 2 (-10x) lands 32 bytes
    // back, at out[3] down to out[0].
    tablecalc(vectorview{v, {{99, 16}}}, outputview{&out[7], {{4, -8}, {2, -32}}}, nullptr, &one);
    const double expected[8] = {-40, -30, -20, -10, 40, 30, 20, 10};
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(out[k], expected[k]) << k;
}

} // namespace
} // namespace zantrixtest
