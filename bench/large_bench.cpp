// zantrix_large_bench: tables of 10^6 and 10^7 points, where a lookup
// waits on the memory, against the references that bound it, each row a
// ratio taken within every round and reported with its spread over the
// rounds.
//
//   zantrix_large_bench [--rounds=N] [--sizes=N,...] [--json=FILE] [--smoke]
//
// Loads the library as hosts do (ZANTRIX_LIBRARY, else libzantrix beside
// this program). Rows, for each size and for tables of irregular and of
// uniform spacing (benchdata.h):
//
//   chained    yTable, each abscissa waiting for the result before it
//              (batch.h), against the inline proportional-guide kernel
//              (kernels.h) chained alike; beside them the pointer chase
//              through as many bytes as the table, the memory's latency,
//              which no chained lookup can beat
//   random     yTableArray, one call over the array, against the floor:
//              the exact lerp with each abscissa's interval handed in, what
//              any evaluation pays at least; beside them the inline guide
//              kernel, one search an abscissa
//   ascending  the same on ascending abscissae; beside them yTable, one
//              call an abscissa, the merge walk (the forward scan carried
//              on from the last abscissa's interval, the textbook way
//              through sorted abscissae) and the guide kernel
//
// Every round draws each row's abscissae anew (2^18 a chained pass, 2^20
// an array pass), uniformly over the table's range and 1% beyond each
// end, works out the floor's intervals before the clock starts, and runs
// the contenders first, second, (third, third,) second, first, so that the
// machine's drifting speed weighs on all alike. The results of every pass
// must agree bit for bit, or the program fails. --smoke: one round on
// tables of 3*10^5 points and short arrays, to show that it runs and
// agrees; its figures mean nothing.
//
// Prints a Markdown table (medians over the rounds, the ratio's quartiles
// and extremes); --json writes the rows for bench/goals, which sets each
// beside its goal.
#include "batch.h"
#include "benchdata.h"
#include "kernels.h"
#include "rounds.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace zantrixbench;
using clock_type = std::chrono::steady_clock;

// One contender's pass over a round's abscissae into its output: seconds.
using passfn = std::function<double(const std::vector<double>& v, const std::vector<int32_t>& hi,
                                    std::vector<double>& out)>;

struct contender {
    const char* name;
    passfn pass;
    bool checked = true; // its results must be the first contender's bits
};

// A row: its contenders (the ratio is the first over the second, a
// third is timed beside them) and, per round, ns an abscissa of each.
struct row {
    const char* what;
    order o;
    int32_t n;
    spacing s;
    std::vector<contender> who;
    std::vector<std::vector<double>> ns;
};

double since(clock_type::time_point t0) {
    return std::chrono::duration<double>(clock_type::now() - t0).count();
}

bool same_bits(const std::vector<double>& p, const std::vector<double>& q) {
    return p.size() == q.size() && std::memcmp(p.data(), q.data(), p.size() * sizeof(double)) == 0;
}

chase& shared_chase(int32_t n) {
    static std::map<int32_t, std::unique_ptr<chase>> made;
    auto& c = made[n];
    if (!c) c = std::make_unique<chase>(n);
    return *c;
}

std::vector<contender> contenders(const zantrixcli::library& lib, order o, int32_t n, spacing s) {
    const table& t = shared_table(n, s);
    const guide_kernel* g = &shared_guide(n, s);
    const int32_t number = registered(lib, n, s);
    const zantrix_ytable_fn ytable = lib.ytable;
    const zantrix_ytablearray_fn array = lib.ytablearray;
    const double* x = t.x.data();
    const double* y = t.y.data();
    const auto timed = [](auto run) {
        return [run](const std::vector<double>& v, const std::vector<int32_t>& hi,
                     std::vector<double>& out) {
            out.resize(v.size());
            const auto t0 = clock_type::now();
            run(v.data(), hi.data(), out.data(), v.size());
            benchmark::DoNotOptimize(out.data());
            benchmark::ClobberMemory();
            return since(t0);
        };
    };
    const auto ytable_each = [ytable, number](const double& v) { return ytable(&v, &number); };
    if (o == order::chained) {
        chase* walk = &shared_chase(n);
        return {{"yTable", timed([=](const double* in, const int32_t*, double* res, size_t count) {
                     evaluate_chained(in, res, count, ytable_each);
                 })},
                {"guide kernel",
                 timed([g](const double* in, const int32_t*, double* res, size_t count) {
                     evaluate_chained(in, res, count, [g](double v) { return (*g)(v); });
                 })},
                {"pointer chase",
                 timed([walk](const double*, const int32_t*, double* res, size_t count) {
                     res[0] = static_cast<double>(walk->walk(count));
                 }),
                 false}};
    }
    std::vector<contender> who = {
        {"yTableArray", timed([=](const double* in, const int32_t*, double* res, size_t count) {
             const auto length = static_cast<int32_t>(count);
             benchmark::DoNotOptimize(array(in, &number, &length, res));
         })},
        {"floor", timed([x, y](const double* in, const int32_t* hi, double* res, size_t count) {
             for (size_t k = 0; k < count; ++k)
                 res[k] = floor_kernel(x, y, hi[k], in[k]);
         })}};
    if (o == order::ascending) {
        who.push_back(
            {"yTable", timed([=](const double* in, const int32_t*, double* res, size_t count) {
                 evaluate(in, res, count, ytable_each);
             })});
        const int32_t top = t.n() - 1;
        who.push_back({"merge walk", timed([x, y, top](const double* in, const int32_t*,
                                                       double* res, size_t count) {
                           int32_t h = 1;
                           for (size_t k = 0; k < count; ++k) {
                               const double v = in[k];
                               while (h < top && !(v < x[h]))
                                   ++h;
                               res[k] = floor_kernel(x, y, h, v);
                           }
                       })});
    }
    who.push_back(
        {"guide kernel", timed([g](const double* in, const int32_t*, double* res, size_t count) {
             evaluate(in, res, count, [g](double v) { return (*g)(v); });
         })});
    return who;
}

