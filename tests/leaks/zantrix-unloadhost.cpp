// zantrix-unloadhost LIB [CYCLES]: a host that loads the library, fills the
// registry (tables of 0, 1 and many points, a refused 31st name),
// replaces tables with other point counts (some of them large enough for
// huge pages), evaluates them all (yTable and yTableArray) and unloads the
// library again, CYCLES times (3 by default). Run under valgrind (or
// LeakSanitizer), nothing the library allocated may outlive dlclose.
// Exits 1 when a value is wrong.
#include "dynlib.h"
#include "reference.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace zantrixcli;
using namespace zantrixtest;

namespace {

struct table {
    std::vector<double> x, y;
};

table make_table(int points, int seed) {
    table t;
    for (int i = 0; i < points; ++i) {
        t.x.push_back(i * 0.5 + seed);
        t.y.push_back((i * 7 + seed) % 13 - 6.0);
    }
    return t;
}

bool cycle(const std::string& path, int round) {
    library lib;
    std::string error;
    if (!load(path, lib, error) || lib.ytablearray == nullptr) {
        std::fprintf(stderr, "zantrix-unloadhost: %s\n",
                     lib.handle == nullptr ? error.c_str() : "yTableArray is not exported");
        return false;
    }
    std::vector<table> tables(30);
    bool ok = true;
    auto put = [&](int number, int points, int seed) {
        tables[number - 1] = make_table(points, seed);
        const table& t = tables[number - 1];
        const std::string name = "table " + std::to_string(number);
        const auto n = static_cast<int32_t>(points);
        const int32_t got = lib.newtable(t.x.data(), t.y.data(), &n, name.data(),
                                         static_cast<int32_t>(name.size()));
        ok = ok && got == number;
    };
    for (int k = 1; k <= 30; ++k)
        put(k, k == 1 ? 0 : k == 2 ? 1 : 40 * k + round, k);
    const double one = 1;
    const int32_t n = 1;
    ok = ok && lib.newtable(&one, &one, &n, "the 31st", 8) == 0;
    for (int k = 3; k <= 30; k += 3)
        put(k, k % 2 == 0 ? 2000 : 5, -k); // replaced, larger or smaller
    // Tables whose blocks are a huge page or more (mapped on their own),
    // replaced by others of their kind, by a small one and by a large one
    // again, which the unload must give back.
    for (const int points : {300000, 400000, 7, 270000 + round})
        put(29, points, 29);

    const std::vector<double> v = {-3.0, 0.25, 7.5, 1e6};
    const auto count = static_cast<int32_t>(v.size());
    std::vector<double> y(v.size());
    for (int k = 0; k <= 31; ++k) {
        const int32_t number = k;
        const int32_t returned = lib.ytablearray(v.data(), &number, &count, y.data());
        ok = ok && returned == (k >= 1 && k <= 30 ? count : 0);
        for (size_t e = 0; e < v.size(); ++e) {
            const double got = lib.ytable(&v[e], &number);
            double want = 0.0;
            if (k >= 1 && k <= 30) {
                const table& t = tables[k - 1];
                want = reference_value(t.x.data(), t.y.data(), static_cast<int32_t>(t.x.size()), 0,
                                       v[e]);
            }
            ok = ok && same_bits(got, want) && same_bits(y[e], want);
        }
    }
    unload(lib);
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: zantrix-unloadhost LIB [CYCLES]\n");
        return 2;
    }
    const int cycles = argc > 2 ? std::atoi(argv[2]) : 3;
    for (int round = 0; round < cycles; ++round)
        if (!cycle(argv[1], round)) {
            std::fprintf(stderr, "zantrix-unloadhost: wrong result in cycle %d\n", round);
            return 1;
        }
    std::printf("%d cycles\n", cycles);
    return 0;
}
