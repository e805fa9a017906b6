// zantrix_bench: the exports against their peers. Loads the library as
// hosts do (ZANTRIX_LIBRARY, else libzantrix beside this program), checks
// that all contenders agree, then hands over to Google Benchmark.
//
// Options of its own, besides Google Benchmark's:
//   --smoke          arrays of 2^12 abscissae, one iteration of every
//                    benchmark and NewTable up to 10^5 points only: shows
//                    that everything runs and agrees, in seconds; the
//                    figures mean nothing.
//   --sizes=N,N,...  only these table sizes (per-abscissa contenders and
//                    NewTable alike), e.g. --sizes=2,100,1000000.
#include "benchdata.h"
#include "contenders.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::vector<int32_t> which(std::begin(zantrixbench::sizes), std::end(zantrixbench::sizes));
    bool chosen = false;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--smoke") == 0) {
            zantrixbench::set_smoke();
        } else if (std::strncmp(argv[i], "--sizes=", 8) == 0) {
            which = zantrixbench::parse_sizes(argv[i] + 8, 2);
            chosen = true;
            if (which.empty()) {
                std::fprintf(stderr, "zantrix_bench: bad %s\n", argv[i]);
                return 2;
            }
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;

    std::vector<int32_t> copies;
    for (const int32_t n : chosen ? which
                                  : std::vector<int32_t>(std::begin(zantrixbench::copy_sizes),
                                                         std::end(zantrixbench::copy_sizes)))
        if (n >= 100 && (!zantrixbench::smoke() || n <= 100000)) copies.push_back(n);

    const char* env = std::getenv("ZANTRIX_LIBRARY");
    const std::string path =
        env != nullptr && *env != '\0' ? env : zantrixcli::default_library_path(argv[0]);
    zantrixcli::library lib;
    std::string error;
    if (!zantrixcli::load(path, lib, error)) {
        std::fprintf(stderr, "zantrix_bench: %s\n", error.c_str());
        return 1;
    }
    if (!zantrixbench::preflight(lib, which)) return 1;

    benchmark::AddCustomContext("zantrix_library", path);
    benchmark::AddCustomContext("abscissae_per_array",
                                std::to_string(zantrixbench::array_length()));
    zantrixbench::register_pairs(lib, which);
    zantrixbench::register_newtable(lib, copies);
    zantrixbench::register_kinds();
    zantrixbench::register_columns(lib, which);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    zantrixcli::unload(lib);
    return 0;
}
