// Every per-abscissa contender against another, in pairs timed in
// alternation inside one run (batch.h), on the shared tables; each round
// draws its 2^20 abscissae anew over the table's range (benchdata.h), so
// that no contender meets an array, a branch pattern or a cached line of a
// round before. Names: pair/FIRST-SECOND/ORDER/N, the ratio first over
// second.
//
//   array   yTableArray through the pointer dlsym gives, one call over the
//           whole array
//   ytable  yTable through the pointer dlsym gives, one call an abscissa
//   floor   the exact lerp with the interval handed in (kernels.h), the
//           intervals worked out for each round before the clock starts
//   guide   the inline proportional-guide kernel (kernels.h)
//   gsl     gsl_interp_eval (linear) with its accelerator
//   chase   one dependent load a step through a block as large as the
//           table (kernels.h): the memory's latency
//
// Random and ascending: array-floor, ytable-floor, array-ytable,
// ytable-guide, gsl-ytable. Chained (each abscissa waits for the previous result; an
// array call cannot): ytable-floor, ytable-guide, gsl-ytable,
// ytable-chase.
#include "batch.h"
#include "benchdata.h"
#include "contenders.h"
#include "gslcurve.h"
#include "kernels.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <utility>

namespace zantrixbench {

namespace {

struct pairing {
    const char* first;
    const char* second;
};

constexpr pairing throughput[] = {{"array", "floor"},
                                  {"ytable", "floor"},
                                  {"array", "ytable"},
                                  {"ytable", "guide"},
                                  {"gsl", "ytable"}};
constexpr pairing latency[] = {
    {"ytable", "floor"}, {"ytable", "guide"}, {"gsl", "ytable"}, {"ytable", "chase"}};

// One round's abscissae and, when the floor takes part, their intervals.
struct round {
    std::vector<double> v;
    std::vector<int32_t> hi;
};

chase& shared_chase(int32_t n) {
    static std::map<int32_t, std::unique_ptr<chase>> made;
    auto& c = made[n];
    if (!c) c = std::make_unique<chase>(n);
    return *c;
}

// One pass of `who` over the round's abscissae into `out`, independent or
// chained, as a callable; the round (redrawn in place, never resized) and
// gsl are held by the caller for as long as the callable is used.
std::function<void()> pass(const std::string& who, const zantrixcli::library& lib, int32_t n,
                           order o, const round& r, std::vector<double>& out,
                           const std::unique_ptr<gslcurve>& gsl) {
    const table& t = shared_table(n);
    const double* in = r.v.data();
    const int32_t* hi = r.hi.data();
    const double* x = t.x.data();
    const double* y = t.y.data();
    double* res = out.data();
    const size_t count = r.v.size();
    const bool chained = o == order::chained;
    const auto run = [=](auto eval) {
        return [=] {
            if (chained)
                evaluate_chained(in, res, count, eval);
            else
                evaluate(in, res, count, eval);
            benchmark::DoNotOptimize(res);
        };
    };
    if (who == "array") {
        const auto array = lib.ytablearray;
        const int32_t number = registered(lib, n);
        const auto length = static_cast<int32_t>(count);
        return [=] {
            benchmark::DoNotOptimize(array(in, &number, &length, res));
            benchmark::DoNotOptimize(res);
        };
    }
    if (who == "ytable") {
        const zantrix_ytable_fn ytable = lib.ytable;
        const int32_t number = registered(lib, n);
        return run([ytable, number](const double& v) { return ytable(&v, &number); });
    }
    if (who == "floor") {
        // The k-th abscissa's interval, whatever the order: a chained
        // abscissa is the array's own once the previous result is in.
        if (chained)
            return [=] {
                double previous = 0.0;
                for (size_t k = 0; k < count; ++k) {
                    previous = floor_kernel(x, y, hi[k], in[k] + 0.0 * previous);
                    res[k] = previous;
                }
                benchmark::DoNotOptimize(res);
            };
        return [=] {
            for (size_t k = 0; k < count; ++k)
                res[k] = floor_kernel(x, y, hi[k], in[k]);
            benchmark::DoNotOptimize(res);
        };
    }
    if (who == "guide") {
        const guide_kernel* g = &shared_guide(n);
        return run([g](double v) { return (*g)(v); });
    }
    if (who == "gsl") {
        const gslcurve* curve = gsl.get();
        return run([curve](double v) { return curve->eval(v); });
    }
    // chase: one load a step, as many steps as abscissae.
    chase* walk = &shared_chase(n);
    return [=] {
        size_t end = walk->walk(count);
        benchmark::DoNotOptimize(end);
    };
}

} // namespace

void register_pairs(const zantrixcli::library& lib, const std::vector<int32_t>& which) {
    for (const int32_t n : which) {
        for (const order o : {order::random, order::ascending, order::chained}) {
            for (const pairing& p : o == order::chained ? std::span<const pairing>(latency)
                                                        : std::span<const pairing>(throughput)) {
                const std::string first = p.first;
                const std::string second = p.second;
                const bool needs_gsl = first == "gsl" || second == "gsl";
                if (needs_gsl && !gslcurve::available) continue;
                const std::string name =
                    "pair/" + first + "-" + second + "/" + order_name(o) + "/" + std::to_string(n);
                auto* bench = benchmark::RegisterBenchmark(
                    name.c_str(), [&lib, n, o, first, second, needs_gsl](benchmark::State& state) {
                        std::unique_ptr<gslcurve> gsl;
                        if (needs_gsl) gsl = std::make_unique<gslcurve>(shared_table(n));
                        std::vector<double> out_a(static_cast<size_t>(array_length()));
                        std::vector<double> out_b(out_a.size());
                        const table& t = shared_table(n);
                        const bool floor = first == "floor" || second == "floor";
                        round r;
                        uint64_t seed =
                            0xA5A5u * static_cast<uint64_t>(n) + static_cast<uint64_t>(o);
                        const auto fresh = [&] {
                            draw_abscissae(r.v, array_length(), t.x.front(), t.x.back(),
                                           o == order::ascending ? o : order::random, seed++);
                            if (floor) intervals(t, shared_guide(n), r.v, o, r.hi);
                        };
                        fresh();
                        const auto a = pass(first, lib, n, o, r, out_a, gsl);
                        const auto b = pass(second, lib, n, o, r, out_b, gsl);
                        run_paired_fresh(state, array_length(), fresh, a, b);
                    });
                bench->UseRealTime();
                if (smoke()) bench->Iterations(1);
            }
        }
    }
}

} // namespace zantrixbench