const char* row_name(order o) {
    switch (o) {
    case order::chained:
        return "chained yTable / guide kernel";
    case order::random:
        return "yTableArray / floor, random";
    case order::ascending:
        break;
    }
    return "yTableArray / floor, ascending";
}

std::string json_spread(const spread& p) {
    char text[200];
    std::snprintf(text, sizeof text,
                  "{\"min\": %.6g, \"q1\": %.6g, \"median\": %.6g, \"q3\": %.6g, \"max\": %.6g}",
                  p.min, p.q1, p.median, p.q3, p.max);
    return text;
}

std::vector<double> ratios(const std::vector<double>& a, const std::vector<double>& b) {
    std::vector<double> r(a.size());
    for (size_t k = 0; k < r.size(); ++k)
        r[k] = a[k] / b[k];
    return r;
}

std::string cpu_model() {
    std::FILE* f = std::fopen("/proc/cpuinfo", "r");
    if (f == nullptr) return "unknown";
    char line[512];
    std::string model = "unknown";
    while (std::fgets(line, sizeof line, f) != nullptr) {
        if (std::strncmp(line, "model name", 10) != 0) continue;
        const char* colon = std::strchr(line, ':');
        if (colon != nullptr) model = colon + 2;
        while (!model.empty() && (model.back() == '\n' || model.back() == ' '))
            model.pop_back();
        break;
    }
    std::fclose(f);
    return model;
}

void write_json(const char* path, const std::vector<row>& rows, int rounds,
                const std::string& library, size_t chained_count, size_t array_count) {
    std::FILE* f = std::fopen(path, "w");
    if (f == nullptr) {
        std::fprintf(stderr, "zantrix_large_bench: cannot write %s\n", path);
        std::exit(1);
    }
    char date[64];
    const std::time_t now = std::time(nullptr);
    std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S%z", std::localtime(&now));
    std::fprintf(f,
                 "{\"context\": {\"program\": \"zantrix_large_bench\", \"library\": \"%s\", "
                 "\"date\": \"%s\", \"cpu\": \"%s\", \"rounds\": %d, \"chained_abscissae\": %zu, "
                 "\"array_abscissae\": %zu},\n \"rows\": [",
                 library.c_str(), date, cpu_model().c_str(), rounds, chained_count, array_count);
    for (size_t r = 0; r < rows.size(); ++r) {
        const row& w = rows[r];
        std::fprintf(f,
                     "%s\n  {\"what\": \"%s\", \"order\": \"%s\", \"n\": %d, \"spacing\": \"%s\",",
                     r == 0 ? "" : ",", w.what, order_name(w.o), w.n, spacing_name(w.s));
        std::fprintf(f, " \"ns\": {");
        for (size_t c = 0; c < w.who.size(); ++c)
            std::fprintf(f, "%s\"%s\": %.6g", c == 0 ? "" : ", ", w.who[c].name,
                         quantile(w.ns[c], 0.5));
        std::fprintf(f, "},\n   \"ratio\": %s",
                     json_spread(spread_of(ratios(w.ns[0], w.ns[1]))).c_str());
        // Each further contender against the first and the second.
        for (size_t c = 2; c < w.who.size(); ++c) {
            std::fprintf(f, "%s\"%s / %s\": %s, \"%s / %s\": %s",
                         c == 2 ? ",\n   \"beside\": {" : ", ", w.who[0].name, w.who[c].name,
                         json_spread(spread_of(ratios(w.ns[0], w.ns[c]))).c_str(), w.who[c].name,
                         w.who[1].name, json_spread(spread_of(ratios(w.ns[c], w.ns[1]))).c_str());
            if (c + 1 == w.who.size()) std::fprintf(f, "}");
        }
        std::fprintf(f, "}");
    }
    std::fprintf(f, "\n]}\n");
    std::fclose(f);
}

} // namespace

