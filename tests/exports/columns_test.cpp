// NewTableColumns and yTableColumns as hosts call them: the worked example,
// the rules for the output's shape and for numbers that denote no table,
// tables replaced under their name with other column counts, tables of no
// columns and of fewer than two points, and every column against a
// one-column table of its own through yTableArray and yTable, bit for bit:
// tables of every kind of search, abscissae in every order, under every
// floating-point mode at registration and at evaluation, apart and in place.
#include "fpu.h"
#include "harness.h"
#include "readonlypage.h"
#include "values.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

namespace zantrixtest {
namespace {

constexpr uint64_t sentinel = 0x7FF4DEADBEEF0001; // a NaN no evaluation produces

class Columns : public Exports {
  protected:
    void SetUp() override {
        Exports::SetUp();
        ASSERT_NE(lib.newtablecolumns, nullptr) << "NewTableColumns is not exported";
        ASSERT_NE(lib.ytablecolumns, nullptr) << "yTableColumns is not exported";
    }

    // A table of x.size() points and the given columns, passed column after
    // column as hosts pass them.
    int32_t addcolumns(const std::string& name, const std::vector<double>& x,
                       const std::vector<std::vector<double>>& columns) {
        std::vector<double> y;
        for (const auto& c : columns)
            y.insert(y.end(), c.begin(), c.end());
        const auto n = static_cast<int32_t>(x.size());
        const auto m = static_cast<int32_t>(columns.size());
        return lib.newtablecolumns(x.data(), y.data(), &n, &m, name.data(),
                                   static_cast<int32_t>(name.size()));
    }

    int32_t columns(const double* x, const int32_t* number, int32_t count, int32_t cols,
                    double* y) {
        return lib.ytablecolumns(x, number, &count, &cols, y);
    }

