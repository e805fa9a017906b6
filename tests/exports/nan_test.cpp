// NaN results through the exports, bit for bit: the cases of nancases.h
// and the same cases grown to tables of every kind of search, through
// yTable and through yTableArray in every order (apart and in place), and
// through yTableColumns beside a plain column, against the oracle and the
// case's own bits. Every build must give the same: gcc's and clang's,
// 32-bit and 64-bit, Windows and Linux, natively and under an emulator.
#include "harness.h"
#include "nancases.h"

namespace zantrixtest {
namespace {

class Nans : public Exports {
  protected:
    void SetUp() override {
        Exports::SetUp();
        ASSERT_NE(lib.ytablearray, nullptr) << "yTableArray is not exported";
        ASSERT_NE(lib.ytablecolumns, nullptr) << "yTableColumns is not exported";
    }

    // The case's table beside a plain column (nancolumnsets), registered
    // under `name` by NewTableColumns, through yTableColumns.
    ::testing::AssertionResult evaluatescolumns(const std::string& name, const nantable& t,
                                                uint64_t v, uint64_t want) {
        for (const nancolumns& c : nancolumnsets(t)) {
            std::vector<double> y;
            for (const auto& column : c.y)
                y.insert(y.end(), column.begin(), column.end());
            const auto n = static_cast<int32_t>(t.x.size());
            const auto m = static_cast<int32_t>(c.y.size());
            int32_t number = lib.newtablecolumns(t.x.data(), y.data(), &n, &m, name.data(),
                                                 static_cast<int32_t>(name.size()));
            if (number == 0) return ::testing::AssertionFailure() << t.what << ": not registered";
            const std::string fault = nancolumnsfault(
                t, c, v, want, [&](const double* in, int32_t rows, int32_t cols, double* out) {
                    return lib.ytablecolumns(in, &number, &rows, &cols, out);
                });
            if (!fault.empty()) return ::testing::AssertionFailure() << fault;
        }
        return ::testing::AssertionSuccess();
    }

    // Table `number` at every abscissa of every order.
    ::testing::AssertionResult evaluates(const nantable& t, int32_t number, uint64_t v,
                                         uint64_t want) {
        const std::string fault = nanwaysfault(
            t, v, want, {"yTable", "yTableArray", "in place"},
            [&](double x) { return lib.ytable(&x, &number); },
            [&](const double* in, int32_t rows, double* out) {
                return lib.ytablearray(in, &number, &rows, out);
            });
        if (!fault.empty()) return ::testing::AssertionFailure() << fault;
        return ::testing::AssertionSuccess();
    }
};

TEST_F(Nans, EveryCaseGivesItsBits) {
    // The cases under 30 names in turn: the later ones replace the first.
    const std::vector<nancase> cases = nancases();
    for (size_t k = 0; k < cases.size(); ++k) {
        const nancase& c = cases[k];
        const auto number = static_cast<int32_t>(k % 30 + 1);
        ASSERT_EQ(add("case " + std::to_string(k % 30), c.x, c.y), number);
        EXPECT_TRUE(evaluates({c.what, c.x, c.y}, number, c.v, c.want));
    }
}

TEST_F(Nans, EveryCaseGivesItsBitsBesideAPlainColumn) {
    for (const nancase& c : nancases())
        EXPECT_TRUE(evaluatescolumns("columns", {c.what, c.x, c.y}, c.v, c.want));
}

TEST_F(Nans, EveryCaseGrownToEveryKindOfSearch) {
    // One name for every table in turn: each replaces the one before.
    for (const nancase& c : nancases())
        for (const nangrowth& g : nangrowths) {
            const nantable t = nangrown(c, g);
            if (t.x.empty()) continue;
            ASSERT_EQ(add("grown", t.x, t.y), 1);
            EXPECT_TRUE(evaluates(t, 1, c.v, c.want));
            EXPECT_TRUE(evaluatescolumns("grown", t, c.v, c.want));
        }
}

} // namespace
} // namespace zantrixtest
