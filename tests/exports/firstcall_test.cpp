// The first call into a freshly loaded library, through any export, masks
// all floating-point exceptions and selects double precision on the calling
// thread, once.
// Each case runs in a child process of its own, so the library is fresh.
#include "fpu.h"
#include "harness.h"
#include "values.h"

#include <cstdio>

namespace zantrixtest {
namespace {

unsigned hex(const std::string& s, size_t word) {
    unsigned a = 0, b = 0, c = 0;
    const int n = std::sscanf(s.c_str(), "%x %x %x", &a, &b, &c);
    return n > static_cast<int>(word) ? (word == 0 ? a : word == 1 ? b : c) : 0xFFFFFFFF;
}

TEST(FirstCall, SetsTheControlWordOfTheFirstCaller) {
    if (!have_x87) GTEST_SKIP() << "no x87 unit";
    struct row {
        unsigned before, after;
    };
    const row cases[] = {
        {0x0F32, 0x0E3F}, // 64-bit precision, chop, three exceptions unmasked
        {0x037F, 0x027F}, // the usual default
        {0x027F, 0x027F}, // already set up
        {0x1000, 0x123F}, // infinity control kept
        {0x0440, 0x067F}, // round down kept, bit 6 kept
    };
    // Through yTable, and through yTableArray and yTableColumns with a
    // count of 0 (which evaluate nothing but still set up) from the
    // control word that changes most.
    for (const std::string through : {"", "array", "columns"})
        for (const auto& c : cases) {
            if (!through.empty() && &c != &cases[0]) continue;
            char arg[8];
            std::snprintf(arg, sizeof arg, "%04x", c.before);
            const auto r = through.empty() ? probe({"cw", arg}) : probe({"cw", arg, through});
            ASSERT_TRUE(r.exited && r.code == 0) << r.out << r.err;
            EXPECT_EQ(cw_comparable(static_cast<uint16_t>(hex(r.out, 0))),
                      cw_comparable(static_cast<uint16_t>(c.after)))
                << "from " << arg << " through " << (through.empty() ? "yTable" : through) << ": "
                << r.out;
            EXPECT_EQ(hex(r.out, 1) & 0x1F80u, 0x1F80u) << "SSE exceptions masked: " << r.out;
        }
}

TEST(FirstCall, LeavesLaterThreadsAndLaterChangesAlone) {
    if (!have_x87) GTEST_SKIP() << "no x87 unit";
    const auto r = probe({"later"});
    ASSERT_TRUE(r.exited && r.code == 0) << r.out << r.err;
    EXPECT_EQ(cw_comparable(static_cast<uint16_t>(hex(r.out, 0))), cw_comparable(0x027F)) << r.out;
    EXPECT_EQ(cw_comparable(static_cast<uint16_t>(hex(r.out, 1))), cw_comparable(0x0F32)) << r.out;
    EXPECT_EQ(cw_comparable(static_cast<uint16_t>(hex(r.out, 2))), cw_comparable(0x0C7F)) << r.out;
}

TEST(FirstCall, DivisionByZeroInsideDoesNotTrap) {
    if (!have_x87) GTEST_SKIP() << "no x87 unit";
    // Without traps the case proves nothing: user-mode emulators such as
    // qemu do not deliver floating-point exceptions.
    const auto control = probe({"trap"});
    if (control.exited && control.code == 0)
        GTEST_SKIP() << "unmasked floating-point exceptions do not trap here: " << control.out;

    const auto r = probe({"divzero"});
    ASSERT_TRUE(r.exited && r.code == 0) << "trapped: " << r.out << r.err;
    double below = 0, nan = 0;
    ASSERT_EQ(std::sscanf(r.out.c_str(), "%lf %lf", &below, &nan), 2) << r.out;
    EXPECT_EQ(below, -inf);
    EXPECT_NE(nan, nan);
}

TEST(FirstCall, AReloadedLibraryStartsAfresh) {
    const auto r = probe({"reload"});
    ASSERT_TRUE(r.exited && r.code == 0) << r.out << r.err;
    // first number, cw after, value of table 1 after reload, cw, next number
    unsigned first = 0, cw1 = 0, cw2 = 0, again = 0;
    double stale = -1;
    ASSERT_EQ(std::sscanf(r.out.c_str(), "%u %x %lf %x %u", &first, &cw1, &stale, &cw2, &again), 5)
        << r.out;
    EXPECT_EQ(first, 1u);
    EXPECT_EQ(stale, 0.0) << "no table survives an unload";
    EXPECT_EQ(again, 1u) << "numbering starts again at 1";
    if (have_x87) {
        EXPECT_EQ(cw_comparable(static_cast<uint16_t>(cw1)), cw_comparable(0x027F));
        EXPECT_EQ(cw_comparable(static_cast<uint16_t>(cw2)), cw_comparable(0x027F))
            << "set-up ran again";
    }
}

} // namespace
} // namespace zantrixtest
