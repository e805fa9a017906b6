// zantrix_pages_bench: large tables, where the pages that hold a table
// decide much of a lookup's cost, in one build of the library or in two
// builds side by side in one process (two files of the library, each
// loaded by path), so that a change to how the library holds its storage
// can be weighed on the very same data.
//
//   zantrix_pages_bench [options] LIB [BASELINE]
//     --rounds=N       rounds (default 21)
//     --sizes=N,N,...  table sizes (default 1000000,10000000)
//     --cases=C,C,...  only these cases (default
//                      chained,array,ascending,newtable,newcold)
//     --smoke          one round on a table of 300,000 points (blocks of
//                      2.4 MB) and short arrays: shows that it runs and that
//                      the builds agree; the figures mean nothing
//
// Cases, for each size:
//   chained    yTable, each abscissa waiting for the result before it
//              (bench/batch.h): latency, 2^18 abscissae a pass
//   array      yTableArray over random abscissae: throughput, 2^20 a pass
//   ascending  yTableArray over ascending abscissae, 2^20 a pass
//   newtable   NewTable of the table under a name of its own, its count
//              changed every call, so that the old arrays go back and new
//              storage is obtained: the C heap may hand back memory it
//              kept from the arrays before
//   newcold    the same, but before each call (untimed) the table is
//              replaced by one of two points and the C heap gives its free
//              memory back to the system (malloc_trim): every page of the
//              new arrays is touched for the first time, as in a
//              process's first registration
//
// Every round draws new random abscissae (fresh seeds), then runs each
// case LIB, BASELINE, BASELINE, LIB (or LIB twice), so that the machine's
// drifting speed weighs on both alike; the ratio LIB / BASELINE is taken
// within each round. The results of the two builds must agree bit for bit.
// Prints a Markdown table: medians over the rounds, the spread of the
// ratios (quartiles and extremes).
#include "batch.h"
#include "benchdata.h"
#include "rounds.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace zantrixbench;
using clock_type = std::chrono::steady_clock;

struct contender {
    std::string path;
    zantrixcli::library lib;
    int32_t fresh = 0; // the count "fresh" was last registered with
};

struct caseresult {
    std::string name;
    int32_t n = 0;
    const char* unit = "";
    std::vector<double> a, b; // per round: ns an element (a call for newtable)
};

double seconds_since(clock_type::time_point t0) {
    return std::chrono::duration<double>(clock_type::now() - t0).count();
}

bool same_bits(const std::vector<double>& p, const std::vector<double>& q) {
    return p.size() == q.size() && std::memcmp(p.data(), q.data(), p.size() * sizeof(double)) == 0;
}

std::string format_ns(double ns) {
    char text[32];
    if (ns >= 1e6)
        std::snprintf(text, sizeof text, "%.1f ms", ns / 1e6);
    else
        std::snprintf(text, sizeof text, "%.1f", ns);
    return text;
}

} // namespace

