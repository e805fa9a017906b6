// The NewTable sequences that the fault-injection tests fail at every
// storage request, shared by the child that runs them and the test that
// predicts each run's diagnostic.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace zantrixtest {

struct registration {
    std::string name;
    int32_t points;
};

struct faultscenario {
    const char* id;
    std::vector<registration> calls;
};

inline std::vector<faultscenario> fault_scenarios() {
    std::vector<registration> thirty;
    for (int k = 1; k <= 30; ++k)
        thirty.push_back({"t" + std::to_string(k), 100});
    thirty.push_back({"t31", 100}); // refused: no storage is requested
    thirty.push_back({"t30", 250}); // the 30th table replaced in the full registry

    return {
        {"first", {{"first", 1000}}},
        // Replacements that grow, empty and shrink a table between others.
        {"replace", {{"a", 1000}, {"b", 10}, {"a", 3000}, {"b", 0}, {"a", 500}}},
        {"thirtieth", thirty},
        // Blocks of a huge page (2 MiB) and more, mapped on their own,
        // held and given back among ordinary ones: 2.4 MB of abscissae
        // and of ordinates at 300,000 points, and a 2.4 MB guide too at
        // 600,000.
        {"large", {{"large", 300000}, {"small", 10}, {"large", 600000}, {"large", 0}}},
        // A large table registered again with about its count takes the
        // blocks it gave back (a request served by one fails all the
        // same); with far fewer points, or more than they hold, new ones.
        {"reuse", {{"r", 600000}, {"r", 599999}, {"r", 600000}, {"r", 200000}, {"r", 600000}}},
    };
}

// How GoogleTest names a scenario in its messages.
inline void PrintTo(const faultscenario& s, std::ostream* os) {
    *os << s.id;
}

inline const faultscenario* find_fault_scenario(const std::string& id) {
    static const std::vector<faultscenario> all = fault_scenarios();
    for (const auto& s : all)
        if (id == s.id) return &s;
    return nullptr;
}

} // namespace zantrixtest
