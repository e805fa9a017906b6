// zantrix-faultchild LIB SCENARIO: registers a scenario's tables through
// the loaded library, printing one line after each NewTable returns. Run
// against the fault-injection library with ZANTRIX_FAIL_AT=k, the k-th
// storage request must end the process inside a NewTable: the lines of the
// calls before it appear, that call's line never does. A run that
// completes evaluates every number with yTable and yTableArray (which
// request no storage) and ends with the number of storage requests it
// made.
#include "dynlib.h"
#include "scenarios.h"

#include <cstdio>
#include <cstdlib>

using namespace zantrixcli;
using namespace zantrixtest;

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: zantrix-faultchild LIB SCENARIO\n");
        return 2;
    }
    const faultscenario* scenario = find_fault_scenario(argv[2]);
    library lib;
    std::string error;
    if (scenario == nullptr || !load(argv[1], lib, error)) {
        std::fprintf(stderr, "zantrix-faultchild: %s\n", error.c_str());
        return 3;
    }
    int call = 0;
    for (const auto& r : scenario->calls) {
        ++call;
        std::vector<double> x(static_cast<size_t>(r.points));
        std::vector<double> y(x.size());
        for (size_t i = 0; i < x.size(); ++i)
            x[i] = static_cast<double>(i), y[i] = call + 0.5 * static_cast<double>(i);
        const int32_t number = lib.newtable(x.data(), y.data(), &r.points, r.name.data(),
                                            static_cast<int32_t>(r.name.size()));
        std::printf("call %d returned %d\n", call, number);
        std::fflush(stdout);
    }
    // Evaluations: the requests counted below must be NewTable's alone.
    const std::vector<double> v = {-1, 0, 0.5, 3, 99.5, 1e9};
    std::vector<double> y(v.size());
    const auto count = static_cast<int32_t>(v.size());
    for (int32_t number = 0; number <= 31; ++number) {
        for (const double a : v)
            (void)lib.ytable(&a, &number);
        if (lib.ytablearray == nullptr) {
            std::printf("yTableArray is not exported\n");
            break;
        }
        (void)lib.ytablearray(v.data(), &number, &count, y.data());
    }
    using counter = int64_t (*)();
    const auto requests = reinterpret_cast<counter>(symbol(lib, "zantrix_storage_requests"));
    std::printf("requests %lld\n", requests != nullptr ? static_cast<long long>(requests()) : -1LL);
    unload(lib);
    return 0;
}
