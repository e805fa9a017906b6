// Export-level tests load the built library at run time, as hosts do.
#pragma once

#include "child.h"
#include "dynlib.h"
#include "reference.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace zantrixtest {

inline std::string library_path() {
    return program_dir() + "/" + zantrixcli::library_file_name();
}

#if defined(_WIN32)
inline std::string probe_path() {
    return program_dir() + "/zantrix-probe.exe";
}
#else
inline std::string probe_path() {
    return program_dir() + "/zantrix-probe";
}
#endif

// Runs the probe on the built library with a scenario and its arguments.
inline childresult probe(std::vector<std::string> args, console mode = console::none) {
    args.insert(args.begin(), {probe_path(), library_path()});
    return run_child(args, mode);
}

// A freshly loaded library for every test.
class Exports : public ::testing::Test {
  protected:
    zantrixcli::library lib;

    void SetUp() override {
        std::string error;
        ASSERT_TRUE(zantrixcli::load(library_path(), lib, error)) << error;
    }
    void TearDown() override { zantrixcli::unload(lib); }

    int32_t add(const std::string& name, std::vector<double> x, std::vector<double> y) {
        const auto n = static_cast<int32_t>(x.size());
        return lib.newtable(x.data(), y.data(), &n, name.data(), static_cast<int32_t>(name.size()));
    }
    double at(double v, int32_t number) { return lib.ytable(&v, &number); }
};

} // namespace zantrixtest
