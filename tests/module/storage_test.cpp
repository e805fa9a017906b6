// The storage unit: the exact in-use count, the refusal of oversized
// requests, the text of the fatal diagnostic, and large blocks: mapped on
// their own with huge pages asked for (Linux), from the heap when that
// mapping cannot be had, given back at unload unless the process is
// ending, and taken again under a storagereuse by the requests they fit.
#include "fatal.h"
#include "fixture.h"
#include "heap.h"
#include "sanitizers.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#if defined(__linux__)
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace zantrixtest {
namespace {

constexpr int64_t mib = int64_t{1} << 20;

TEST(Storage, CountsRequestedBytesExactly) {
    const int64_t before = storage_inuse();
    void* a = storage_obtain(0, "test");
    void* b = storage_obtain(1500, "test");
    void* c = storage_obtain(13, "test");
    EXPECT_NE(a, nullptr) << "an empty block still exists";
    EXPECT_NE(a, b);
    for (const void* block : {a, b, c})
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % alignof(double), 0u) << "doubles fit";
    EXPECT_EQ(storage_inuse() - before, 1513);
    storage_giveback(b);
    EXPECT_EQ(storage_inuse() - before, 13);
    storage_giveback(a);
    storage_giveback(c);
    storage_giveback(nullptr);
    EXPECT_EQ(storage_inuse(), before);
}

TEST(Storage, DiagnosticLineShowsRoundedUpKilobytesInEightDigits) {
    struct row {
        int64_t used, required;
        const char* used_kb;
        const char* required_kb;
    };
    const row cases[] = {
        {1500, 1000000, "00000002", "00000977"},
        {0, 0, "00000000", "00000000"},
        {1024, 1025, "00000001", "00000002"},
        {int64_t{300000000} * 8, INT64_MAX, "02343750", "99999999"},
    };
    for (const auto& c : cases) {
        char line[256];
        const size_t n = fatal_line(line, sizeof line, "tablecreate", c.used, c.required);
        EXPECT_EQ(std::string(line, n),
                  std::string("ZANTRIX-F016 tablecreate: The dynamic area cannot be reserved "
                              "because of insufficient area. The used size is ") +
                      c.used_kb + "KB. The required size is " + c.required_kb + "KB.");
    }
}

TEST(Storage, DiagnosticLineIsTruncatedNotOverrun) {
    char small[12];
    std::memset(small, 'X', sizeof small);
    const size_t n = fatal_line(small, 8, "p", 1, 1);
    EXPECT_EQ(n, 7u);
    EXPECT_EQ(std::string(small), "ZANTRIX");
    EXPECT_EQ(small[8], 'X');
}

TEST(StorageDeathTest, RequestsBeyondThirtyOneBitsEndTheProcessWithCode16) {
    EXPECT_EXIT(storage_obtain(int64_t{INT32_MAX} + 1, "test"), ::testing::ExitedWithCode(16), "");
    EXPECT_EXIT(storage_obtain(-1, "test"), ::testing::ExitedWithCode(16), "");
}

TEST(StorageDeathTest, AHugeMatrixIsRefusedNotWrapped) {
    // 65536 x 65536 doubles is 2^35 bytes; wrapped to 32 bits it would be 0.
    const double one = 1.0;
    tablerecord rec{};
    EXPECT_EXIT(tablecreate(rec, vectorview{&one, {{1, 0}}},
                            matrixview{&one, {{65536, 0}, {65536, 0}}}, nullptr, 0),
                ::testing::ExitedWithCode(16), "");
}

// Blocks either side of a huge page (2 MiB), among ordinary ones: the
// count stays exact at every step, and each block holds its own bytes
// from the first to the last.
TEST(Storage, LargeBlocksAreCountedExactlyAndHoldTheirBytes) {
    const int64_t sizes[] = {0,           1500, 2 * mib - 64, 2 * mib, 2 * mib + 1,
                             3 * mib + 5, mib,  24 * mib + 3, 8 * mib, 13};
    const size_t count = std::size(sizes);
    const int64_t before = storage_inuse();
    std::vector<unsigned char*> blocks;
    int64_t held = 0;
    for (size_t k = 0; k < count; ++k) {
        auto* block = static_cast<unsigned char*>(storage_obtain(sizes[k], "test"));
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % alignof(double), 0u) << sizes[k];
        std::memset(block, int(k + 1), static_cast<size_t>(sizes[k]));
        blocks.push_back(block);
        held += sizes[k];
        EXPECT_EQ(storage_inuse() - before, held) << "after a block of " << sizes[k];
    }
    for (size_t k = 0; k < count; ++k) {
        const auto size = static_cast<size_t>(sizes[k]);
        size_t wrong = 0;
        for (size_t b = 0; b < size; ++b)
            wrong += blocks[k][b] != k + 1;
        EXPECT_EQ(wrong, 0u) << "bytes of the block of " << sizes[k] << " overwritten";
    }
    for (const size_t k : {5u, 0u, 7u, 3u, 9u, 1u, 8u, 2u, 6u, 4u}) {
        storage_giveback(blocks[k]);
        held -= sizes[k];
        EXPECT_EQ(storage_inuse() - before, held) << "after giving back " << sizes[k];
    }
    EXPECT_EQ(storage_inuse(), before);
}

