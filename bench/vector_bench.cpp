// 2^20 abscissae in one call: the module's tablecalc, linked in, against
// the limit kernel over the same vector into the same kind of output, the
// two timed in alternation inside one run (batch.h).
#include "batch.h"
#include "benchdata.h"
#include "contenders.h"
#include "kernels.h"

#include "tablelookup.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace zantrixbench {

namespace {

constexpr int32_t length = 1 << 20;
constexpr order orders[] = {order::random, order::ascending};

// The abscissae are made on first use and kept: 8 MiB for each case.
struct vectorcase {
    table t;
    order o;
    std::vector<double> v;
    const std::vector<double>& abscissae() {
        if (v.empty()) v = make_abscissae(t, length, o, 2);
        return v;
    }
};

} // namespace

void register_vector() {
    for (const int32_t n : sizes) {
        for (const order o : orders) {
            auto c = std::make_shared<vectorcase>(vectorcase{make_table(n), o, {}});

            benchmark::RegisterBenchmark(
                (std::string("paired/tablecalc-limit/") + order_name(o) + "/" + std::to_string(n))
                    .c_str(),
                [c](benchmark::State& state) {
                    const auto& v = c->abscissae();
                    std::vector<double> out(v.size());
                    const int32_t points = c->t.n();
                    const int32_t number = zantrix::tablenew(
                        zantrix::vectorview{c->t.x.data(), {{points, 8}}},
                        zantrix::matrixview{c->t.y.data(), {{points, 8}, {1, points * 8}}},
                        "vector", 6);
                    const zantrix::vectorview xs{v.data(), {{length, 8}}};
                    const zantrix::outputview ys{out.data(), {{length, 8}, {1, length * 8}}};
                    const double* x = c->t.x.data();
                    const double* y = c->t.y.data();
                    const size_t span = limit_span(points);
                    const double* in = v.data();
                    double* res = out.data();
                    run_paired(
                        state, length,
                        [&] {
                            zantrix::tablecalc(xs, ys, nullptr, &number);
                            benchmark::DoNotOptimize(res);
                        },
                        [&] {
                            for (int32_t k = 0; k < length; ++k)
                                res[k] = limit_kernel(x, y, points, span, in[k]);
                            benchmark::DoNotOptimize(res);
                        });
                });
        }
    }
}

} // namespace zantrixbench
