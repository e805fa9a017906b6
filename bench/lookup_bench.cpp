// One abscissa a call, every contender on the same table and abscissae.
#include "batch.h"
#include "benchdata.h"
#include "contenders.h"
#include "kernels.h"

#if defined(ZANTRIX_BENCH_GSL)
#include <gsl/gsl_errno.h>
#include <gsl/gsl_interp.h>
#endif

#include <memory>
#include <string>

namespace zantrixbench {

namespace {

constexpr int32_t sizes[] = {8, 30, 100, 1000, 100000};
constexpr order orders[] = {order::random, order::ascending};

std::string name(const char* contender, order o, int32_t n) {
    return std::string("lookup/") + contender + "/" + order_name(o) + "/" + std::to_string(n);
}

} // namespace

void register_lookup(const zantrixhost::library& lib) {
    for (const int32_t n : sizes) {
        auto t = std::make_shared<table>(make_table(n));
        const auto number = std::make_shared<int32_t>(0);
        for (const order o : orders) {
            auto v = std::make_shared<std::vector<double>>(make_abscissae(*t, batch, o));

            benchmark::RegisterBenchmark(
                name("ytable", o, n).c_str(), [&lib, t, v, number](benchmark::State& state) {
                    // Registered inside the run, so that every size is the
                    // library's current table under this name.
                    const int32_t points = t->n();
                    *number = lib.newtable(t->x.data(), t->y.data(), &points, "bench", 5);
                    const auto ytable = lib.ytable;
                    const int32_t* num = number.get();
                    run_batches(state, *v, [=](const double& a) { return ytable(&a, num); });
                });

            benchmark::RegisterBenchmark(
                name("limit", o, n).c_str(), [t, v](benchmark::State& state) {
                    const double* x = t->x.data();
                    const double* y = t->y.data();
                    const int32_t points = t->n();
                    const size_t span = limit_span(points);
                    run_batches(state, *v,
                                [=](double a) { return limit_kernel(x, y, points, span, a); });
                });

            benchmark::RegisterBenchmark(
                name("bisect", o, n).c_str(), [t, v](benchmark::State& state) {
                    const double* x = t->x.data();
                    const double* y = t->y.data();
                    const int32_t points = t->n();
                    run_batches(state, *v,
                                [=](double a) { return bisect_kernel(x, y, points, a); });
                });

            // yTable and the limit in alternation: their ratio, robust
            // against the machine's drift (batch.h).
            for (const bool chained : {false, true}) {
                if (chained && o != order::random)
                    continue;
                const order shown = chained ? order::chained : o;
                benchmark::RegisterBenchmark(
                    (std::string("paired/ytable-limit/") + order_name(shown) + "/" +
                     std::to_string(n))
                        .c_str(),
                    [&lib, t, v, number, chained](benchmark::State& state) {
                        const int32_t points = t->n();
                        *number = lib.newtable(t->x.data(), t->y.data(), &points, "bench", 5);
                        const auto ytable = lib.ytable;
                        const int32_t* num = number.get();
                        const double* x = t->x.data();
                        const double* y = t->y.data();
                        const size_t span = limit_span(points);
                        const auto viadlsym = [=](const double& a) { return ytable(&a, num); };
                        const auto inlined = [=](double a) {
                            return limit_kernel(x, y, points, span, a);
                        };
                        std::vector<double> out(v->size());
                        const auto once = [&](auto eval) {
                            if (chained)
                                evaluate_chained(v->data(), out.data(), v->size(), eval);
                            else
                                evaluate(v->data(), out.data(), v->size(), eval);
                            benchmark::DoNotOptimize(out.data());
                        };
                        run_paired(
                            state, static_cast<int64_t>(v->size()), [&] { once(viadlsym); },
                            [&] { once(inlined); });
                    });
            }

            if (o == order::random) {
                // Each call waiting for the one before: yTable and the limit.
                benchmark::RegisterBenchmark(
                    name("ytable", order::chained, n).c_str(),
                    [&lib, t, v, number](benchmark::State& state) {
                        const int32_t points = t->n();
                        *number = lib.newtable(t->x.data(), t->y.data(), &points, "bench", 5);
                        const auto ytable = lib.ytable;
                        const int32_t* num = number.get();
                        run_chained(state, *v, [=](const double& a) { return ytable(&a, num); });
                    });
                benchmark::RegisterBenchmark(
                    name("limit", order::chained, n).c_str(), [t, v](benchmark::State& state) {
                        const double* x = t->x.data();
                        const double* y = t->y.data();
                        const int32_t points = t->n();
                        const size_t span = limit_span(points);
                        run_chained(state, *v,
                                    [=](double a) { return limit_kernel(x, y, points, span, a); });
                    });
            }

#if defined(ZANTRIX_BENCH_GSL)
            benchmark::RegisterBenchmark(
                name("gsl", o, n).c_str(), [t, v](benchmark::State& state) {
                    gsl_set_error_handler_off();
                    gsl_interp* interp = gsl_interp_alloc(gsl_interp_linear, t->x.size());
                    gsl_interp_accel* acc = gsl_interp_accel_alloc();
                    gsl_interp_init(interp, t->x.data(), t->y.data(), t->x.size());
                    const double* x = t->x.data();
                    const double* y = t->y.data();
                    run_batches(state, *v, [=](double a) {
                        return gsl_interp_eval(interp, x, y, a, acc);
                    });
                    gsl_interp_accel_free(acc);
                    gsl_interp_free(interp);
                });
#endif

            benchmark::RegisterBenchmark(
                name("scan", o, n).c_str(), [t, v](benchmark::State& state) {
                    const double* x = t->x.data();
                    const double* y = t->y.data();
                    const int32_t points = t->n();
                    run_batches(state, *v, [=](double a) { return scan_kernel(x, y, points, a); });
                });
        }
    }
}

} // namespace zantrixbench
