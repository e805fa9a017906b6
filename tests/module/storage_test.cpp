// The storage unit: the exact in-use count, the refusal of oversized
// requests, and the text of the fatal diagnostic.
#include "fatal.h"
#include "fixture.h"

namespace zantrixtest {
namespace {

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

} // namespace
} // namespace zantrixtest