int main(int argc, char** argv) {
    int rounds = 15;
    bool smoke_run = false;
    std::vector<int32_t> sizes = {1000000, 10000000};
    const char* json = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--rounds=", 9) == 0) {
            rounds = std::atoi(argv[i] + 9);
        } else if (std::strncmp(argv[i], "--sizes=", 8) == 0) {
            sizes = parse_sizes(argv[i] + 8, 3);
        } else if (std::strncmp(argv[i], "--json=", 7) == 0) {
            json = argv[i] + 7;
        } else if (std::strcmp(argv[i], "--smoke") == 0) {
            smoke_run = true;
        } else {
            rounds = 0;
        }
    }
    if (rounds < 1 || sizes.empty()) {
        std::fprintf(stderr, "usage: zantrix_large_bench [--rounds=N] [--sizes=N,...] "
                             "[--json=FILE] [--smoke]\n");
        return 2;
    }
    if (smoke_run) {
        rounds = 1;
        sizes = {300000};
    }
    const size_t chained_count = smoke_run ? 1u << 10 : 1u << 18;
    const size_t array_count = smoke_run ? 1u << 12 : 1u << 20;

    const char* env = std::getenv("ZANTRIX_LIBRARY");
    const std::string path =
        env != nullptr && *env != '\0' ? env : zantrixcli::default_library_path(argv[0]);
    zantrixcli::library lib;
    std::string error;
    if (!zantrixcli::load(path, lib, error) || lib.ytablearray == nullptr) {
        std::fprintf(stderr, "zantrix_large_bench: %s: %s\n", path.c_str(),
                     error.empty() ? "no yTableArray" : error.c_str());
        return 1;
    }

    std::vector<row> rows;
    for (const int32_t n : sizes)
        for (const spacing s : {spacing::irregular, spacing::uniform})
            for (const order o : {order::chained, order::random, order::ascending})
                rows.push_back({row_name(o), o, n, s, contenders(lib, o, n, s), {}});
    for (row& w : rows)
        w.ns.resize(w.who.size());

    std::vector<double> v;
    std::vector<int32_t> hi;
    std::vector<std::vector<double>> out(5);
    const auto t_start = clock_type::now();
    for (int round = 0; round < rounds; ++round) {
        for (row& w : rows) {
            const table& t = shared_table(w.n, w.s);
            const range over = beyond_ends(t);
            const size_t count = w.o == order::chained ? chained_count : array_count;
            const uint64_t seed = 0x9E3779B97F4A7C15ull * static_cast<uint64_t>(round + 1) +
                                  static_cast<uint64_t>(w.n) * 3 + static_cast<uint64_t>(w.o) +
                                  (w.s == spacing::uniform ? 0x5000 : 0);
            draw_abscissae(v, static_cast<int32_t>(count), over.lo, over.hi,
                           w.o == order::ascending ? order::ascending : order::random, seed);
            if (w.o != order::chained) intervals(t, shared_guide(w.n, w.s), v, w.o, hi);
            // first, second, (third, third,) second, first
            std::vector<double> took(w.who.size(), 0.0);
            std::vector<size_t> sequence;
            for (size_t c = 0; c < w.who.size(); ++c)
                sequence.push_back(c);
            for (size_t c = w.who.size(); c-- > 0;)
                sequence.push_back(c);
            for (const size_t c : sequence) {
                took[c] += w.who[c].pass(v, hi, out[c]);
                if (c != 0 && w.who[c].checked && !same_bits(out[0], out[c])) {
                    std::fprintf(stderr, "zantrix_large_bench: %s, n %d, %s: %s and %s disagree\n",
                                 order_name(w.o), w.n, spacing_name(w.s), w.who[0].name,
                                 w.who[c].name);
                    return 1;
                }
            }
            for (size_t c = 0; c < w.who.size(); ++c)
                w.ns[c].push_back(took[c] / 2 / static_cast<double>(count) * 1e9);
        }
        std::fprintf(stderr, "round %d of %d, %.0f s\n", round + 1, rounds, since(t_start));
    }

    std::printf("%d rounds, abscissae drawn anew every round over the table's range and 1%% "
                "beyond each end (%zu a chained pass, %zu an array pass); ns an abscissa, "
                "medians over the rounds; the ratio first / second within each round.\n\n",
                rounds, chained_count, array_count);
    std::printf("| row | n | spacing | first | second | beside | ratio, median | quartiles | "
                "min - max |\n|---|---:|---|---:|---:|---:|---:|---:|---:|\n");
    for (const row& w : rows) {
        const spread r = spread_of(ratios(w.ns[0], w.ns[1]));
        std::string beside = "";
        for (size_t c = 2; c < w.who.size(); ++c) {
            char text[64];
            std::snprintf(text, sizeof text, "%s%s %.1f", c == 2 ? "" : ", ", w.who[c].name,
                          quantile(w.ns[c], 0.5));
            beside += text;
        }
        std::printf("| %s | %d | %s | %.1f | %.1f | %s | %.3f | %.3f - %.3f | %.3f - %.3f |\n",
                    w.what, w.n, spacing_name(w.s), quantile(w.ns[0], 0.5), quantile(w.ns[1], 0.5),
                    beside.c_str(), r.median, r.q1, r.q3, r.min, r.max);
    }
    if (json != nullptr) write_json(json, rows, rounds, path, chained_count, array_count);
    zantrixcli::unload(lib);
    return 0;
}
