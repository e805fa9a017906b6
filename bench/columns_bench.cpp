// yTableColumns against the way a host evaluated several columns before
// it, in pairs timed in alternation (batch.h), each round on 2^20
// abscissae drawn anew over the table's range, random or sorted ascending.
// The table: shared_table(n)'s abscissae with 8 columns of ordinates, the
// first shared_table(n)'s own. Names: pair/FIRST-SECOND/ORDER/N, the
// ratio first over second; ns counters per element, an element being one
// abscissa in one column.
//
//   columns  yTableColumns on the table of 8 columns, one call
//   arrays   yTableArray on 8 one-column tables holding the same columns,
//            one call each
//   floor    the lerps with the intervals handed in (worked out before the
//            clock starts): for a block of 64 abscissae t once each, then
//            each column's y(hi-1) + t * (y(hi) - y(hi-1)) over the block
//            into the same column-major output, the least any evaluation
//            of the 8 columns pays (row by row, all columns of a row
//            before the next, is slower: the stores go to 8 places)
//
// Pairs columns-arrays, columns-floor and floor-arrays, at the sizes up to
// 10^6 points (10^7 would hold 2.4 GB of tables). The floor reads its own
// copy of the table, in storage advised for huge pages as the library's
// is (benchdata.h).
#include "batch.h"
#include "benchdata.h"
#include "contenders.h"
#include "kernels.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>

namespace zantrixbench {

namespace {

constexpr int32_t largest = 1000000;

// The 8 columns of table n, one after the other: shared_table(n)'s
// ordinates, then 7 more drawn at random. Made once and kept.
const std::vector<double>& shared_columns(int32_t n) {
    static std::map<int32_t, std::unique_ptr<std::vector<double>>> made;
    auto& c = made[n];
    if (!c) {
        const table& t = shared_table(n);
        c = std::make_unique<std::vector<double>>();
        size_like_library(*c, t.y.size() * column_count);
        std::copy(t.y.begin(), t.y.end(), c->begin());
        std::mt19937_64 rng(0xC0105u + static_cast<uint64_t>(n));
        std::uniform_real_distribution<double> value(-1.0, 1.0);
        for (size_t k = t.y.size(); k < c->size(); ++k)
            (*c)[k] = value(rng);
    }
    return *c;
}

// One round's data: the abscissae and, for the floor, their intervals.
struct round {
    std::vector<double> v;
    std::vector<int32_t> hi;
};

struct roles {
    std::function<void()> columns, arrays, floor;
    const std::function<void()>& of(const std::string& who) const {
        return who == "columns" ? columns : who == "arrays" ? arrays : floor;
    }
};

// The pairs timed, the ratio the first over the second: yTableColumns
// against the 8 calls it replaces and against its floor, and the floor
// against the 8 calls: the least ratio any evaluation of the 8 columns as
// the table holds them could reach.
constexpr std::pair<const char*, const char*> pairs[] = {
    {"columns", "arrays"}, {"columns", "floor"}, {"floor", "arrays"}};

// The three contenders over the round's abscissae, each into its own
// column-major output of count rows and 8 columns.
roles passes(const zantrixcli::library& lib, int32_t n, const round& r, double* out) {
    const columntables tables = columns_registered(lib, n);
    const auto count = static_cast<int32_t>(r.v.size());
    const double* x = shared_table(n).x.data();
    const double* y = shared_columns(n).data();
    const auto many = lib.ytablecolumns;
    const auto array = lib.ytablearray;
    roles p;
    p.columns = [=, &r] {
        const int32_t eight = column_count;
        benchmark::DoNotOptimize(many(r.v.data(), &tables.many, &count, &eight, out));
        benchmark::DoNotOptimize(out);
    };
    p.arrays = [=, &r] {
        for (int32_t j = 0; j < column_count; ++j)
            benchmark::DoNotOptimize(
                array(r.v.data(), &tables.alone[j], &count, out + int64_t{j} * count));
        benchmark::DoNotOptimize(out);
    };
    p.floor = [=, &r] {
        constexpr int32_t block = 64;
        const double* in = r.v.data();
        const int32_t* hi = r.hi.data();
        double t[block];
        for (int32_t from = 0; from < count; from += block) {
            const int32_t rows = count - from < block ? count - from : block;
            for (int32_t k = 0; k < rows; ++k) {
                const int32_t h = hi[from + k];
                const double x0 = x[h - 1];
                t[k] = (in[from + k] - x0) / (x[h] - x0);
            }
            for (int32_t j = 0; j < column_count; ++j) {
                const double* c = y + int64_t{j} * n - 1;
                double* o = out + int64_t{j} * count + from;
                for (int32_t k = 0; k < rows; ++k) {
                    const int32_t h = hi[from + k];
                    o[k] = c[h] + t[k] * (c[h + 1] - c[h]);
                }
            }
        }
        benchmark::DoNotOptimize(out);
    };
    return p;
}

} // namespace

columntables columns_registered(const zantrixcli::library& lib, int32_t n) {
    static int32_t current = 0;
    static columntables tables{};
    if (current == n) return tables;
    const table& t = shared_table(n);
    const std::vector<double>& y = shared_columns(n);
    const int32_t eight = column_count;
    tables.many = lib.newtablecolumns(t.x.data(), y.data(), &n, &eight, "columns", 7);
    for (int32_t j = 0; j < column_count; ++j) {
        const std::string name = "column" + std::to_string(j + 1);
        tables.alone[j] = lib.newtable(t.x.data(), y.data() + int64_t{j} * n, &n, name.c_str(),
                                       static_cast<int32_t>(name.size()));
    }
    current = n;
    return tables;
}

void register_columns(const zantrixcli::library& lib, const std::vector<int32_t>& which) {
    for (const int32_t n : which) {
        if (n > largest) continue;
        for (const order o : {order::random, order::ascending})
            for (const auto& [first, second] : pairs) {
                const std::string name = std::string("pair/") + first + "-" + second + "/" +
                                         order_name(o) + "/" + std::to_string(n);
                auto* bench = benchmark::RegisterBenchmark(
                    name.c_str(), [&lib, n, o, first, second](benchmark::State& state) {
                        const size_t cells = static_cast<size_t>(array_length()) * column_count;
                        std::vector<double> out_a(cells);
                        std::vector<double> out_b(cells);
                        const bool floor =
                            first == std::string("floor") || second == std::string("floor");
                        round r;
                        uint64_t seed = 0xF4E5u + static_cast<uint64_t>(n);
                        const auto fresh = [&] {
                            r.v = make_abscissae(shared_table(n), array_length(), o, seed++);
                            if (!floor) return;
                            const guide_kernel& g = shared_guide(n);
                            r.hi.resize(r.v.size());
                            for (size_t k = 0; k < r.v.size(); ++k)
                                r.hi[k] = g.interval(r.v[k]);
                        };
                        fresh();
                        const roles a = passes(lib, n, r, out_a.data());
                        const roles b = passes(lib, n, r, out_b.data());
                        run_paired_fresh(state, static_cast<int64_t>(cells), fresh, a.of(first),
                                         b.of(second));
                    });
                bench->UseRealTime();
                if (smoke()) bench->Iterations(1);
            }
    }
}

} // namespace zantrixbench