    // yTableColumns of table `many` at v into `outcols` columns, apart and
    // in place, against yTableArray and yTable on the one-column tables
    // `alone`: the count returned, every column of the table bit for bit,
    // the output's further columns and the abscissae untouched.
    ::testing::AssertionResult agrees(const std::vector<double>& v, int32_t many,
                                      const std::vector<int32_t>& alone, int32_t outcols) {
        const auto count = static_cast<int32_t>(v.size());
        const size_t rows = v.size();
        const size_t written = std::min(alone.size(), static_cast<size_t>(outcols));
        std::vector<double> x = v;
        std::vector<double> apart(rows * static_cast<size_t>(outcols), frombits(sentinel));
        std::vector<double> inplace = apart;
        std::copy(v.begin(), v.end(), inplace.begin());
        if (columns(x.data(), &many, count, outcols, apart.data()) != count ||
            columns(inplace.data(), &many, count, outcols, inplace.data()) != count)
            return ::testing::AssertionFailure() << "the count returned";
        std::vector<double> one(rows);
        for (size_t j = 0; j < written; ++j) {
            if (lib.ytablearray(v.data(), &alone[j], &count, one.data()) != count)
                return ::testing::AssertionFailure() << "yTableArray's count";
            for (size_t k = 0; k < rows; ++k) {
                const uint64_t single = bits(at(v[k], alone[j]));
                const uint64_t got[2] = {bits(apart[j * rows + k]), bits(inplace[j * rows + k])};
                if (got[0] == bits(one[k]) && got[1] == bits(one[k]) && got[0] == single) continue;
                return ::testing::AssertionFailure()
                       << "column " << j + 1 << ", row " << k << ", x " << v[k] << " (bits "
                       << std::hex << bits(v[k]) << "): " << got[0] << " (in place " << got[1]
                       << "), yTableArray " << bits(one[k]) << ", yTable " << single << std::dec;
            }
        }
        for (size_t k = written * rows; k < apart.size(); ++k)
            if (bits(apart[k]) != sentinel || (k >= rows && bits(inplace[k]) != sentinel))
                return ::testing::AssertionFailure() << "a column beyond the table's was written";
        if (written == 0 && !std::equal(v.begin(), v.end(), inplace.begin(),
                                        [](double a, double b) { return bits(a) == bits(b); }))
            return ::testing::AssertionFailure() << "the abscissae were written";
        for (size_t k = 0; k < rows; ++k)
            if (bits(x[k]) != bits(v[k]))
                return ::testing::AssertionFailure() << "the abscissae were written";
        return ::testing::AssertionSuccess();
    }
};

TEST_F(Columns, WorkedExampleFillsTheTablesColumnsAndLeavesTheThird) {
    ASSERT_EQ(addcolumns("worked", {1, 2, 4}, {{10, 20, 40}, {0, -1, 5}}), 1);
    const std::vector<double> v{0, 1, 1.5, 2, 3, 4, 5};
    std::vector<double> y(3 * v.size(), frombits(sentinel));
    const int32_t one = 1;
    ASSERT_EQ(columns(v.data(), &one, 7, 3, y.data()), 7);
    const double col1[] = {0, 10, 15, 20, 30, 40, 50};
    const double col2[] = {1, 0, -0.5, -1, 2, 5, 8};
    for (size_t k = 0; k < v.size(); ++k) {
        EXPECT_EQ(bits(y[k]), bits(col1[k])) << "column 1 at " << v[k];
        EXPECT_EQ(bits(y[7 + k]), bits(col2[k])) << "column 2 at " << v[k];
        EXPECT_EQ(bits(y[14 + k]), sentinel) << "column 3 is beyond the table, at " << v[k];
        // yTable and yTableArray give column 1.
        EXPECT_EQ(bits(at(v[k], 1)), bits(col1[k])) << "yTable at " << v[k];
    }
    std::vector<double> array(v.size());
    const int32_t count = 7;
    ASSERT_EQ(lib.ytablearray(v.data(), &one, &count, array.data()), 7);
    EXPECT_EQ(array, std::vector<double>(col1, col1 + 7));
}

TEST_F(Columns, OutputShapesAndNumbersThatDenoteNoTable) {
    // 1: two columns; 2: one column; 3: no column.
    const std::vector<double> x{0, 1, 2};
    ASSERT_EQ(addcolumns("two", x, {{0, 10, 20}, {5, 4, 3}}), 1);
    ASSERT_EQ(addcolumns("one", x, {{7, 8, 9}}), 2);
    ASSERT_EQ(addcolumns("none", x, {}), 3);
    const std::vector<double> v{0.5, 3, -1};
    const std::vector<double> values[] = {{5, 30, -10}, {4.5, 2, 6}}; // table 1 at v
    const std::vector<double> single = {7.5, 10, 6};                  // table 2 at v

    constexpr int32_t null = INT32_MIN + 1; // stands for the null reference
    struct row {
        const char* what;
        int32_t number, count, cols, returns;
        const char* each; // per output column: the table's value, untouched, +0.0
    };
    const row cases[] = {
        {"two of two columns", 1, 3, 2, 3, "vv"},
        {"more columns than the table's", 1, 3, 4, 3, "vvuu"},
        {"fewer columns than the table's", 1, 3, 1, 3, "v"},
        {"a table of one column", 2, 3, 3, 3, "vuu"},
        {"a table of no columns", 3, 3, 2, 3, "uu"},
        {"number 0", 0, 3, 4, 0, "zzzz"},
        {"number -1", -1, 3, 2, 0, "zz"},
        {"number 4, beyond the tables", 4, 3, 3, 0, "zzz"},
        {"number 31", 31, 1, 5, 0, "zzzzz"},
        {"number INT32_MIN", INT32_MIN, 3, 1, 0, "z"},
        {"number INT32_MAX", INT32_MAX, 3, 2, 0, "zz"},
        {"the null number", null, 3, 3, 0, "zzz"},
        {"count 0", 1, 0, 2, 0, ""},
        {"count -1, no table", 9, -1, 2, 0, ""},
        {"count INT32_MIN", 1, INT32_MIN, 2, 0, ""},
        {"columns 0", 1, 3, 0, 0, ""},
        {"columns -5, no table", 0, 3, -5, 0, ""},
        {"columns INT32_MIN", 1, 3, INT32_MIN, 0, ""},
    };
    for (const row& c : cases) {
        // Room for the output as its arguments describe it, and a guard
        // after it; nothing at all is written when either is 0 or less.
        const size_t rows = c.count > 0 ? static_cast<size_t>(c.count) : 0;
        const size_t cols = c.cols > 0 ? static_cast<size_t>(c.cols) : 0;
        std::vector<double> y(rows * cols + 8, frombits(sentinel));
        const int32_t* number = c.number == null ? nullptr : &c.number;
        EXPECT_EQ(columns(v.data(), number, c.count, c.cols, y.data()), c.returns) << c.what;
        for (size_t j = 0; c.each[j] != '\0'; ++j)
            for (size_t k = 0; k < rows; ++k) {
                const uint64_t want = c.each[j] == 'z'   ? 0
                                      : c.each[j] == 'u' ? sentinel
                                      : c.number == 1    ? bits(values[j][k])
                                                         : bits(single[k]);
                EXPECT_EQ(bits(y[j * rows + k]), want)
                    << c.what << ": column " << j + 1 << ", row " << k;
            }
        for (size_t k = rows * cols; k < y.size(); ++k)
            ASSERT_EQ(bits(y[k]), sentinel) << c.what << ": written beyond the output";
    }
}

TEST_F(Columns, AReplacementByNameTakesAnotherColumnCountUnderTheSameNumber) {
    const int32_t one = 1, two = 2;
    ASSERT_EQ(addcolumns("t", {0, 1}, {{0, 1}, {0, 2}, {0, 3}}), 1);
    ASSERT_EQ(add("other", {0, 1}, {5, 6}), 2);
    const double v = 0.5;
    double y[4];
    const auto fresh = [&y] { std::fill(std::begin(y), std::end(y), frombits(sentinel)); };
    fresh();
    ASSERT_EQ(columns(&v, &one, 1, 4, y), 1);
    EXPECT_EQ(y[0], 0.5);
    EXPECT_EQ(y[1], 1);
    EXPECT_EQ(y[2], 1.5);
    EXPECT_EQ(bits(y[3]), sentinel);

    // One column, three points, under the same name with blanks before it.
    ASSERT_EQ(addcolumns("  t", {0, 1, 2}, {{10, 20, 40}}), 1);
    fresh();
    ASSERT_EQ(columns(&v, &one, 1, 4, y), 1);
    EXPECT_EQ(y[0], 15);
    EXPECT_EQ(bits(y[1]), sentinel) << "the table has one column now";

    // NewTable on the name, then five columns again.
    ASSERT_EQ(add("t", {0, 4}, {0, 8}), 1);
    EXPECT_EQ(at(v, 1), 1);
    ASSERT_EQ(addcolumns("t", {0, 1}, {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}}), 1);
    fresh();
    ASSERT_EQ(columns(&v, &one, 1, 4, y), 1);
    EXPECT_EQ((std::vector<double>(y, y + 4)), (std::vector<double>{1, 2, 3, 4}));
    EXPECT_EQ(at(v, 1), 1) << "yTable gives column 1";