// Under a storagereuse, the large blocks given back serve the requests
// that follow where they fit: the smallest that holds a request, if the
// request fills seven eighths of it. The count is exact at every step, as
// if each block had come from the heap.
TEST(Storage, UnderReuseABlockGivenBackServesTheNextRequestThatFitsIt) {
    const int64_t before = storage_inuse();
    const int64_t given[] = {8 * mib, 3 * mib, 1500, 3 * mib / 2};
    struct row {
        int64_t bytes;
        int from; // the block of `given` it takes again, or -1: a new one
    };
    // In this order: each takes its block out of the spares.
    const row cases[] = {
        {8 * mib + 1, -1}, // larger than every block
        {2 * mib, -1},     // 3 MiB would be a third empty
        {3 * mib - 8, 1},  // the 3 MiB block, not the 8 MiB one
        {1500, -1},        // a small block is never kept
        {3 * mib / 2, 3},  // the same size again
        {7 * mib + 1, 0},  // seven eighths and more of 8 MiB
        {3 * mib - 8, -1}, // its block is taken already
    };
    std::vector<void*> held;
    {
        const storagereuse reuse;
        std::vector<void*> old;
        for (const int64_t bytes : given) {
            old.push_back(storage_obtain(bytes, "test"));
            std::memset(old.back(), 0x11, static_cast<size_t>(bytes));
        }
        for (void* block : old)
            storage_giveback(block);
        EXPECT_EQ(storage_inuse(), before) << "blocks kept for reuse are not in use";
        int64_t used = 0;
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.bytes << " bytes");
            void* block = storage_obtain(c.bytes, "test");
            std::memset(block, 0x22, static_cast<size_t>(c.bytes));
            held.push_back(block);
            used += c.bytes;
            EXPECT_EQ(storage_inuse() - before, used);
            if (c.from >= 0) {
                EXPECT_EQ(block, old[static_cast<size_t>(c.from)]);
            } else {
                // The large blocks are kept or held again, so only reuse
                // can hand one out; a small one the heap may hand out anew.
                for (size_t k = 0; k < old.size(); ++k) {
                    if (given[k] < mib) continue;
                    EXPECT_NE(block, old[k]) << "a block taken again that does not fit";
                }
            }
        }
    }
    for (void* block : held)
        storage_giveback(block);
    EXPECT_EQ(storage_inuse(), before);
}

#if defined(__linux__)
// The mapping that holds an address, from /proc/self/maps (which an
// emulator for 32-bit programs shows as the program sees it), and its
// flags from /proc/self/smaps.
struct mapping {
    bool found = false;
    uintptr_t start = 0;
    uintptr_t end = 0;
    std::string flags; // VmFlags, each flag followed by a blank
};

// The range of a heading line of maps or smaps ("start-end perms ...");
// false for smaps' other lines ("Size:   4 kB", "VmFlags: rd wr ...").
bool heading(const std::string& line, unsigned long long& start, unsigned long long& end) {
    char dash = 0;
    std::istringstream fields(line);
    return fields >> std::hex >> start >> dash >> end && dash == '-' &&
           line.find(':') > line.find(' ');
}

