// Unloading gives back every block the library held.
#include "addressspace.h"
#include "harness.h"
#include "sanitizers.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace zantrixtest {
namespace {

// One load as a busy host uses it: 30 tables (of 0, 1 and up to 400
// points), the 31st name refused, eleven replacements with other point
// counts (the first growing from none to 150), evaluations of every
// number, unload. The tables are the identity y = x on 0, 1, 2, ..., so
// any of two or more points gives v back exactly.
void churn(const std::string& path) {
    zantrixcli::library lib;
    std::string error;
    ASSERT_TRUE(zantrixcli::load(path, lib, error)) << error;
    std::vector<double> x(400);
    for (size_t k = 0; k < x.size(); ++k)
        x[k] = double(k);
    int32_t points[31] = {};
    auto put = [&](int k, int32_t n) {
        const std::string name = "t" + std::to_string(k);
        points[k] = n;
        ASSERT_EQ(lib.newtable(x.data(), x.data(), &n, name.data(), int32_t(name.size())), k);
    };
    for (int k = 1; k <= 30; ++k)
        put(k, k == 1 ? 0 : k == 2 ? 1 : (k * 37) % 400);
    const int32_t two = 2;
    ASSERT_EQ(lib.newtable(x.data(), x.data(), &two, "t31", 3), 0);
    put(1, 150);
    for (int k = 3; k <= 30; k += 3)
        put(k, (k * 53) % 400);
    const double v = 17.5;
    for (int32_t number = 0; number <= 31; ++number) {
        const bool line = number >= 1 && number <= 30 && points[number] >= 2;
        EXPECT_EQ(lib.ytable(&v, &number), line ? v : 0.0) << "table " << number;
    }
    zantrixcli::unload(lib);
}

#if defined(_WIN32)
// The library keeps its tables in a private heap of its own, destroyed at
// unload: the process's heap list and private bytes stay where they were.
TEST(Lifecycle, UnloadCyclesDestroyThePrivateHeap) {
    const std::string path = library_path();
    for (int k = 0; k < 3; ++k)
        churn(path);
    const DWORD heaps_before = GetProcessHeaps(0, nullptr);
    for (int k = 0; k < 200; ++k)
        churn(path);
    EXPECT_EQ(GetProcessHeaps(0, nullptr), heaps_before) << "a heap survived an unload";

    // And while loaded, the tables live in one heap beyond the process's.
    zantrixcli::library lib;
    std::string error;
    ASSERT_TRUE(zantrixcli::load(path, lib, error)) << error;
    const int32_t n = 2;
    const double xy[2] = {0, 1};
    ASSERT_EQ(lib.newtable(xy, xy, &n, "h", 1), 1);
    EXPECT_EQ(GetProcessHeaps(0, nullptr), heaps_before + 1);
    zantrixcli::unload(lib);
    EXPECT_EQ(GetProcessHeaps(0, nullptr), heaps_before);
}
#endif

TEST(Lifecycle, AThousandBusyCyclesKeepTheHostHeapFlat) {
    // Under AddressSanitizer the sanitizer's allocator is measured instead
    // of glibc's, so the check holds in the asan build too.
    const std::string path = library_path();
    for (int k = 0; k < 3; ++k)
        churn(path);
    const size_t before = heap_bytes_in_use();
    if (before == 0) GTEST_SKIP() << "the heap in use cannot be measured here";
    for (int k = 0; k < 1000; ++k) {
        churn(path);
        if (HasFatalFailure()) return;
    }
    const size_t after = heap_bytes_in_use();
    // A cycle holds up to 90 KB of tables; growth would be per cycle.
    EXPECT_LT(after, before + 4096)
        << "bytes in use grew by " << (after - before) << " over 1000 cycles";
}

// Tables whose blocks are a huge page (2 MiB) or more, which the library
// maps on their own: replaced, the old blocks go back at once; unloaded,
// all of them do. A table of n points holds 20n bytes here (8n of
// abscissae, 8n of ordinates, 4n of guide), 6 to 12 MB; each load
// registers 36 MB of them, under one name, and leaves 10 MB at unload.
TEST(Lifecycle, LargeTablesGoBackWhenReplacedAndWhenUnloaded) {
    const std::string path = library_path();
    const int32_t sizes[] = {400000, 600000, 300000, 500000};
    std::vector<double> x(600000);
    std::vector<double> y(x.size());
    for (size_t k = 0; k < x.size(); ++k) {
        x[k] = double(k);
        y[k] = 2.0 * double(k) + 1.0;
    }
    uint64_t base = 0;
    uint64_t loaded = 0; // the most held above base while loaded
    const auto cycle = [&] {
        zantrixcli::library lib;
        std::string error;
        ASSERT_TRUE(zantrixcli::load(path, lib, error)) << error;
        for (const int32_t n : sizes) {
            ASSERT_EQ(lib.newtable(x.data(), y.data(), &n, "large", 5), 1);
            // y = 2x + 1, exactly, inside the table and beyond its ends.
            const int32_t number = 1;
            for (const double v : {-2.5, 0.5, 12345.25, double(n) - 1.5, double(n) + 3.5})
                EXPECT_EQ(lib.ytable(&v, &number), 2.0 * v + 1.0) << n << " points at " << v;
            if (base != 0) {
                const uint64_t now = address_space_in_use();
                if (now > base && now - base > loaded) loaded = now - base;
            }
        }
        zantrixcli::unload(lib);
    };
    for (int k = 0; k < 2; ++k)
        cycle();
    // A sanitizer's heap keeps the blocks given back in quarantine, their
    // address space with them: there the tables are only evaluated, and
    // lsan-unload looks for leaks.
    if (sanitized_heap) GTEST_SKIP() << "the sanitizer's quarantine holds address space";
    base = address_space_in_use();
    if (base == 0) GTEST_SKIP() << "the address space in use cannot be measured here";
    for (int k = 0; k < 10; ++k) {
        cycle();
        if (HasFatalFailure()) return;
    }
    const uint64_t after = address_space_in_use();
    // The largest table is 12 MB: one held at a time, with room for the
    // C heap's own slack; four held (nothing given back) would be 36 MB.
    EXPECT_LT(loaded, uint64_t{24} << 20) << "a replaced table's blocks were kept";
    // Ten loads leave 100 MB behind if the last table's blocks outlive
    // the unload.
    EXPECT_LT(after, base + (uint64_t{8} << 20))
        << "the address space grew by " << (after - base) << " bytes over 10 loads";
}

} // namespace
} // namespace zantrixtest
