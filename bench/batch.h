// The timed loops shared by the per-abscissa contenders: one pass
// evaluates a whole array of abscissae into an output array. Independent
// evaluations (stores, not a running sum) let the processor overlap as
// many as it can: throughput. Chained ones link each to the one before:
// latency.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

namespace zantrixbench {

template <class Eval> void evaluate(const double* in, double* out, size_t count, Eval eval) {
    for (size_t k = 0; k < count; ++k)
        out[k] = eval(in[k]);
}

// The next abscissa is in[k] + 0.0 * (previous result): in[k] itself for
// every finite result, but not to be had before that result.
template <class Eval>
void evaluate_chained(const double* in, double* out, size_t count, Eval eval) {
    double previous = 0.0;
    for (size_t k = 0; k < count; ++k) {
        previous = eval(in[k] + 0.0 * previous);
        out[k] = previous;
    }
}

// Two contenders timed in alternation inside one run, each iteration
// running first, second, second, first, so that the machine's drifting
// speed and whatever one pass leaves in the caches weigh on both alike:
// their ratio holds even when the absolute figures of separate runs do
// not. `items` is what one pass does. Counters: ns per item of each
// ("first_ns", "second_ns") and "ratio", first over second.
//
// run_paired_fresh calls `fresh` before each round, outside the timing, to
// draw the data of that round anew.
template <class Fresh, class First, class Second>
void run_paired_fresh(benchmark::State& state, int64_t items, Fresh fresh, First first,
                      Second second) {
    using clock = std::chrono::steady_clock;
    clock::duration a{};
    clock::duration b{};
    const auto timed = [](auto& run, clock::duration& total) {
        const auto t0 = clock::now();
        run();
        benchmark::ClobberMemory();
        total += clock::now() - t0;
    };
    for (auto _ : state) {
        fresh();
        timed(first, a);
        timed(second, b);
        timed(second, b);
        timed(first, a);
    }
    const double count = 2.0 * static_cast<double>(state.iterations()) * static_cast<double>(items);
    const double ns_a = std::chrono::duration<double, std::nano>(a).count();
    const double ns_b = std::chrono::duration<double, std::nano>(b).count();
    state.counters["first_ns"] = ns_a / count;
    state.counters["second_ns"] = ns_b / count;
    state.counters["ratio"] = ns_b > 0 ? ns_a / ns_b : 0.0;
    state.SetItemsProcessed(state.iterations() * items * 4);
}

template <class First, class Second>
void run_paired(benchmark::State& state, int64_t items, First first, Second second) {
    run_paired_fresh(
        state, items, [] {}, first, second);
}

} // namespace zantrixbench
