// Storage that cannot be obtained: one line on the terminal (never on the
// redirected standard streams), exit code 16, and no return to the host.
#include "harness.h"
#include "sanitizers.h"

#include <cstdlib>

namespace zantrixtest {
namespace {

// Tests that need a console of their own skip where there is none (a
// Windows test started without one).
#define REQUIRE_CONSOLE()                                                                          \
    if (!have_console()) GTEST_SKIP() << "no console to capture"

const std::string insufficient =
    "The dynamic area cannot be reserved because of insufficient area. ";

size_t count_of(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (auto p = text.find(what); p != std::string::npos; p = text.find(what, p + 1))
        ++n;
    return n;
}

TEST(Fatal, OversizedRequestWritesOneLineOnTheTerminalAndExits16) {
    REQUIRE_CONSOLE();
    // 300,000,000 points: 2.4 GB for the abscissae, beyond a 32-bit count.
    const auto r = probe({"newtable", "300000000"}, console::terminal);
    ASSERT_TRUE(r.exited) << "crashed instead of ending: " << r.terminal;
    EXPECT_EQ(r.code, 16);
    EXPECT_EQ(lines_of(r.terminal),
              "ZANTRIX-F016 tablecreate: " + insufficient +
                  "The used size is 00000000KB. The required size is 02343750KB.\n");
    EXPECT_EQ(r.out, "") << "NewTable must not return";
    EXPECT_EQ(r.err, "");
}

TEST(Fatal, ThreadsStillEvaluatingWhenTheProcessEndsDoNotTurnExit16IntoACrash) {
    REQUIRE_CONSOLE();
    // The process's normal exit runs the library's unload step; it must not
    // take the tables from the eight reader threads still inside yTable and
    // yTableArray. Before it left them in place, 19 runs in 20 crashed.
    // Fewer runs where each child starts slowly: emulated, or under Wine.
#if defined(_WIN32)
    const int runs = 3;
#else
    const int runs = std::getenv("ZANTRIX_CHILD_EMULATOR") != nullptr ? 3 : 20;
#endif
    for (const char* table : {"ordered", "unordered"}) {
        for (int k = 0; k < runs; ++k) {
            const auto r = probe({"readers", table}, console::terminal);
            ASSERT_TRUE(r.exited) << table << " table, run " << k + 1
                                  << ": crashed instead of ending: " << r.terminal;
            EXPECT_EQ(r.code, 16) << table << " table, run " << k + 1;
            EXPECT_EQ(count_of(r.terminal, insufficient), 1u) << r.terminal;
            EXPECT_EQ(r.out, "") << "NewTable must not return";
        }
    }
}

TEST(Fatal, AllocationFailureUnderAnAddressSpaceLimit) {
#if defined(_WIN32)
    GTEST_SKIP() << "address-space limits are a POSIX facility";
#endif
    if (std::getenv("ZANTRIX_CHILD_EMULATOR") != nullptr)
        GTEST_SKIP() << "an address-space limit would bind the emulator, not the program";
    if (sanitized_heap)
        GTEST_SKIP() << "the probe is built with a sanitizer, whose shadow memory alone exceeds "
                        "any address-space limit; the fault-injection tests cover this path";
    // 100,000,000 points (800 MB a vector) in a process limited to 512 MB.
    const auto r = probe({"limit", "512", "100000000"}, console::terminal);
    ASSERT_TRUE(r.exited) << r.terminal;
    EXPECT_EQ(r.code, 16);
    EXPECT_EQ(count_of(r.terminal, insufficient), 1u) << r.terminal;
    EXPECT_NE(r.terminal.find("The required size is 00781250KB."), std::string::npos) << r.terminal;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
}

TEST(Fatal, WithoutATerminalTheLineIsSeenNowhere) {
    const auto r = probe({"newtable", "300000000"}, console::none);
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.code, 16);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
}

TEST(Fatal, LoadingAndUnloadingIsQuiet) {
    REQUIRE_CONSOLE();
    const auto r = probe({"quiet"}, console::terminal);
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.terminal, "");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
}

} // namespace
} // namespace zantrixtest
