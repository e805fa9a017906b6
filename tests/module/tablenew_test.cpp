// The registry: numbering in order of first registration, name
// normalisation, replacement in place (a large table's blocks taken
// again), and the full registry.
#include "fixture.h"

#include <set>

namespace zantrixtest {
namespace {

using TableNew = RegistryTest;

TEST_F(TableNew, NewNamesTakeTheNextSlotAndTheThirtyFirstGetsZero) {
    for (int k = 1; k <= 30; ++k)
        ASSERT_EQ(register_column("t" + std::to_string(k), {0, 1}, {0, double(k)}), k);
    const int64_t held = storage_inuse();

    EXPECT_EQ(register_column("one too many", {0, 1}, {5, 5}), 0);
    EXPECT_EQ(tablecount.load(), 30);
    EXPECT_EQ(storage_inuse(), held);
    for (int k = 1; k <= 30; ++k) {
        EXPECT_EQ(stored_name(k), padded("t" + std::to_string(k)));
        EXPECT_EQ(tableregistry[k - 1].y[1], k);
    }

    // A known name can still be registered again when the registry is full.
    EXPECT_EQ(register_column("t17", {0, 1, 2}, {1, 2, 3}), 17);
    EXPECT_EQ(tableregistry[16].nx, 3);
}

TEST_F(TableNew, NamesAreComparedAfterNormalisation) {
    const std::string blanks35(35, ' ');
    const std::string long30 = "abcdefghijklmnopqrstuvwxyz0123";
    struct row {
        std::string first, second;
        bool same;
    };
    const row cases[] = {
        {"ABC", "   ABC", true},
        {"ABC", "ABC      ", true},
        {"ABC", blanks35 + "ABC", true},
        {"", "    ", true},
        {long30 + "X", "  " + long30 + "Y", true},
        {"abc", "ABC", false},
        {"A BC", "AB C", false},
        {"ABC", "\tABC", false},
        {"ABC", "ABC\t", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("'" + c.first + "' vs '" + c.second + "'");
        clear_registry();
        ASSERT_EQ(register_column(c.first, {0, 1}, {1, 1}), 1);
        EXPECT_EQ(register_column(c.second, {0, 1}, {2, 2}), c.same ? 1 : 2);
        EXPECT_EQ(tablecount.load(), c.same ? 1 : 2);
        // The later registration replaced the data of a shared slot.
        EXPECT_EQ(tableregistry[0].y[0], c.same ? 2 : 1);
    }
}

TEST_F(TableNew, StoredNameIsLeftAdjustedAndFilled) {
    const std::string blanks35(35, ' ');
    struct row {
        std::string given, stored;
    };
    const row cases[] = {{"   ABC", padded("ABC")},
                         {blanks35 + "ABC", padded("ABC")},
                         {"", padded("")},
                         {"  A B ", padded("A B")},
                         {"\t x", padded("\t x")}};
    for (const auto& c : cases) {
        clear_registry();
        ASSERT_EQ(register_column(c.given, {0, 1}, {1, 1}), 1);
        EXPECT_EQ(stored_name(1), c.stored);
    }
}

TEST_F(TableNew, LengthZeroOrNegativeReadsNoByteOfTheName) {
    const double one = 1.0;
    const vectorview xs{&one, {{1, 8}}};
    const matrixview ys{&one, {{1, 8}, {1, 8}}};
    // An unreadable address: any read would fault.
    const char* bad = reinterpret_cast<const char*>(uintptr_t{8});
    EXPECT_EQ(tablenew(xs, ys, bad, 0), 1);
    EXPECT_EQ(tablenew(xs, ys, bad, -5), 1) << "a negative length is an empty name";
    EXPECT_EQ(tablenew(xs, ys, nullptr, 0), 1);
    EXPECT_EQ(stored_name(1), padded(""));
}

TEST_F(TableNew, ReplacingWithOtherCountsKeepsTheNumberAndOnlyTheNewData) {
    ASSERT_EQ(register_column("a", {0, 1, 2}, {0, 10, 20}), 1);
    ASSERT_EQ(register_column("b", {0, 1}, {3, 4}), 2);
    const int64_t with_a3 = storage_inuse();

    EXPECT_EQ(register_columns("a", {5, 6, 7, 8, 9}, {{1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}}), 1);
    const tablerecord& a = tableregistry[0];
    EXPECT_EQ(a.nx, 5);
    EXPECT_EQ(a.ny, 2);
    EXPECT_EQ(a.x[4], 9);
    EXPECT_EQ(a.y[9], 10);
    EXPECT_EQ(storage_inuse(), with_a3 + (5 * 3 - 3 * 2) * 8);
    EXPECT_EQ(tablecount.load(), 2);

    // Back to the first counts: the storage count returns to its value.
    EXPECT_EQ(register_column("a", {0, 1, 2}, {0, 10, 20}), 1);
    EXPECT_EQ(storage_inuse(), with_a3);

    EXPECT_EQ(register_column("c", {0, 1}, {0, 1}), 3) << "a new name after replacements";
}

TEST_F(TableNew, ReplacingWithTheSameCountsCopiesIntoTheArraysHeld) {
    ASSERT_EQ(register_column("a", {0, 1, 2, 3, 4}, {0, 10, 20, 30, 40}), 1);
    const int64_t held = storage_inuse();
    const double* x = tableregistry[0].x;
    const double* y = tableregistry[0].y;
    ASSERT_NE(tableregistry[0].search, searchkind::scan) << "ordered: a fast search";

    // Same counts, new data whose interior is not ordered: the same arrays
    // hold it, no storage changes hands, and the search becomes the scan.
    EXPECT_EQ(register_column("a", {0, 10, 5, 20, 30}, {0, 100, 50, 200, 300}), 1);
    EXPECT_EQ(storage_inuse(), held);
    EXPECT_EQ(tableregistry[0].x, x);
    EXPECT_EQ(tableregistry[0].y, y);
    EXPECT_EQ(tableregistry[0].search, searchkind::scan);
    EXPECT_EQ(tableregistry[0].x[1], 10);
    const int32_t one = 1;
    for (const double v : {-1.0, 7.0, 12.0, 25.0, 40.0}) {
        double cell = 0.0;
        tablecalc(vectorview{&v, {{1, 8}}}, outputview{&cell, {{1, 8}, {1, 8}}}, nullptr, &one);
        const double x5[] = {0, 10, 5, 20, 30};
        const double y5[] = {0, 100, 50, 200, 300};
        EXPECT_EQ(cell, reference_value(x5, y5, 5, 0, v)) << v;
    }

    // And back to ordered data.
    EXPECT_EQ(register_column("a", {0, 1, 2, 3, 4}, {4, 3, 2, 1, 0}), 1);
    EXPECT_NE(tableregistry[0].search, searchkind::scan);
    EXPECT_EQ(storage_inuse(), held);
}

TEST_F(TableNew, ALargeTableReplacedWithAboutItsCountTakesItsOwnBlocksAgain) {
    // 400,000 points: abscissae and ordinates of 3.2 MB, a guide of 1.6
    // MB. Registered again with about as many points, the table gets the
    // blocks it gave back, pages already touched; with far fewer, or more
    // than they hold, new ones. The count is exact either way, and the
    // table holds the new data: y = 2x + 1, exact wherever it is read.
    constexpr int32_t n = 400000;
    std::vector<double> x(n), y(n);
    for (size_t k = 0; k < x.size(); ++k)
        x[k] = double(k), y[k] = 2.0 * double(k) + 1.0;
    ASSERT_EQ(register_column("big", x, y), 1);
    const auto blocks = [] {
        const tablerecord& rec = tableregistry[0];
        return std::set<const void*>{rec.x, rec.y, rec.guideblock};
    };
    struct row {
        int32_t n;
        bool same; // the blocks of the registration before
    };
    const row cases[] = {{n - 1, true}, {n, true}, {n / 2, false}, {n, false}, {n - 7, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.n << " points");
        const std::set<const void*> before = blocks();
        const std::vector<double> xs(x.begin(), x.begin() + c.n), ys(y.begin(), y.begin() + c.n);
        ASSERT_EQ(register_column("big", xs, ys), 1);
        EXPECT_EQ(blocks() == before, c.same);
        EXPECT_EQ(storage_inuse(), int64_t{16} * c.n + guideblockbytes(c.n));
        const int32_t one = 1;
        for (const double v : {-2.5, 0.5, 12345.25, double(c.n) - 1.5, double(c.n) + 3.5}) {
            double cell = 0.0;
            tablecalc(vectorview{&v, {{1, 8}}}, outputview{&cell, {{1, 8}, {1, 8}}}, nullptr, &one);
            EXPECT_EQ(cell, 2.0 * v + 1.0) << v;
        }
    }
}

TEST_F(TableNew, PointCountsBelowOneRegisterEmptyTables) {
    const std::vector<double> none;
    EXPECT_EQ(
        tablenew(vectorview{nullptr, {{0, 8}}}, matrixview{nullptr, {{-4, 8}, {1, -32}}}, "e", 1),
        1);
    EXPECT_EQ(tableregistry[0].nx, 0);
    EXPECT_EQ(tableregistry[0].ny, 1);
    EXPECT_EQ(register_column("one", {3}, {7}), 2);
    EXPECT_EQ(tableregistry[1].nx, 1);
}

} // namespace
} // namespace zantrixtest