    // No columns: nothing to write, yTable's 0.0, yTableArray's +0.0.
    ASSERT_EQ(addcolumns("t", {0, 1}, {}), 1);
    fresh();
    ASSERT_EQ(columns(&v, &one, 1, 4, y), 1);
    EXPECT_EQ(bits(y[0]), sentinel);
    EXPECT_EQ(bits(at(v, 1)), 0u);
    const int32_t count = 1;
    EXPECT_EQ(lib.ytablearray(&v, &one, &count, y), 1);
    EXPECT_EQ(bits(y[0]), 0u);

    EXPECT_EQ(at(v, two), 5.5) << "the other table is untouched";
}

TEST_F(Columns, RegistrationsReadOnlyWhatTheirCountsDescribe) {
    // Null arrays stand for what must not be read: a table of no columns
    // reads no ordinate, one of no points neither abscissa nor ordinate.
    const std::vector<double> x{0, 1, 2};
    const int32_t three = 3;
    int32_t number = 0;
    for (const int32_t none : {0, -3, INT32_MIN}) {
        number = lib.newtablecolumns(x.data(), nullptr, &three, &none, "bare", 4);
        ASSERT_EQ(number, 1) << "columns " << none;
        EXPECT_EQ(bits(at(1.5, number)), 0u) << "columns " << none;
    }
    const int32_t four = 4;
    for (const int32_t n : {0, -1, INT32_MIN}) {
        ASSERT_EQ(lib.newtablecolumns(nullptr, nullptr, &n, &four, "empty", 5), 2) << "n " << n;
        const double v[2] = {3, nan};
        double y[8];
        std::fill(std::begin(y), std::end(y), frombits(sentinel));
        const int32_t two = 2;
        ASSERT_EQ(columns(v, &two, 2, 4, y), 2);
        for (const double d : y)
            EXPECT_EQ(bits(d), 0u) << "a table of no points gives +0.0 in each column";
    }
    // One point: each column its ordinate everywhere, a signalling NaN
    // made quiet as yTable makes it.
    const double signalling = frombits(0x7FF0000000000123);
    ASSERT_EQ(addcolumns("lone", {1}, {{-2.5}, {signalling}, {inf}}), 3);
    const double v[3] = {-100, 1, nan};
    double y[9];
    const int32_t lone = 3;
    ASSERT_EQ(columns(v, &lone, 3, 3, y), 3);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(y[k], -2.5);
        EXPECT_EQ(bits(y[3 + k]), 0x7FF8000000000123u);
        EXPECT_EQ(y[6 + k], inf);
    }
    EXPECT_EQ(bits(at(0, lone)), bits(-2.5));
}

