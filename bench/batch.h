// The timed loops shared by the per-abscissa contenders: one iteration
// evaluates a whole batch of abscissae into an output array, and the rate
// counts evaluations. Independent evaluations (stores, not a running sum)
// let the processor overlap as many as it can: throughput. Chained ones
// link each to the one before: latency.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>

namespace zantrixbench {

// Abscissae per iteration: with the output, 32 KiB, inside the L1 cache.
constexpr int32_t batch = 2048;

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

template <class Eval>
void run_batches(benchmark::State& state, const std::vector<double>& v, Eval eval) {
    std::vector<double> result(v.size());
    for (auto _ : state) {
        evaluate(v.data(), result.data(), v.size(), eval);
        benchmark::DoNotOptimize(result.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(v.size()));
}

template <class Eval>
void run_chained(benchmark::State& state, const std::vector<double>& v, Eval eval) {
    std::vector<double> result(v.size());
    for (auto _ : state) {
        evaluate_chained(v.data(), result.data(), v.size(), eval);
        benchmark::DoNotOptimize(result.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(v.size()));
}

// Two contenders timed in alternation inside one run, each iteration one
// batch of each (which goes first alternates too), so that the machine's
// drifting speed weighs on both alike: their ratio holds even when the
// absolute figures of separate runs do not. Counters: ns per item of
// each ("first_ns", "second_ns") and "ratio", first over second.
template <class First, class Second>
void run_paired(benchmark::State& state, int64_t items, First first, Second second) {
    using clock = std::chrono::steady_clock;
    clock::duration a{};
    clock::duration b{};
    bool firstfirst = true;
    for (auto _ : state) {
        const auto t0 = clock::now();
        if (firstfirst)
            first();
        else
            second();
        benchmark::ClobberMemory();
        const auto t1 = clock::now();
        if (firstfirst)
            second();
        else
            first();
        benchmark::ClobberMemory();
        const auto t2 = clock::now();
        a += firstfirst ? t1 - t0 : t2 - t1;
        b += firstfirst ? t2 - t1 : t1 - t0;
        firstfirst = !firstfirst;
    }
    const double count = static_cast<double>(state.iterations()) * static_cast<double>(items);
    const double ns_a = std::chrono::duration<double, std::nano>(a).count();
    const double ns_b = std::chrono::duration<double, std::nano>(b).count();
    state.counters["first_ns"] = ns_a / count;
    state.counters["second_ns"] = ns_b / count;
    state.counters["ratio"] = ns_b > 0 ? ns_a / ns_b : 0.0;
    state.SetItemsProcessed(state.iterations() * items * 2);
}

} // namespace zantrixbench
