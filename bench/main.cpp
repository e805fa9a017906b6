// zantrix_bench: yTable against its peers. Loads the library as hosts do
// (ZANTRIX_LIBRARY, else libzantrix beside this program), checks that all
// contenders agree, then hands over to Google Benchmark.
#include "contenders.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;

    const char* env = std::getenv("ZANTRIX_LIBRARY");
    const std::string path =
        env != nullptr && *env != '\0' ? env : zantrixhost::default_library_path(argv[0]);
    zantrixhost::library lib;
    std::string error;
    if (!zantrixhost::load(path, lib, error)) {
        std::fprintf(stderr, "zantrix_bench: %s\n", error.c_str());
        return 1;
    }
    if (!zantrixbench::preflight(lib)) return 1;

    benchmark::AddCustomContext("zantrix_library", path);
    zantrixbench::register_lookup(lib);
    zantrixbench::register_vector();
    zantrixbench::register_kinds();
    zantrixbench::register_newtable(lib);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    zantrixhost::unload(lib);
    return 0;
}