TEST_F(Columns, ArgumentsOnlyReadAndArraysUnaligned) {
    // Every argument of both calls in a read-only page, the output apart.
    readonlypage page;
    auto* d = static_cast<double*>(page.data());
    ASSERT_NE(d, nullptr);
    const double x[4] = {0, 1, 2, 3};
    const double y[8] = {0, 10, 20, 30, 3, 2, 1, 0};
    std::copy(x, x + 4, d);
    std::copy(y, y + 8, d + 4);
    const double v[5] = {0.5, 2.5, -1, 4, 1};
    std::copy(v, v + 5, d + 12);
    auto* ints = reinterpret_cast<int32_t*>(d + 17);
    ints[0] = 4; // points
    ints[1] = 2; // columns
    ints[2] = 1; // the number
    ints[3] = 5; // abscissae
    char* name = reinterpret_cast<char*>(ints + 4);
    std::memcpy(name, "ro", 2);
    ASSERT_TRUE(page.protect());
    ASSERT_EQ(lib.newtablecolumns(d, d + 4, ints, ints + 1, name, 2), 1);
    const double want[10] = {5, 25, -10, 40, 10, 2.5, 0.5, 4, -1, 2};

    // The results 4 bytes off an 8-byte boundary, then over unaligned
    // abscissae in place.
    std::vector<unsigned char> bytes(8 * 10 + 16);
    unsigned char* out = bytes.data() + 4 + (8 - reinterpret_cast<uintptr_t>(bytes.data()) % 8);
    ASSERT_EQ(
        lib.ytablecolumns(d + 12, ints + 2, ints + 3, ints + 1, reinterpret_cast<double*>(out)), 5);
    for (int k = 0; k < 10; ++k) {
        double got;
        std::memcpy(&got, out + 8 * k, 8);
        EXPECT_EQ(got, want[k]) << "element " << k;
    }
    std::memcpy(out, v, sizeof v);
    ASSERT_EQ(
        columns(reinterpret_cast<double*>(out), ints + 2, 5, 2, reinterpret_cast<double*>(out)), 5);
    for (int k = 0; k < 10; ++k) {
        double got;
        std::memcpy(&got, out + 8 * k, 8);
        EXPECT_EQ(got, want[k]) << "element " << k << ", in place";
    }
}

// Tables for the comparison with one-column tables: every kind of search
// (counted, guided in the record and in a block of its own, bisection, one
// interval, the scan) and fewer than two points.
struct shape {
    std::string what;
    std::vector<double> x;
};

std::vector<shape> shapes() {
    std::mt19937_64 rng(2828);
    std::vector<shape> s;
    for (const int n : {0, 1, 2, 3, 4, 5, 9, 18, 19, 40, 300, 2500, 5000})
        s.push_back({"rising", rising(n, rng)});
    s.push_back({"two points, falling", {1, -1}});
    auto falling = rising(300, rng);
    std::reverse(falling.begin(), falling.end());
    s.push_back({"falling", falling});
    auto shuffled = rising(200, rng);
    std::shuffle(shuffled.begin(), shuffled.end(), rng);
    s.push_back({"random order", shuffled});
    auto swapped = rising(18, rng);
    std::swap(swapped[5], swapped[9]);
    s.push_back({"counted, one pair swapped", swapped});
    auto holed = rising(50, rng);
    holed[25] = nan;
    s.push_back({"NaN inside", holed});
    auto ends = rising(150, rng);
    ends.front() = -inf, ends.back() = inf; // the guide refuses: bisection
    s.push_back({"infinite ends", ends});
    auto dup = rising(200, rng);
    for (size_t i = 10; i < 190; i += 7)
        dup[i + 1] = dup[i];
    s.push_back({"duplicates", dup});
    return s;
}

// Ordinates: mostly finite, now and then a special value (NaN with a
// payload of its own, infinities, zeros of both signs, denormals).
double ordinate(std::mt19937_64& rng) {
    static const double specials[] = {frombits(0x7FF80000000C0105),
                                      frombits(0xFFF800000000D00D),
                                      inf,
                                      -inf,
                                      -0.0,
                                      0.0,
                                      1e-310,
                                      1e300};
    if (std::uniform_int_distribution<int>(0, 29)(rng) == 0)
        return specials[std::uniform_int_distribution<size_t>(0, std::size(specials) - 1)(rng)];
    return std::uniform_real_distribution<double>(-100, 100)(rng);
}

struct abscissae {
    const char* what;
    std::vector<double> v;
};

