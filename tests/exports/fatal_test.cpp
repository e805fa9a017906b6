// Storage that cannot be obtained: one line on the terminal (never on the
// redirected standard streams), exit code 16, and no return to the host.
#include "harness.h"
#include "sanitizers.h"

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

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

TEST(Fatal, OrdinatesBeyondOneBlockEndTheProcessHoweverLargeTheirCount) {
    REQUIRE_CONSOLE();
    // NewTableColumns: the abscissae are obtained (and counted as used),
    // then the ordinates, n * columns of them, are refused at their full
    // size, never at a 32-bit product's.
    struct row {
        const char* points;
        const char* columns;
        const char* used;     // KB: the abscissae
        const char* required; // KB: the ordinates
    };
    const row cases[] = {
        {"2097152", "128", "00016384", "02097152"},  // 2^28: one beyond ZANTRIX_MAX_POINTS
        {"1048576", "4096", "00008192", "33554432"}, // 2^32: 0 as a 32-bit product
        {"65536", "65537", "00000512", "33554944"},  // 2^32 + 2^16: 65536 as one
    };
    for (const row& c : cases) {
        const auto r = probe({"newtable", c.points, c.columns}, console::terminal);
        ASSERT_TRUE(r.exited) << c.points << " x " << c.columns << ": crashed: " << r.terminal;
        EXPECT_EQ(r.code, 16) << c.points << " x " << c.columns;
        EXPECT_EQ(lines_of(r.terminal), "ZANTRIX-F016 tablecreate: " + insufficient +
                                            "The used size is " + c.used +
                                            "KB. The required size is " + c.required + "KB.\n")
            << c.points << " x " << c.columns;
        EXPECT_EQ(r.out, "") << "NewTableColumns must not return";
    }
}

// Runs the probe with a scenario `runs` times, up to `at_once` children at
// a time, each with a terminal of its own; the results in run order.
std::vector<childresult> probe_runs(const std::vector<std::string>& args, int runs, int at_once) {
    std::vector<childresult> results(static_cast<size_t>(runs));
    if (at_once == 1) {
        // From this thread alone: a child forked while other threads run
        // can hang in qemu's user-mode emulation before it execs.
        for (int k = 0; k < runs; ++k)
            results[static_cast<size_t>(k)] = probe(args, console::terminal);
        return results;
    }
    std::atomic<int> next{0};
    std::vector<std::thread> starters;
    for (int s = 0; s < at_once; ++s)
        starters.emplace_back([&] {
            for (int k = next.fetch_add(1); k < runs; k = next.fetch_add(1))
                results[static_cast<size_t>(k)] = probe(args, console::terminal);
        });
    for (auto& starter : starters)
        starter.join();
    return results;
}

TEST(Fatal, ThreadsStillEvaluatingWhenTheProcessEndsDoNotTurnExit16IntoACrash) {
    REQUIRE_CONSOLE();
    // The process's normal exit runs the library's unload step; it must not
    // take the tables from the eight reader threads still inside yTable and
    // yTableArray. Before it left them in place, every run crashed, four at
    // a time as one at a time. On Windows a child's terminal is the test's
    // own console, so one child runs at a time there.
    // In the emulated 32-bit PC, filling and registering 2,000,000 points
    // takes seconds a run; a tenth of that keeps the readers as busy.
    const int runs = 20;
    // One child at a time under an emulator, which may hang a child forked
    // beside running threads.
#if defined(_WIN32)
    const int at_once = 1;
#else
    const char* emulator = std::getenv("ZANTRIX_CHILD_EMULATOR");
    const int at_once = emulator != nullptr && *emulator != '\0' ? 1 : 4;
#endif
#if defined(_WIN32) && !defined(_WIN64)
    const char* points = "200000";
#else
    const char* points = "2000000";
#endif
    for (const char* table : {"ordered", "unordered"}) {
        const auto results = probe_runs({"readers", table, points}, runs, at_once);
        for (int k = 0; k < runs; ++k) {
            const auto& r = results[static_cast<size_t>(k)];
            SCOPED_TRACE(std::string(table) + " table, run " + std::to_string(k + 1));
            EXPECT_TRUE(r.exited) << "crashed instead of ending: " << r.terminal;
            EXPECT_EQ(r.code, 16);
            EXPECT_EQ(count_of(r.terminal, insufficient), 1u) << r.terminal;
            EXPECT_EQ(r.out, "") << "NewTable must not return";
            // A sanitizer's report of a reader in freed storage; the exit
            // can overtake the end it would make.
            EXPECT_EQ(r.err, "");
        }
    }
}

// Runs of the probe under an address-space limit, where one can bind it.
class FatalUnderALimit : public ::testing::Test {
  protected:
    void SetUp() override {
#if defined(_WIN32)
        GTEST_SKIP() << "address-space limits are a POSIX facility";
#endif
        if (std::getenv("ZANTRIX_CHILD_EMULATOR") != nullptr)
            GTEST_SKIP() << "an address-space limit would bind the emulator, not the program";
        if (sanitized_heap)
            GTEST_SKIP()
                << "the probe is built with a sanitizer, whose shadow memory alone exceeds "
                   "any address-space limit; the fault-injection tests cover this path";
    }
};

TEST_F(FatalUnderALimit, AllocationFailureUnderAnAddressSpaceLimit) {
    // 100,000,000 points (800 MB a vector) in a process limited to 512 MB.
    const auto r = probe({"limit", "512", "100000000"}, console::terminal);
    ASSERT_TRUE(r.exited) << r.terminal;
    EXPECT_EQ(r.code, 16);
    EXPECT_EQ(count_of(r.terminal, insufficient), 1u) << r.terminal;
    EXPECT_NE(r.terminal.find("The required size is 00781250KB."), std::string::npos) << r.terminal;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
}

TEST_F(FatalUnderALimit, ALargeRequestThatFailsWhileALargeTableIsHeldShowsExactlyWhatIsHeld) {
    // A table of 400,000 points held, in blocks mapped on their own (3.2 MB
    // of abscissae and of ordinates, 1.6 MB of guide: 7,999,992 bytes,
    // 7,813 KB rounded up), then 100,000,000 points under a 512 MB limit:
    // neither huge pages nor the heap can give 800 MB.
    const auto r = probe({"limit", "512", "100000000", "400000"}, console::terminal);
    ASSERT_TRUE(r.exited) << r.terminal;
    EXPECT_EQ(r.code, 16);
    EXPECT_EQ(lines_of(r.terminal),
              "ZANTRIX-F016 tablecreate: " + insufficient +
                  "The used size is 00007813KB. The required size is 00781250KB.\n");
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
