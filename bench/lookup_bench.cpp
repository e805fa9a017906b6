// One abscissa a call, every contender on the same table and abscissae.
// yTable is timed in pairs with the limit kernel (independent and chained
// calls) and with GSL, alternating inside one run (batch.h); the other
// contenders run on their own.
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

// Only random and ascending abscissae are drawn; chained is not a drawing order but a way of
// calling over the random ones (see the chained loop below).
constexpr order orders[] = {order::random, order::ascending};

// Names read family/contender/order/n: name("lookup", "gsl", order::random, 100) gives
// "lookup/gsl/", order_name's text for random, then "/100".
std::string name(const char* family, const char* contender, order o, int32_t n) {
    return std::string(family) + "/" + contender + "/" + order_name(o) + "/" + std::to_string(n);
}

// A batch of evaluations into `out`, independent or chained.
template <class Eval>
void once(const std::vector<double>& v, std::vector<double>& out, bool chained, Eval eval) {
    // Chained calls make each evaluation wait on the result before it, so latency is timed;
    // independent calls let evaluations overlap.
    if (chained)
        evaluate_chained(v.data(), out.data(), v.size(), eval);
    else
        evaluate(v.data(), out.data(), v.size(), eval);
    // Keeps the results observable so the compiler cannot drop the evaluations.
    benchmark::DoNotOptimize(out.data());
}

// yTable through the dlsym pointer, on the library's table "bench", which
// each run registers anew: every size is then the current table.
struct viadlsym {
    // The abscissa is taken by reference because yTable receives pointers to both its argument and
    // the table number.
    zantrix_ytable_fn ytable;
    const int32_t* number;
    double operator()(const double& a) const { return ytable(&a, number); }
};

// `number` is written here and viadlsym keeps its address, so it must outlive every call through
// the returned functor; register_lookup holds it in a shared_ptr for that reason.
viadlsym registered(const zantrixhost::library& lib, const table& t, int32_t& number) {
    const int32_t points = t.n();
    // Every run registers under the same name "bench", so the number written is the one for this
    // run's table.
    number = lib.newtable(t.x.data(), t.y.data(), &points, "bench", 5);
    return viadlsym{lib.ytable, &number};
}

#if defined(ZANTRIX_BENCH_GSL)
// GSL's linear interpolation with its accelerator, over the same table.
class gslcontender {
  public:
    // x_ and y_ alias the table's arrays, so the table must outlive this object.
    explicit gslcontender(const table& t)
        : x_(t.x.data()), y_(t.y.data()), interp_(gsl_interp_alloc(gsl_interp_linear, t.x.size())),
          acc_(gsl_interp_accel_alloc()) {
        // With GSL's error handler off, a failing call returns an error code instead of aborting
        // the process.
        gsl_set_error_handler_off();
        gsl_interp_init(interp_, x_, y_, t.x.size());
    }
    ~gslcontender() {
        gsl_interp_accel_free(acc_);
        gsl_interp_free(interp_);
    }
    // A copy would free interp_ and acc_ a second time.
    gslcontender(const gslcontender&) = delete;
    gslcontender& operator=(const gslcontender&) = delete;
    // Though const, each call updates the accelerator's remembered interval through acc_.
    double operator()(double a) const { return gsl_interp_eval(interp_, x_, y_, a, acc_); }

  private:
    const double* x_;
    const double* y_;
    gsl_interp* interp_;
    gsl_interp_accel* acc_;
};
#endif

} // namespace

// Only registers: tables and abscissae are built now and captured by shared_ptr, so they outlive
// this loop; the library's table is registered when each benchmark starts.
void register_lookup(const zantrixhost::library& lib) {
    for (const int32_t n : sizes) {
        auto t = std::make_shared<table>(make_table(n));
        // One number per size, shared by all that size's benchmarks, each rewriting it when it
        // starts.
        const auto number = std::make_shared<int32_t>(0);
        for (const order o : orders) {
            auto v = std::make_shared<std::vector<double>>(make_abscissae(*t, batch, o));

            // yTable against the limit: independent calls, and for random
            // abscissae also chained ones.
            for (const bool chained : {false, true}) {
                // Chained calls run only over random abscissae, named under order::chained.
                if (chained && o != order::random) continue;
                benchmark::RegisterBenchmark(
                    name("paired", "ytable-limit", chained ? order::chained : o, n).c_str(),
                    [&lib, t, v, number, chained](benchmark::State& state) {
                        const viadlsym ytable = registered(lib, *t, *number);
                        const double* x = t->x.data();
                        const double* y = t->y.data();
                        const int32_t points = t->n();
                        // Depends only on the point count, so it is worked out once per run,
                        // outside the timed loop.
                        const size_t span = limit_span(points);
                        const auto inlined = [=](double a) {
                            return limit_kernel(x, y, points, span, a);
                        };
                        std::vector<double> out(v->size());
                        // The first lambda is yTable, the second the inline kernel; both write the
                        // same out.
                        run_paired(
                            state, static_cast<int64_t>(v->size()),
                            [&] { once(*v, out, chained, ytable); },
                            [&] { once(*v, out, chained, inlined); });
                    });
            }

            benchmark::RegisterBenchmark(
                name("lookup", "bisect", o, n).c_str(), [t, v](benchmark::State& state) {
                    const double* x = t->x.data();
                    const double* y = t->y.data();
                    const int32_t points = t->n();
                    run_batches(state, *v,
                                [=](double a) { return bisect_kernel(x, y, points, a); });
                });

#if defined(ZANTRIX_BENCH_GSL)
            benchmark::RegisterBenchmark(
                name("lookup", "gsl", o, n).c_str(), [t, v](benchmark::State& state) {
                    // Built inside the run, so each benchmark's accelerator starts fresh.
                    const gslcontender gsl(*t);
                    run_batches(state, *v, [&](double a) { return gsl(a); });
                });

            benchmark::RegisterBenchmark(
                name("paired", "gsl-ytable", o, n).c_str(),
                [&lib, t, v, number](benchmark::State& state) {
                    const viadlsym ytable = registered(lib, *t, *number);
                    const gslcontender gsl(*t);
                    std::vector<double> out(v->size());
                    run_paired(
                        state, static_cast<int64_t>(v->size()),
                        [&] { once(*v, out, false, [&](double a) { return gsl(a); }); },
                        [&] { once(*v, out, false, ytable); });
                });
#endif

            benchmark::RegisterBenchmark(
                name("lookup", "scan", o, n).c_str(), [t, v](benchmark::State& state) {
                    const double* x = t->x.data();
                    const double* y = t->y.data();
                    const int32_t points = t->n();
                    run_batches(state, *v, [=](double a) { return scan_kernel(x, y, points, a); });
                });
        }
    }
}

} // namespace zantrixbench
