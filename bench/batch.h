// The timed loops shared by the per-abscissa contenders: one iteration
// evaluates a whole batch of abscissae into an output array, and the rate
// counts evaluations. run_batches leaves the evaluations independent
// (stores, not a running sum), so the processor overlaps as many as it can:
// throughput. run_chained links each to the one before: latency.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace zantrixbench {

// Abscissae per iteration: with the output, 32 KiB, inside the L1 cache.
constexpr int32_t batch = 2048;

template <class Eval>
void run_batches(benchmark::State& state, const std::vector<double>& v, Eval eval) {
    std::vector<double> result(v.size());
    const double* in = v.data();
    double* out = result.data();
    const size_t count = v.size();
    for (auto _ : state) {
        for (size_t k = 0; k < count; ++k)
            out[k] = eval(in[k]);
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(count));
}

// The same batch with each evaluation waiting for the one before: the next
// abscissa is in[k] + 0.0 * (previous result), which is in[k] itself for
// every finite result but cannot be computed before it. This times one
// call's latency, as a host sees it when each lookup feeds the next.
template <class Eval>
void run_chained(benchmark::State& state, const std::vector<double>& v, Eval eval) {
    std::vector<double> result(v.size());
    const double* in = v.data();
    double* out = result.data();
    const size_t count = v.size();
    for (auto _ : state) {
        double previous = 0.0;
        for (size_t k = 0; k < count; ++k) {
            const double a = in[k] + 0.0 * previous;
            previous = eval(a);
            out[k] = previous;
        }
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(count));
}

} // namespace zantrixbench
