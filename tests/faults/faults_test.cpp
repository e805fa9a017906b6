// Fault injection at every storage request. A counting run of each
// scenario against the test library zantrix_faulty finds how many storage
// requests it makes; then, for every k, the k-th request is made to fail.
// Each time the process must end inside that NewTable with exit code 16,
// after writing exactly the one diagnostic line -- with the sizes held and
// asked for at that moment -- to its terminal and nothing to its standard
// streams, and no NewTable after the failure may return.
#include "child.h"
#include "scenarios.h"
#include "tableguide.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>

namespace zantrixtest {
namespace {

struct request {
    int call;         // 1-based NewTable call that makes it
    int64_t used;     // bytes held when it is made
    int64_t required; // bytes it asks for
};

// Every storage request of a scenario, in order: a registration asks for
// the abscissae, then the ordinates, each 8 bytes a point, then, for a long
// table, its guide; a replacement gives the old table back first; a new
// name in a full registry asks for nothing.
std::vector<request> storage_plan(const faultscenario& s, std::vector<int32_t>& numbers) {
    std::map<std::string, std::pair<int32_t, int64_t>> tables; // number, bytes
    std::vector<request> plan;
    int64_t used = 0;
    int call = 0;
    for (const auto& r : s.calls) {
        ++call;
        auto known = tables.find(r.name);
        if (known == tables.end() && tables.size() == 30) {
            numbers.push_back(0);
            continue;
        }
        int32_t number = 0;
        if (known != tables.end()) {
            number = known->second.first;
            used -= known->second.second;
        } else {
            number = static_cast<int32_t>(tables.size()) + 1;
        }
        const int64_t bytes = int64_t{r.points > 0 ? r.points : 0} * 8;
        std::vector<int64_t> blocks = {bytes, bytes};
        if (const int64_t guide = zantrix::guideblockbytes(r.points); guide > 0)
            blocks.push_back(guide);
        const int64_t before = used;
        for (const int64_t block : blocks) {
            plan.push_back({call, used, block});
            used += block;
        }
        tables[r.name] = {number, used - before};
        numbers.push_back(number);
    }
    return plan;
}

std::string kilobytes(int64_t bytes) {
    char digits[24];
    std::snprintf(digits, sizeof digits, "%08lld", static_cast<long long>((bytes + 1023) / 1024));
    return digits;
}

std::string returned_lines(const std::vector<int32_t>& numbers, int calls) {
    std::string out;
    for (int c = 1; c <= calls; ++c)
        out += "call " + std::to_string(c) + " returned " + std::to_string(numbers[c - 1]) + "\n";
    return out;
}

childresult run_scenario(const faultscenario& s, int64_t failat) {
    if (failat > 0)
        setenv("ZANTRIX_FAIL_AT", std::to_string(failat).c_str(), 1);
    else
        unsetenv("ZANTRIX_FAIL_AT");
    const std::string dir = program_dir();
    auto r = run_child({dir + "/zantrix-faultchild", dir + "/libzantrix_faulty.so", s.id},
                       console::terminal);
    unsetenv("ZANTRIX_FAIL_AT");
    return r;
}

class StorageFaults : public ::testing::TestWithParam<faultscenario> {};

TEST_P(StorageFaults, EveryRequestThatFailsEndsTheProcessInsideThatCall) {
    const faultscenario& s = GetParam();
    std::vector<int32_t> numbers;
    const std::vector<request> plan = storage_plan(s, numbers);
    const int calls = static_cast<int>(s.calls.size());

    // The counting run: nothing fails, every call returns.
    const auto whole = run_scenario(s, 0);
    ASSERT_TRUE(whole.exited && whole.code == 0) << whole.out << whole.err << whole.terminal;
    EXPECT_EQ(whole.terminal, "");
    EXPECT_EQ(whole.err, "");
    ASSERT_EQ(whole.out,
              returned_lines(numbers, calls) + "requests " + std::to_string(plan.size()) + "\n")
        << "the scenario's storage requests differ from the plan";

    for (size_t k = 1; k <= plan.size(); ++k) {
        SCOPED_TRACE(testing::Message() << s.id << ": request " << k << " of " << plan.size());
        const request& failing = plan[k - 1];
        const auto r = run_scenario(s, static_cast<int64_t>(k));
        ASSERT_TRUE(r.exited) << "crashed instead of ending: " << r.err << r.terminal;
        EXPECT_EQ(r.code, 16);
        EXPECT_EQ(r.terminal, "ZANTRIX-F016 tablecreate: The dynamic area cannot be reserved "
                              "because of insufficient area. The used size is " +
                                  kilobytes(failing.used) + "KB. The required size is " +
                                  kilobytes(failing.required) + "KB.\r\n");
        EXPECT_EQ(r.out, returned_lines(numbers, failing.call - 1))
            << "call " << failing.call << " must not return";
        EXPECT_EQ(r.err, "");
    }
}

INSTANTIATE_TEST_SUITE_P(Scenarios, StorageFaults, ::testing::ValuesIn(fault_scenarios()),
                         [](const testing::TestParamInfo<faultscenario>& param) {
                             return std::string(param.param.id);
                         });

} // namespace
} // namespace zantrixtest
