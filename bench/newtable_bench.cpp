// NewTable through the dlsym pointer against memcpy of the same bytes (the
// table's abscissae and ordinates) into arrays already held, the two timed
// in alternation inside one run (batch.h), from 100 points to 10^7. A pass
// is as many calls as make about 4 MB of copying (one call from 2.6 10^5
// points up), so that the clock's own cost does not count.
//
//   pair/newtable-memcpy/replace/N  NewTable registers the same name with
//                                   the same count every call: the library
//                                   copies into the arrays it holds.
//   pair/newtable-memcpy/fresh/N    the count alternates between N and
//                                   N - 1: every call gives the old arrays
//                                   back and copies into newly obtained
//                                   storage (first touch of every page
//                                   included).
//   pair/mallocmemcpy-memcpy/fresh/N
//                                   no library: memcpy into memory newly
//                                   obtained (malloc, copy, free) against
//                                   memcpy into held memory, what new
//                                   memory costs by itself.
#include "batch.h"
#include "benchdata.h"
#include "contenders.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace zantrixbench {

namespace {

int64_t calls_a_pass(int32_t n) {
    const int64_t calls = (int64_t{1} << 18) / n;
    return calls > 0 ? calls : 1;
}

} // namespace

void register_newtable(const zantrixcli::library& lib, const std::vector<int32_t>& which) {
    for (const int32_t n : which) {
        for (const char* how : {"replace", "fresh", "newmemory"}) {
            const bool fresh = std::strcmp(how, "fresh") == 0;
            const bool newmemory = std::strcmp(how, "newmemory") == 0;
            const std::string name = std::string(newmemory ? "pair/mallocmemcpy-memcpy/fresh/"
                                                           : "pair/newtable-memcpy/") +
                                     (newmemory ? "" : std::string(how) + "/") + std::to_string(n);
            auto* bench = benchmark::RegisterBenchmark(
                name.c_str(), [&lib, n, fresh, newmemory](benchmark::State& state) {
                    const table& t = shared_table(n);
                    const std::string tablename = "copy" + std::to_string(n);
                    const auto namelen = static_cast<int32_t>(tablename.size());
                    const int64_t calls = calls_a_pass(n);
                    int32_t count = n;
                    // Registered once untimed, so that every timed call
                    // replaces a table of this name.
                    if (!newmemory)
                        benchmark::DoNotOptimize(lib.newtable(t.x.data(), t.y.data(), &count,
                                                              tablename.c_str(), namelen));
                    std::vector<double> x(t.x.size());
                    std::vector<double> y(t.y.size());
                    const size_t bytes = t.x.size() * sizeof(double);
                    const auto held = [&] {
                        for (int64_t c = 0; c < calls; ++c) {
                            std::memcpy(x.data(), t.x.data(), bytes);
                            std::memcpy(y.data(), t.y.data(), bytes);
                            benchmark::DoNotOptimize(x.data());
                            benchmark::DoNotOptimize(y.data());
                            benchmark::ClobberMemory();
                        }
                    };
                    if (newmemory) {
                        run_paired(
                            state, calls,
                            [&] {
                                for (int64_t c = 0; c < calls; ++c) {
                                    auto* nx = static_cast<double*>(std::malloc(bytes));
                                    auto* ny = static_cast<double*>(std::malloc(bytes));
                                    std::memcpy(nx, t.x.data(), bytes);
                                    std::memcpy(ny, t.y.data(), bytes);
                                    benchmark::DoNotOptimize(nx);
                                    benchmark::DoNotOptimize(ny);
                                    benchmark::ClobberMemory();
                                    std::free(nx);
                                    std::free(ny);
                                }
                            },
                            held);
                        return;
                    }
                    run_paired(
                        state, calls,
                        [&] {
                            for (int64_t c = 0; c < calls; ++c) {
                                if (fresh) count = count == n ? n - 1 : n;
                                benchmark::DoNotOptimize(lib.newtable(
                                    t.x.data(), t.y.data(), &count, tablename.c_str(), namelen));
                            }
                        },
                        held);
                });
            bench->UseRealTime();
            if (smoke()) bench->Iterations(1);
        }
    }
}

} // namespace zantrixbench