mapping mapping_of(const void* p) {
    const auto at = reinterpret_cast<uintptr_t>(p);
    mapping m;
    std::string line;
    unsigned long long start = 0, end = 0;
    std::ifstream maps("/proc/self/maps");
    while (!m.found && std::getline(maps, line))
        if (heading(line, start, end) && at >= start && at < end)
            m = {true, uintptr_t(start), uintptr_t(end), ""};
    if (!m.found) return m;
    std::ifstream smaps("/proc/self/smaps");
    bool inside = false;
    while (std::getline(smaps, line)) {
        if (heading(line, start, end)) {
            if (inside) break;
            inside = start == m.start && end == m.end;
        } else if (inside && line.rfind("VmFlags:", 0) == 0) {
            m.flags = line.substr(8) + " ";
        }
    }
    return m;
}

bool advised(const mapping& m) {
    return m.flags.find(" hg ") != std::string::npos;
}

// Whether this system shows advice for huge pages in smaps (a kernel
// without transparent huge pages, or an emulator's smaps, does not).
bool huge_page_advice_shows() {
    const size_t length = size_t{4} << 20;
    void* p = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return false;
    const bool shows = madvise(p, length, MADV_HUGEPAGE) == 0 && advised(mapping_of(p));
    munmap(p, length);
    return shows;
}

// A block whose mapping (with its headers) is at least a huge page lies in
// a mapping of its own that starts on a huge-page boundary and asks for
// huge pages, and that goes away when the block is given back; a smaller
// block is the C heap's, without that advice.
TEST(Storage, LargeBlocksAreMappedOnHugePageBoundariesWithHugePagesAskedFor) {
    if (!huge_page_advice_shows())
        GTEST_SKIP() << "this system shows no advice for huge pages in /proc/self/smaps";
    struct row {
        int64_t bytes;
        bool huge;
    };
    const row cases[] = {
        {1500, false},          {mib, false},    {2 * mib - 64, false}, {2 * mib, true},
        {2 * mib + 4097, true}, {3 * mib, true}, {40 * mib + 3, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bytes << " bytes");
        auto* block = static_cast<unsigned char*>(storage_obtain(c.bytes, "test"));
        std::memset(block, 0x5A, static_cast<size_t>(c.bytes));
        const mapping m = mapping_of(block);
        ASSERT_TRUE(m.found);
        EXPECT_EQ(advised(m), c.huge) << "VmFlags:" << m.flags;
        if (c.huge) {
            EXPECT_EQ(m.start % (2 * mib), 0u) << "the mapping starts off a huge-page boundary";
            EXPECT_GE(m.end, reinterpret_cast<uintptr_t>(block) + c.bytes);
            EXPECT_LT(m.end - m.start, uint64_t(c.bytes) + 4096 + 64)
                << "the mapping is longer than the block and its headers";
        }
        storage_giveback(block);
        if (c.huge) {
            EXPECT_FALSE(mapping_of(block).found) << "the block's mapping is still there";
        }
    }
}

// The child's part of the next test: 0 when a mapped block is gone after
// heap_release_all, or (ending) still there and readable.
int release_in_child(bool ending) {
    auto* block = static_cast<unsigned char*>(storage_obtain(5 * mib, "test"));
    std::memset(block, 0x33, size_t{5} << 20);
    if (!mapping_of(block).found) return 3;
    if (ending) heap_keep_all();
    heap_release_all();
    if (mapping_of(block).found != ending) return 1;
    return ending && block[5 * mib - 1] != 0x33 ? 2 : 0;
}

// Unloading gives back every mapped block, unless the process is ending on
// the fatal path (heap_keep_all), when other threads may still be reading
// them. In a child process each: both end the library's heap for good.
TEST(StorageDeathTest, UnloadGivesLargeBlocksBackUnlessTheProcessIsEnding) {
    const int here = 0;
    if (!mapping_of(&here).found) GTEST_SKIP() << "/proc/self/maps cannot be read here";
    for (const bool ending : {false, true}) {
        SCOPED_TRACE(ending ? "ending" : "unloading");
        EXPECT_EXIT(std::_Exit(release_in_child(ending)), ::testing::ExitedWithCode(0), "");
    }
}

// What a storagereuse did not hand out again goes back to the system when
// it ends; a block given back outside one goes back at once.
TEST(Storage, BlocksKeptForReuseGoBackWhenTheReuseEnds) {
    unsigned char* kept = nullptr;
    {
        const storagereuse reuse;
        kept = static_cast<unsigned char*>(storage_obtain(5 * mib, "test"));
        std::memset(kept, 0x44, size_t{5} << 20);
        storage_giveback(kept);
        EXPECT_TRUE(mapping_of(kept).found) << "a block kept for reuse is still mapped";
    }
    EXPECT_FALSE(mapping_of(kept).found) << "the kept block outlived its storagereuse";
    auto* alone = static_cast<unsigned char*>(storage_obtain(5 * mib, "test"));
    std::memset(alone, 0x55, size_t{5} << 20);
    storage_giveback(alone);
    EXPECT_FALSE(mapping_of(alone).found) << "a block given back without reuse was kept";
}

