// Filling and emptying one record: counts from the ordinate extents, copies
// along byte strides, bit-exact doubles, fixed-width names.
#include "fixture.h"

namespace zantrixtest {
namespace {

class TableCreate : public ::testing::Test {
  protected:
    tablerecord rec{};
    int64_t before = 0;
    void SetUp() override { before = storage_inuse(); }
    void TearDown() override {
        if (rec.x != nullptr) tabledelete(rec);
        EXPECT_EQ(storage_inuse(), before);
    }
};

TEST_F(TableCreate, CountsComeFromTheOrdinateExtentsOnly) {
    // 5 points of 3 columns; the abscissa vector is longer and only its
    // first 5 elements are stored.
    std::vector<double> x{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    std::vector<double> y(15);
    for (int k = 0; k < 15; ++k)
        y[k] = 100 + k;
    tablecreate(rec, vectorview{x.data(), {{10, 8}}}, matrixview{y.data(), {{5, 8}, {3, 40}}}, "T",
                1);
    ASSERT_EQ(rec.nx, 5);
    ASSERT_EQ(rec.ny, 3);
    EXPECT_EQ(std::vector<double>(rec.x, rec.x + 5), std::vector<double>(x.begin(), x.begin() + 5));
    EXPECT_EQ(std::vector<double>(rec.y, rec.y + 15), y);
    EXPECT_EQ(storage_inuse() - before, (5 + 15) * 8);
}

TEST_F(TableCreate, NonPositiveExtentsGiveEmptyArraysAndReadNothing) {
    struct row {
        int32_t rows, cols, nx, ny;
    };
    const row cases[] = {{0, 1, 0, 1}, {-3, 2, 0, 2}, {4, 0, 4, 0}, {4, -1, 4, 0}, {0, 0, 0, 0}};
    const std::vector<double> x{1, 2, 3, 4};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "extents " << c.rows << " x " << c.cols);
        // With no points nothing may be read: a null base would fault.
        const double* xb = c.nx == 0 ? nullptr : x.data();
        const double* yb = c.nx == 0 || c.ny == 0 ? nullptr : x.data();
        tablecreate(rec, vectorview{xb, {{4, 8}}}, matrixview{yb, {{c.rows, 8}, {c.cols, 32}}},
                    nullptr, 0);
        EXPECT_EQ(rec.nx, c.nx);
        EXPECT_EQ(rec.ny, c.ny);
        EXPECT_NE(rec.x, nullptr) << "an empty array still exists";
        EXPECT_NE(rec.y, nullptr);
        EXPECT_EQ(storage_inuse() - before, int64_t{c.nx} * (1 + c.ny) * 8);
        tabledelete(rec);
    }
}

TEST_F(TableCreate, StridesAreByteDistancesOfEitherSign) {
    // A 4-by-3 row-major matrix m[r][c] = 10 r + c; x is every other element
    // of a buffer, walked backwards.
    double m[4][3];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            m[r][c] = 10.0 * r + c;
    const double buf[8] = {0, -1, 1, -1, 2, -1, 3, -1};

    // Abscissae: stride -16 from the last even element gives 3, 2, 1, 0.
    // Ordinates: rows 24 bytes apart (points), columns 8 apart: the
    // transpose of the row-major matrix.
    tablecreate(rec, vectorview{&buf[6], {{4, -16}}}, matrixview{&m[0][0], {{4, 24}, {3, 8}}},
                nullptr, 0);
    EXPECT_EQ(std::vector<double>(rec.x, rec.x + 4), (std::vector<double>{3, 2, 1, 0}));
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(rec.y[j * 4 + i], m[i][j]) << "y(" << i + 1 << "," << j + 1 << ")";
    tabledelete(rec);

    // Abscissa stride 16 (every other element from the first) and a
    // negative column stride: columns taken right to left.
    tablecreate(rec, vectorview{buf, {{4, 16}}}, matrixview{&m[0][2], {{4, 24}, {3, -8}}}, nullptr,
                0);
    EXPECT_EQ(std::vector<double>(rec.x, rec.x + 4), (std::vector<double>{0, 1, 2, 3}));
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(rec.y[j * 4 + i], m[i][2 - j]);
}

TEST_F(TableCreate, DoublesAreCopiedAsBitPatterns) {
    const uint64_t patterns[] = {
        0x7FF0000000000001, // signalling NaN with a payload
        0xFFF8000000000123, // negative quiet NaN with a payload
        0x8000000000000000, // -0.0
        0x7FF0000000000000, // +inf
        0xFFF0000000000000, // -inf
        0x0000000000000001, // smallest subnormal
    };
    constexpr int n = sizeof patterns / sizeof patterns[0];
    double x[n];
    double y[n];
    std::memcpy(x, patterns, sizeof x);
    for (int k = 0; k < n; ++k)
        y[k] = frombits(patterns[n - 1 - k]);
    tablecreate(rec, vectorview{x, {{n, 8}}}, matrixview{y, {{n, 8}, {1, n * 8}}}, nullptr, 0);
    for (int k = 0; k < n; ++k) {
        EXPECT_EQ(bits(rec.x[k]), patterns[k]);
        EXPECT_EQ(bits(rec.y[k]), patterns[n - 1 - k]);
    }
}

TEST_F(TableCreate, NamesAreAssignedToThirtyBytesWithoutAdjustment) {
    const std::string forty = "0123456789abcdefghijABCDEFGHIJklmnopqrst";
    struct row {
        const char* name;
        int32_t length;
        std::string stored;
    };
    const row cases[] = {
        {forty.c_str(), 40, forty.substr(0, 30)},
        {"abc", 3, padded("abc")},
        {"abc", 0, padded("")},
        {nullptr, 0, padded("")},
        {"  lead", 6, padded("  lead")},
        {"a\0b", 3, padded(std::string("a\0b", 3))},
    };
    const double one = 1.0;
    for (const auto& c : cases) {
        tablecreate(rec, vectorview{&one, {{1, 8}}}, matrixview{&one, {{1, 8}, {1, 8}}}, c.name,
                    c.length);
        EXPECT_EQ(std::string(rec.name, namewidth), c.stored);
        tabledelete(rec);
    }
}

TEST_F(TableCreate, RefillingAfterDeleteHoldsExactlyTheNewTable) {
    const std::vector<double> a{1, 2, 3, 4, 5, 6};
    tablecreate(rec, vectorview{a.data(), {{6, 8}}}, matrixview{a.data(), {{3, 8}, {2, 24}}}, "A",
                1);
    tabledelete(rec);
    EXPECT_EQ(storage_inuse(), before);
    const std::vector<double> b{7, 8};
    tablecreate(rec, vectorview{b.data(), {{2, 8}}}, matrixview{b.data(), {{2, 8}, {1, 16}}}, "B",
                1);
    EXPECT_EQ(rec.nx, 2);
    EXPECT_EQ(rec.ny, 1);
    EXPECT_EQ(rec.x[1], 8);
    EXPECT_EQ(rec.y[0], 7);
    EXPECT_EQ(std::string(rec.name, namewidth), padded("B"));
    EXPECT_EQ(storage_inuse() - before, 4 * 8);
}

} // namespace
} // namespace zantrixtest