// Abscissae over and beyond a table in the orders hosts send them, of
// lengths around the block sizes.
std::vector<abscissae> orders(const std::vector<double>& x, std::mt19937_64& rng) {
    std::vector<double> finite;
    for (const double a : x)
        if (std::isfinite(a)) finite.push_back(a);
    std::sort(finite.begin(), finite.end());
    const double lo = finite.empty() ? -1 : finite.front() - 3;
    const double hi = finite.empty() ? 1 : finite.back() + 3;
    std::uniform_real_distribution<double> over(lo, hi);
    const int lengths[] = {1, 2, 15, 17, 63, 64, 65, 130, 1000};
    const auto draw = [&] {
        std::vector<double> v(static_cast<size_t>(lengths[rng() % std::size(lengths)]));
        for (double& d : v)
            d = over(rng);
        return v;
    };
    abscissae random{"random", draw()};
    abscissae up{"ascending", draw()};
    std::sort(up.v.begin(), up.v.end());
    abscissae down{"descending", draw()};
    std::sort(down.v.rbegin(), down.v.rend());
    abscissae dense{"ascending, dense", {}};
    for (int k = 0; k < 400; ++k)
        dense.v.push_back(lo + (hi - lo) * k / 400);
    abscissae runs{"runs up and down", {}};
    for (int run = 1; runs.v.size() < 600; run = run % 37 + 3) {
        std::vector<double> part(static_cast<size_t>(run));
        for (double& d : part)
            d = over(rng);
        std::sort(part.begin(), part.end());
        if (run % 2 == 0) std::reverse(part.begin(), part.end());
        runs.v.insert(runs.v.end(), part.begin(), part.end());
    }
    // The knots and their neighbours in ascending order, with special
    // values among them.
    abscissae knots{"knots and special values", {}};
    for (size_t i = 0; i < x.size() && knots.v.size() < 900; i += x.size() / 300 + 1)
        for (const double d : {std::nextafter(x[i], -inf), x[i], std::nextafter(x[i], inf)})
            knots.v.push_back(d);
    std::sort(knots.v.begin(), knots.v.end(), [](double a, double b) { return a < b; });
    const double specials[] = {nan, frombits(0xFFF80000000BEEF1), -inf, inf, -0.0, 0.0, 1e-310};
    for (size_t k = 0; k < std::size(specials); ++k)
        knots.v.insert(knots.v.begin() + static_cast<ptrdiff_t>(k * knots.v.size() / 7),
                       specials[k]);
    return {random, up, down, dense, runs, knots};
}

// Every column of a table evaluated in one call against a one-column table
// of its own: yTableArray on it and yTable on each abscissa, bit for bit,
// NaN payloads included (the ordinates' NaNs and the abscissae's differ in
// payload, so two meeting in one operation tell whose comes out). The modes
// at registration and at evaluation, the table's column count and the
// output's are drawn for each case.
TEST_F(Columns, EachColumnIsItsOwnOneColumnTableBitForBit) {
    std::mt19937_64 rng(4242);
    const int column_counts[] = {2, 3, 8, 9, 1};
    int which = 0;
    const std::vector<shape> all = shapes();
    for (int round = 0; round < 3; ++round)
        for (const shape& s : all) {
            const auto nx = static_cast<int32_t>(s.x.size());
            const int32_t ny = column_counts[which++ % std::size(column_counts)];
            std::vector<std::vector<double>> cols(static_cast<size_t>(ny));
            for (auto& c : cols)
                for (int32_t i = 0; i < nx; ++i)
                    c.push_back(ordinate(rng));
            const int registered = static_cast<int>(rng() % mxcsr_modes);
            int32_t many = 0;
            std::vector<int32_t> alone;
            {
                const undermode during(registered);
                many = addcolumns("many", s.x, cols);
                for (int32_t j = 0; j < ny; ++j)
                    alone.push_back(add("column " + std::to_string(j), s.x, cols[j]));
            }
            ASSERT_EQ(many, 1);
            for (const abscissae& a : orders(s.x, rng)) {
                const int evaluated = static_cast<int>(rng() % mxcsr_modes);
                const int32_t outcols = std::max(1, ny + static_cast<int32_t>(rng() % 4) - 1);
                const undermode during(evaluated);
                const auto r = agrees(a.v, many, alone, outcols);
                if (r) continue;
                const undermode nearest(0);
                FAIL() << s.what << " (nx " << nx << ", " << ny << " columns), " << a.what << " ("
                       << a.v.size() << "), into " << outcols << " columns, registered under "
                       << mxcsr_mode_name(registered) << ", evaluated under "
                       << mxcsr_mode_name(evaluated) << ": " << r.message();
            }
        }
}

} // namespace
} // namespace zantrixtest