int main(int argc, char** argv) {
    int rounds = 21;
    bool smoke_run = false;
    std::vector<int32_t> tablesizes = {1000000, 10000000};
    std::vector<std::string> paths;
    std::string cases = "chained,array,ascending,newtable,newcold";
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--rounds=", 9) == 0) {
            rounds = std::atoi(argv[i] + 9);
        } else if (std::strncmp(argv[i], "--sizes=", 8) == 0) {
            tablesizes = zantrixbench::parse_sizes(argv[i] + 8, 3);
        } else if (std::strncmp(argv[i], "--cases=", 8) == 0) {
            cases = argv[i] + 8;
        } else if (std::strcmp(argv[i], "--smoke") == 0) {
            smoke_run = true;
        } else if (argv[i][0] != '-') {
            paths.push_back(argv[i]);
        } else {
            paths.clear();
            break;
        }
    }
    if (paths.empty() || paths.size() > 2 || rounds < 1 || tablesizes.empty()) {
        std::fprintf(stderr, "usage: zantrix_pages_bench [--rounds=N] [--sizes=N,...] "
                             "[--cases=C,...] [--smoke] LIB [BASELINE]\n");
        return 2;
    }
    if (smoke_run) {
        rounds = 1;
        tablesizes = {300000};
    }
    const size_t chained_count = smoke_run ? 1u << 10 : 1u << 18;
    const size_t array_count = smoke_run ? 1u << 12 : 1u << 20;

    std::vector<contender> who(paths.size());
    for (size_t k = 0; k < paths.size(); ++k) {
        who[k].path = paths[k];
        std::string error;
        if (!zantrixcli::load(paths[k], who[k].lib, error) || who[k].lib.ytablearray == nullptr) {
            std::fprintf(stderr, "zantrix_pages_bench: %s: %s\n", paths[k].c_str(),
                         error.empty() ? "no yTableArray" : error.c_str());
            return 1;
        }
    }
    const bool paired = who.size() == 2;
    if (paired && who[0].lib.ytable == who[1].lib.ytable)
        std::fprintf(stderr, "zantrix_pages_bench: both paths are one library, loaded once\n");

    // Each size's table registered in every build, untimed; the NewTable
    // case registers its own name.
    std::vector<int32_t> numbers;
    for (const int32_t n : tablesizes) {
        const table& t = shared_table(n);
        const std::string name = "pages" + std::to_string(n);
        for (auto& c : who) {
            const int32_t number = c.lib.newtable(t.x.data(), t.y.data(), &n, name.c_str(),
                                                  static_cast<int32_t>(name.size()));
            if (number == 0 || (!numbers.empty() && &c != &who[0] && number != numbers.back())) {
                std::fprintf(stderr, "zantrix_pages_bench: registration failed\n");
                return 1;
            }
            if (&c == &who[0]) numbers.push_back(number);
        }
    }

    const auto chosen = [&cases](const char* name) {
        return ("," + cases + ",").find("," + std::string(name) + ",") != std::string::npos;
    };
    std::vector<caseresult> results;
    for (const int32_t n : tablesizes)
        for (const char* name : {"chained", "array", "ascending", "newtable", "newcold"})
            if (chosen(name))
                results.push_back(
                    {name, n, std::strncmp(name, "new", 3) == 0 ? "call" : "element", {}, {}});
    if (results.empty()) {
        std::fprintf(stderr, "zantrix_pages_bench: no case in --cases=%s\n", cases.c_str());
        return 2;
    }

    std::vector<double> out_a, out_b;
    const auto t_start = clock_type::now();
    for (int round = 0; round < rounds; ++round) {
        size_t r = 0;
        for (size_t s = 0; s < tablesizes.size(); ++s) {
            const int32_t n = tablesizes[s];
            const int32_t number = numbers[s];
            const table& t = shared_table(n);
            const uint64_t seed =
                0x9E3779B97F4A7C15ull * static_cast<uint64_t>(round + 1) + static_cast<uint64_t>(n);
            const std::vector<double> chained_v =
                make_abscissae(t, static_cast<int32_t>(chained_count), order::random, seed);
            const std::vector<double> array_v =
                make_abscissae(t, static_cast<int32_t>(array_count), order::random, seed + 1);
            const std::vector<double> ascending_v =
                make_abscissae(t, static_cast<int32_t>(array_count), order::ascending, seed + 2);

            // One pass of a case in one build: seconds, results in out.
            const auto chained = [&](contender& c, std::vector<double>& out) {
                out.resize(chained_v.size());
                const zantrix_ytable_fn ytable = c.lib.ytable;
                const auto t0 = clock_type::now();
                evaluate_chained(chained_v.data(), out.data(), out.size(),
                                 [ytable, number](const double& v) { return ytable(&v, &number); });
                benchmark::DoNotOptimize(out.data());
                return seconds_since(t0);
            };
            const auto over = [&](const std::vector<double>& v) {
                return [&](contender& c, std::vector<double>& out) {
                    out.resize(v.size());
                    const auto count = static_cast<int32_t>(v.size());
                    const auto t0 = clock_type::now();
                    c.lib.ytablearray(v.data(), &number, &count, out.data());
                    benchmark::DoNotOptimize(out.data());
                    return seconds_since(t0);
                };
            };
            const auto array = over(array_v);
            const auto ascending = over(ascending_v);
            // Another count every call (n, n - 1, n, ...), so that every
            // call gives the old arrays back and obtains new storage.
            const auto newtable = [&](contender& c, std::vector<double>& out) {
                const int32_t count = c.fresh == n ? n - 1 : n;
                c.fresh = count;
                const auto t0 = clock_type::now();
                const int32_t got = c.lib.newtable(t.x.data(), t.y.data(), &count, "fresh", 5);
                const double took = seconds_since(t0);
                out.assign(1, got);
                return took;
            };

            const auto newcold = [&](contender& c, std::vector<double>& out) {
                const int32_t two = 2;
                c.lib.newtable(t.x.data(), t.y.data(), &two, "fresh", 5);
                c.fresh = two;
#if defined(__GLIBC__)
                malloc_trim(0);
#endif
                return newtable(c, out);
            };

            // Two passes in each build: LIB, BASELINE, BASELINE, LIB.
            const auto run_case = [&](caseresult& res, auto pass, double items) {
                double a = pass(who[0], out_a);
                double b = 0;
                if (paired) {
                    b += pass(who[1], out_b);
                    if (!same_bits(out_a, out_b)) {
                        std::fprintf(stderr, "zantrix_pages_bench: %s/%d: the builds disagree\n",
                                     res.name.c_str(), n);
                        std::exit(1);
                    }
                    b += pass(who[1], out_b);
                }
                a += pass(who[0], out_a);
                res.a.push_back(a / 2 / items * 1e9);
                if (paired) res.b.push_back(b / 2 / items * 1e9);
            };
            if (chosen("chained"))
                run_case(results[r++], chained, static_cast<double>(chained_count));
            if (chosen("array")) run_case(results[r++], array, static_cast<double>(array_count));
            if (chosen("ascending"))
                run_case(results[r++], ascending, static_cast<double>(array_count));
            if (chosen("newtable")) run_case(results[r++], newtable, 1.0);
            if (chosen("newcold")) run_case(results[r++], newcold, 1.0);

            // yTable and yTableArray agree on the array's abscissae.
            if (round == 0) {
                std::vector<double> whole(array_v.size());
                const auto count = static_cast<int32_t>(array_v.size());
                for (const auto& c : who) {
                    c.lib.ytablearray(array_v.data(), &number, &count, whole.data());
                    for (size_t k = 0; k < array_v.size(); k += 97) {
                        const double one = c.lib.ytable(&array_v[k], &number);
                        if (std::memcmp(&one, &whole[k], sizeof one) != 0) {
                            std::fprintf(stderr, "zantrix_pages_bench: yTable and yTableArray "
                                                 "disagree\n");
                            return 1;
                        }
                    }
                }
            }
        }
        std::fprintf(stderr, "round %d of %d, %.0f s\n", round + 1, rounds, seconds_since(t_start));
    }

    std::printf("%d rounds, fresh random abscissae every round (%zu a chained pass, %zu an "
                "array pass); medians over the rounds.\n\n",
                rounds, chained_count, array_count);
    std::printf("- LIB: %s\n", who[0].path.c_str());
    if (paired) std::printf("- BASELINE: %s\n", who[1].path.c_str());
    std::printf("\n");
    if (paired) {
        std::printf("| case | n | ns a | LIB | BASELINE | LIB / BASELINE, median | quartiles | "
                    "min - max |\n|---|---:|---|---:|---:|---:|---:|---:|\n");
    } else {
        std::printf("| case | n | ns a | LIB | min - max |\n|---|---:|---|---:|---:|\n");
    }
    for (const auto& res : results) {
        if (paired) {
            std::vector<double> ratio(res.a.size());
            for (size_t k = 0; k < ratio.size(); ++k)
                ratio[k] = res.a[k] / res.b[k];
            std::printf("| %s | %d | %s | %s | %s | %.3f | %.3f - %.3f | %.3f - %.3f |\n",
                        res.name.c_str(), res.n, res.unit, format_ns(quantile(res.a, 0.5)).c_str(),
                        format_ns(quantile(res.b, 0.5)).c_str(), quantile(ratio, 0.5),
                        quantile(ratio, 0.25), quantile(ratio, 0.75), quantile(ratio, 0),
                        quantile(ratio, 1));
        } else {
            std::printf("| %s | %d | %s | %s | %s - %s |\n", res.name.c_str(), res.n, res.unit,
                        format_ns(quantile(res.a, 0.5)).c_str(),
                        format_ns(quantile(res.a, 0)).c_str(),
                        format_ns(quantile(res.a, 1)).c_str());
        }
    }
    for (auto& c : who)
        zantrixcli::unload(c.lib);
    return 0;
}
