// NewTable and yTable through the symbols a host finds by name.
#include "harness.h"
#include "readonlypage.h"
#include "values.h"

#include <limits>

namespace zantrixtest {
namespace {

// The table runs through (0,0), (1,10) and (2,20), slope 10: 0.5 interpolates to 5, 3 extrapolates
// to 30 above the last point and -1 to -10 below the first.
TEST_F(Exports, RegistersAndEvaluatesWithExtrapolationAtBothEnds) {
    ASSERT_EQ(add("ab", {0, 1, 2}, {0, 10, 20}), 1);
    const std::pair<double, double> cases[] = {{0.5, 5}, {1, 10}, {2, 20}, {3, 30}, {-1, -10}};
    for (const auto& [v, expected] : cases)
        EXPECT_EQ(at(v, 1), expected) << "at " << v;
}

TEST_F(Exports, SameNameReplacesAndKeepsTheNumber) {
    ASSERT_EQ(add("ab", {0, 1, 2}, {0, 10, 20}), 1);
    // Surrounding blanks are ignored, so this replaces "ab" in slot 1, and the new line gives
    // (100+50)/2 = 75 at 0.5.
    EXPECT_EQ(add(" ab  ", {0, 1}, {100, 50}), 1);
    EXPECT_EQ(at(0.5, 1), 75);
    // Case counts, so "AB" is a new name and takes the next number.
    EXPECT_EQ(add("AB", {0, 1}, {0, 1}), 2);
}

TEST_F(Exports, FullRegistryRefusesNewNamesOnly) {
    for (int k = 1; k <= 30; ++k)
        ASSERT_EQ(add("n" + std::to_string(k), {0, 1}, {0, double(k)}), k);
    // With 30 tables registered, a new name is refused with 0 but an existing one may still be
    // replaced.
    EXPECT_EQ(add("n31", {0, 1}, {0, 1}), 0);
    EXPECT_EQ(add("n32", {0, 1}, {0, 1}), 0);
    // 0 and 31 lie outside the 1 to 30 range of numbers that can be handed out.
    EXPECT_EQ(at(1, 0), 0.0);
    EXPECT_EQ(at(1, 31), 0.0);
    EXPECT_EQ(add("n7", {0, 1}, {0, -7}), 7);
    EXPECT_EQ(at(1, 7), -7);
    EXPECT_EQ(at(1, 30), 30);
}

TEST_F(Exports, NumbersThatDenoteNoTableGiveZero) {
    const double v = 0.5;
    EXPECT_EQ(lib.ytable(&v, nullptr), 0.0) << "before any table";
    EXPECT_EQ(at(v, 1), 0.0) << "before any table";
    ASSERT_EQ(add("a", {0, 1}, {10, 20}), 1);
    ASSERT_EQ(add("b", {0, 1}, {30, 40}), 2);
    for (const int32_t n : {0, -1, 3, INT32_MIN, INT32_MAX}) {
        EXPECT_EQ(at(v, 1), 15); // a valid call first: nothing carries over
        // Comparing the bits requires +0.0, not -0.0.
        EXPECT_EQ(bits(at(v, n)), 0u) << "number " << n;
    }
    EXPECT_EQ(bits(lib.ytable(&v, nullptr)), 0u);
    EXPECT_EQ(at(v, 2), 35);
}

TEST_F(Exports, TablesOfFewerThanTwoPoints) {
    const double dummy = 42;
    for (const int32_t n : {0, -3}) {
        // A count of 0 or less still registers the name, so the second pass replaces "empty" and
        // keeps number 1.
        const int32_t number = lib.newtable(&dummy, &dummy, &n, "empty", 5);
        EXPECT_EQ(number, 1);
        EXPECT_EQ(bits(at(7, number)), 0u) << "no points evaluate to +0.0";
    }
    ASSERT_EQ(add("one", {3}, {-2.5}), 2);
    // A single point gives its ordinate everywhere, NaN included.
    EXPECT_EQ(at(-100, 2), -2.5);
    EXPECT_EQ(at(nan, 2), -2.5);
}

TEST_F(Exports, ArgumentsAreCopiedAndOnlyRead) {
    std::vector<double> x{0, 1};
    std::vector<double> y{0, 8};
    ASSERT_EQ(add("copy", x, y), 1);
    x[1] = 100;
    y[1] = -1;
    EXPECT_EQ(at(0.5, 1), 4) << "the host's arrays are not referenced after NewTable";

    // Every argument in a read-only page: a write through any would fault.
    readonlypage page;
    void* mem = page.data();
    ASSERT_NE(mem, nullptr);
    auto* d = static_cast<double*>(mem);
    d[0] = 0, d[1] = 2, d[2] = 1, d[3] = 3, d[4] = 0.5;
    // The layout is abscissae d[0..1], ordinates d[2..3], argument d[4], count n[0], table number
    // n[1], then a name of two bytes with no terminator.
    auto* n = reinterpret_cast<int32_t*>(d + 5);
    n[0] = 2;
    n[1] = 1;
    char* name = reinterpret_cast<char*>(n + 2);
    std::memcpy(name, "ro", 2);
    ASSERT_TRUE(page.protect());
    EXPECT_EQ(lib.newtable(d, d + 2, n, name, 2), 2);
    // Number 1 is "copy", so 4 shows that registering "ro" left it unchanged.
    EXPECT_EQ(lib.ytable(d + 4, n + 1), 4);
}

TEST_F(Exports, EachCallReturnsItsOwnTablesValue) {
    ASSERT_EQ(add("one", {0, 1}, {0, 1}), 1);
    ASSERT_EQ(add("two", {0, 1}, {0, 2}), 2);
    EXPECT_EQ(at(0.25, 1), 0.25);
    EXPECT_EQ(at(0.25, 2), 0.5);
    // Repeating table 1 after table 2 shows that a result does not carry over to the next call.
    EXPECT_EQ(at(0.25, 1), 0.25);
}

TEST_F(Exports, ResultsAreBitExact) {
    ASSERT_EQ(add("t", {0, 1}, {0.7, 0.1}), 1);
    // At v = 1 the stored ordinate 0.1 does not come back; the interpolated value's exact bits are
    // pinned instead.
    EXPECT_EQ(bits(at(1, 1)), bits(0.09999999999999998));
    EXPECT_EQ(bits(at(0.5, 1)), bits(0.39999999999999997));
    // NaN in gives NaN out.
    EXPECT_NE(at(nan, 1), at(nan, 1));
}

} // namespace
} // namespace zantrixtest