// Sets an address-space limit `room` bytes above what the process holds
// now; false where it cannot.
bool limit_room(uint64_t room) {
    unsigned long long pages = 0;
    {
        std::ifstream statm("/proc/self/statm");
        statm >> pages;
    }
    const auto most =
        static_cast<rlim_t>(pages * static_cast<uint64_t>(sysconf(_SC_PAGESIZE)) + room);
    const rlimit lim{most, most};
    return pages != 0 && setrlimit(RLIMIT_AS, &lim) == 0;
}

// The child's part of the next test: two blocks of 24 MiB given back
// under a storagereuse hold their room; a request of 40 MiB that no spare
// fits, with room for it only once they are gone, must be met (0), and
// counted exactly; with `beyond`, a request that no room could meet
// follows, which must end the process with the fatal diagnostic's 16.
int spares_room_in_child(bool beyond) {
    if (!limit_room(uint64_t(60 * mib))) return 4;
    const int64_t before = storage_inuse();
    const storagereuse reuse;
    void* a = storage_obtain(24 * mib, "test");
    void* b = storage_obtain(24 * mib, "test");
    std::memset(a, 1, size_t(24 * mib));
    std::memset(b, 2, size_t(24 * mib));
    storage_giveback(a);
    storage_giveback(b);
    auto* c = static_cast<unsigned char*>(storage_obtain(40 * mib, "test"));
    std::memset(c, 3, size_t(40 * mib));
    if (storage_inuse() - before != 40 * mib) return 1;
    if (beyond) storage_obtain(200 * mib, "test");
    storage_giveback(c);
    return storage_inuse() == before ? 0 : 2;
}

// Blocks kept for reuse never make a request fail that would be met
// without them: a request that finds no room first lets them go; one that
// cannot be met even then still ends the process with exit code 16.
TEST(StorageDeathTest, BlocksKeptForReuseYieldTheirRoomToARequestThatNeedsIt) {
#if !defined(__x86_64__)
    GTEST_SKIP() << "an emulator for 32-bit programs does not pass address-space limits on";
#endif
    if (sanitized_heap) GTEST_SKIP() << "a sanitizer's shadow exceeds any address-space limit";
    EXPECT_EXIT(std::_Exit(spares_room_in_child(false)), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(std::_Exit(spares_room_in_child(true)), ::testing::ExitedWithCode(16), "");
}

// The child's part of the next test: 0 when a block of 16 MiB is met in
// an address space with room for it but not for the huge page more that
// aligning its own mapping takes, counted and on ordinary pages.
int fallback_in_child() {
    const int64_t bytes = 16 * mib;
    if (!limit_room(uint64_t(bytes + mib))) return 4;
    // The limit binds: a block and a huge page more cannot be had.
    void* span = mmap(nullptr, size_t(bytes + 2 * mib), PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (span != MAP_FAILED) return 5;
    const int64_t before = storage_inuse();
    auto* block = static_cast<unsigned char*>(storage_obtain(bytes, "test"));
    std::memset(block, 0x77, size_t(bytes));
    const bool counted = storage_inuse() - before == bytes;
    const bool plain = !advised(mapping_of(block));
    storage_giveback(block);
    return !counted ? 1 : !plain ? 2 : 0;
}

// A large block whose own mapping cannot be had comes from the C heap on
// ordinary pages: the request is met, never turned into the fatal
// diagnostic.
TEST(StorageDeathTest, ALargeBlockWithoutRoomToAlignItComesFromTheHeap) {
#if !defined(__x86_64__)
    GTEST_SKIP() << "an emulator for 32-bit programs does not pass address-space limits on";
#endif
    if (sanitized_heap) GTEST_SKIP() << "a sanitizer's shadow exceeds any address-space limit";
    EXPECT_EXIT(std::_Exit(fallback_in_child()), ::testing::ExitedWithCode(0), "");
}
#endif

} // namespace
} // namespace zantrixtest
