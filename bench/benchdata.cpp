#include "benchdata.h"
#include "contenders.h"
#include "kernels.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>

namespace zantrixbench {

namespace {

int32_t length = 1 << 20;
bool smoke_run = false;

table make_table(int32_t n) {
    std::mt19937_64 rng(0x5A4E5452u + static_cast<uint64_t>(n));
    std::uniform_real_distribution<double> step(0.5, 1.5);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    table t;
    t.x.resize(static_cast<size_t>(n));
    t.y.resize(static_cast<size_t>(n));
    double at = 0.0;
    for (int32_t i = 0; i < n; ++i) {
        t.x[i] = at;
        t.y[i] = value(rng);
        at += step(rng);
    }
    return t;
}

} // namespace

int32_t array_length() {
    return length;
}

bool smoke() {
    return smoke_run;
}

void set_smoke() {
    smoke_run = true;
    length = 1 << 12;
}

const char* order_name(order o) {
    switch (o) {
    case order::random:
        return "random";
    case order::ascending:
        return "ascending";
    case order::chained:
        break;
    }
    return "chained";
}

const table& shared_table(int32_t n) {
    static std::map<int32_t, std::unique_ptr<table>> made;
    auto& t = made[n];
    if (!t) t = std::make_unique<table>(make_table(n));
    return *t;
}

std::vector<double> make_abscissae(const table& t, int32_t count, order o, uint64_t seed) {
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> over(t.x.front(), t.x.back());
    std::vector<double> v(static_cast<size_t>(count));
    for (double& d : v)
        d = over(rng);
    if (o == order::ascending) std::sort(v.begin(), v.end());
    return v;
}

int32_t interval_of(const table& t, double v) {
    // The first interior abscissa v is below; none (NaN is below none):
    // the last interval.
    const double* a = t.x.data() + 1;
    const double* end = t.x.data() + t.n() - 1;
    const double* first = std::upper_bound(a, end, v, [](double p, double q) { return p < q; });
    return static_cast<int32_t>(first - a) + 1;
}

const abscissae& shared_abscissae(int32_t n, order o) {
    static std::map<std::pair<int32_t, order>, std::unique_ptr<abscissae>> made;
    auto& a = made[{n, o}];
    if (!a) {
        const table& t = shared_table(n);
        a = std::make_unique<abscissae>();
        const uint64_t seed = 7 * static_cast<uint64_t>(n) + static_cast<uint64_t>(o);
        a->v = make_abscissae(t, length, o, seed);
        // By the guide kernel, which the preflight holds to std::upper_bound
        // and to yTable: a bisection of 10^7 points would take seconds here.
        const guide_kernel& g = shared_guide(n);
        a->hi.resize(a->v.size());
        for (size_t k = 0; k < a->v.size(); ++k)
            a->hi[k] = g.interval(a->v[k]);
    }
    return *a;
}

const guide_kernel& shared_guide(int32_t n) {
    static std::map<int32_t, std::unique_ptr<guide_kernel>> made;
    auto& g = made[n];
    if (!g) g = std::make_unique<guide_kernel>(shared_table(n));
    return *g;
}

int32_t registered(const zantrixcli::library& lib, int32_t n) {
    static std::map<int32_t, int32_t> numbers;
    auto [it, fresh] = numbers.try_emplace(n, 0);
    if (fresh) {
        const table& t = shared_table(n);
        const std::string name = "bench" + std::to_string(n);
        const int32_t points = t.n();
        it->second = lib.newtable(t.x.data(), t.y.data(), &points, name.c_str(),
                                  static_cast<int32_t>(name.size()));
    }
    return it->second;
}

std::vector<int32_t> parse_sizes(const char* text, int32_t least) {
    std::vector<int32_t> out;
    while (*text != '\0') {
        char* end = nullptr;
        const long n = std::strtol(text, &end, 10);
        if (end == text || n < least || n > 100000000) return {};
        out.push_back(static_cast<int32_t>(n));
        if (*end != ',' && *end != '\0') return {};
        text = *end == ',' ? end + 1 : end;
    }
    return out;
}

} // namespace zantrixbench
