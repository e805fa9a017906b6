// Helpers for tests that drive the lookup module directly.
#pragma once

#include "reference.h"
#include "registry.h"
#include "storage.h"
#include "tablecount.h"
#include "tablelookup.h"
#include "tableregistry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace zantrixtest {

using namespace zantrix;

class RegistryTest : public ::testing::Test {
  protected:
    void SetUp() override { clear_registry(); }
    void TearDown() override {
        clear_registry();
        EXPECT_EQ(storage_inuse(), 0) << "storage still held after the registry was cleared";
    }
};

// A one-column table through tablenew, as the export registers it.
inline int32_t register_column(const std::string& name, const std::vector<double>& x,
                               const std::vector<double>& y) {
    const auto n = static_cast<int32_t>(y.size());
    return tablenew(vectorview{x.data(), {{n, 8}}}, matrixview{y.data(), {{n, 8}, {1, n * 8}}},
                    name.data(), static_cast<int32_t>(name.size()));
}

// A multi-column table (columns given one after the other) through tablenew.
inline int32_t register_columns(const std::string& name, const std::vector<double>& x,
                                const std::vector<std::vector<double>>& columns) {
    const auto n = static_cast<int32_t>(x.size());
    std::vector<double> y;
    for (const auto& c : columns)
        y.insert(y.end(), c.begin(), c.end());
    return tablenew(vectorview{x.data(), {{n, 8}}},
                    matrixview{y.data(), {{n, 8}, {static_cast<int32_t>(columns.size()), n * 8}}},
                    name.data(), static_cast<int32_t>(name.size()));
}

// Every table length from 3 to `last`, then the longer ones given.
inline std::vector<int> lengths_to(int last, std::initializer_list<int> longer) {
    std::vector<int> lengths;
    for (int nx = 3; nx <= last; ++nx)
        lengths.push_back(nx);
    lengths.insert(lengths.end(), longer);
    return lengths;
}

inline std::string stored_name(int32_t number) {
    return std::string(tableregistry[number - 1].name, namewidth);
}

inline std::string padded(const std::string& s) {
    return s + std::string(ZANTRIX_NAME_BYTES - s.size(), ' ');
}

} // namespace zantrixtest
