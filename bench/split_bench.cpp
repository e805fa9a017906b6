// How far one array's evaluation scales over threads when nothing but the
// library's own calls is involved: the ceiling against which the Python
// package's workers=N is read.
//
//     build/native/zantrix_split_bench [--reps 11] [--threads 8]
//     build/native/zantrix_split_bench --smoke
//
// 10^7 random abscissae on a table of 10^4 points, through the exported
// yTableArray, evaluated
//   - by one call on one thread;
//   - by N threads started for the call, one equal share each;
//   - by the calling thread and N - 1 threads kept between calls (asleep on
//     a condition variable), taking chunks of about size / (16 N) from a
//     shared counter, the way the Python package shares an array.
// Each is timed writing into a fresh result (its pages first touched by the
// evaluation) and into one result held across calls. The variants run in
// alternation (first to last, then last to first) on fresh abscissae every
// repetition; medians are printed. --smoke evaluates a small array every way
// and fails unless all give one call's bits.

#include "splitcrew.h"
#include "zantrix.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace {

using zantrixbench::span;

std::int32_t table_number;

void evaluate(const double* x, double* y, std::int64_t size) {
    auto count = static_cast<std::int32_t>(size);
    yTableArray(x, &table_number, &count, y);
}

void one_call(span work) {
    evaluate(work.x, work.y, work.size);
}

void fresh_threads(span work, int threads) {
    const std::int64_t share = (work.size + threads - 1) / threads;
    std::vector<std::thread> started;
    for (int k = 1; k < threads; ++k) {
        const std::int64_t first = std::min(work.size, k * share);
        const std::int64_t count = std::min(share, work.size - first);
        started.emplace_back(evaluate, work.x + first, work.y + first, count);
    }
    evaluate(work.x, work.y, std::min(share, work.size));
    for (auto& thread : started) {
        thread.join();
    }
}

// A result array as numpy makes one: untouched, so the evaluation faults
// its pages in, and on Linux marked for huge pages as numpy marks arrays of
// 4 MiB and more (with 4 KiB pages the faults would cost several times the
// evaluation).
std::unique_ptr<double[]> untouched(std::int64_t size) {
    std::unique_ptr<double[]> result(new double[size]);
#ifdef __linux__
    constexpr std::uintptr_t page = 4096;
    const auto begin = reinterpret_cast<std::uintptr_t>(result.get());
    const auto end = begin + size * sizeof(double);
    const std::uintptr_t first = (begin + page - 1) & ~(page - 1);
    if (end > first + page) {
        madvise(reinterpret_cast<void*>(first), (end - first) & ~(page - 1), MADV_HUGEPAGE);
    }
#endif
    return result;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct variant {
    const char* name;
    std::function<void(span)> run;
};

} // namespace

int main(int argc, char** argv) {
    int reps = 11;
    int threads = 8;
    bool smoke = false;
    for (int k = 1; k < argc; ++k) {
        const std::string arg = argv[k];
        if (arg == "--smoke") {
            smoke = true;
        } else if (arg == "--reps" && k + 1 < argc) {
            reps = std::max(1, std::atoi(argv[++k]));
        } else if (arg == "--threads" && k + 1 < argc) {
            threads = std::max(1, std::atoi(argv[++k]));
        } else {
            std::fprintf(stderr, "usage: %s [--reps N] [--threads N] [--smoke]\n", argv[0]);
            return 2;
        }
    }
    const std::int64_t size = smoke ? 100'003 : 10'000'000;
    const std::int32_t points = 10'000;

    std::mt19937_64 random(1);
    std::uniform_real_distribution<double> ordinate(-1.0, 1.0);
    std::vector<double> xs(points), ys(points);
    for (std::int32_t i = 0; i < points; ++i) {
        xs[i] = i;
        ys[i] = ordinate(random);
    }
    table_number = NewTable(xs.data(), ys.data(), &points, "split", 5);
    if (table_number == 0) {
        std::fprintf(stderr, "NewTable refused the table\n");
        return 1;
    }

    zantrixbench::kept_threads crew(threads - 1, yTableArray);
    const std::int64_t chunk = zantrixbench::crew_chunk(size, threads);
    const std::vector<variant> variants = {
        {"one call, one thread", one_call},
        {"threads started for the call", [&](span work) { fresh_threads(work, threads); }},
        {"threads kept, chunks shared", [&](span work) { crew.run(work, table_number, chunk); }},
    };

    std::uniform_real_distribution<double> abscissa(0.0, points);
    std::vector<double> x(size);
    auto fresh_abscissae = [&] {
        for (auto& value : x) {
            value = abscissa(random);
        }
    };

    if (smoke) {
        fresh_abscissae();
        std::vector<double> expected(size), got(size);
        one_call({x.data(), expected.data(), size});
        for (const auto& v : variants) {
            std::fill(got.begin(), got.end(), 0.0);
            v.run({x.data(), got.data(), size});
            if (std::memcmp(got.data(), expected.data(), size * sizeof(double)) != 0) {
                std::fprintf(stderr, "%s: not one call's bits\n", v.name);
                return 1;
            }
        }
        std::printf("%zu ways agree on %lld abscissae\n", variants.size(),
                    static_cast<long long>(size));
        return 0;
    }

    std::printf("10^7 random abscissae, table of 10^4 points, %d threads, median of %d (ms)\n",
                threads, reps);
    std::vector<double> held(size, 0.0);
    for (const bool fresh : {true, false}) {
        std::vector<std::vector<double>> times(variants.size());
        for (int rep = 0; rep < reps; ++rep) {
            for (std::size_t k = 0; k < variants.size(); ++k) {
                const std::size_t which = rep % 2 == 0 ? k : variants.size() - 1 - k;
                fresh_abscissae();
                std::unique_ptr<double[]> result;
                double* y = held.data();
                if (fresh) {
                    result = untouched(size);
                    y = result.get();
                }
                const auto start = std::chrono::steady_clock::now();
                variants[which].run({x.data(), y, size});
                const std::chrono::duration<double, std::milli> took =
                    std::chrono::steady_clock::now() - start;
                times[which].push_back(took.count());
            }
        }
        const double one = median(times[0]);
        std::printf("%s result:\n", fresh ? "fresh" : "held");
        for (std::size_t k = 0; k < variants.size(); ++k) {
            const double ms = median(times[k]);
            std::printf("  %-32s %8.1f  %5.2fx\n", variants[k].name, ms, one / ms);
        }
    }
    return 0;
}
