// 32-bit x86 calling convention of the exports, checked at run time: each
// export removes its own arguments (NewTable 20 bytes, yTable 8,
// yTableArray 16, NewTableColumns 24, yTableColumns 20), yTable leaves its
// result on the x87 stack, the others theirs in EAX, and results do not
// depend on the caller's x87 precision.
#include "fpu.h"
#include "harness.h"

#include <algorithm>
#include <random>
#include <thread>

namespace zantrixtest {
namespace {

struct newtable_args {
    const double* x;
    const double* y;
    const int32_t* n;
    const char* name;
    int32_t namelen;
    void* fn;
};

struct ytable_args {
    const double* x;
    const int32_t* number;
    void* fn;
};

// Pushes the arguments right to left (onto a stack aligned so that ESP is a
// multiple of 16 at the call, as the ABI expects), calls, and returns how
// far ESP ended from where it was before the pushes: 0 when the callee
// removed exactly what was pushed. ESP is restored either way, so a wrong
// convention cannot wreck the test.
template <class Args> int32_t call_fivewords(Args& a, int32_t& result) {
    // Five 4-byte arguments, then the function, at offsets 0 to 20.
    static_assert(sizeof(Args) == 6 * 4);
    int32_t moved;
    void* p = &a;
    __asm__ volatile("movl %%esp, %%esi\n\t"
                     "andl $-16, %%esp\n\t"
                     "subl $12, %%esp\n\t"
                     "pushl 16(%%edx)\n\t"
                     "pushl 12(%%edx)\n\t"
                     "pushl 8(%%edx)\n\t"
                     "pushl 4(%%edx)\n\t"
                     "pushl 0(%%edx)\n\t"
                     "call *20(%%edx)\n\t"
                     "movl %%esi, %%ecx\n\t"
                     "andl $-16, %%ecx\n\t"
                     "subl $12, %%ecx\n\t"
                     "negl %%ecx\n\t"
                     "addl %%esp, %%ecx\n\t"
                     "movl %%esi, %%esp\n\t"
                     : "=c"(moved), "=a"(result), "+d"(p)
                     :
                     : "esi", "memory", "cc", "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5",
                       "xmm6", "xmm7");
    return moved;
}

int32_t call_newtable(newtable_args& a, int32_t& result) {
    return call_fivewords(a, result);
}

// As above for yTable; the result is popped from the x87 stack with fstpl
// (an empty x87 stack would give NaN there, not the value).
int32_t call_ytable(ytable_args& a, double& result) {
    int32_t moved;
    void* p = &a;
    __asm__ volatile("movl %%esp, %%esi\n\t"
                     "andl $-16, %%esp\n\t"
                     "subl $8, %%esp\n\t"
                     "pushl 4(%%edx)\n\t"
                     "pushl 0(%%edx)\n\t"
                     "call *8(%%edx)\n\t"
                     "movl %%esi, %%ecx\n\t"
                     "andl $-16, %%ecx\n\t"
                     "subl $8, %%ecx\n\t"
                     "negl %%ecx\n\t"
                     "addl %%esp, %%ecx\n\t"
                     "movl %%esi, %%esp\n\t"
                     "fstpl (%%edi)\n\t"
                     : "=c"(moved), "+d"(p)
                     : "D"(&result)
                     : "esi", "eax", "memory", "cc", "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5",
                       "xmm6", "xmm7");
    return moved;
}

struct ytablearray_args {
    const double* x;
    const int32_t* number;
    const int32_t* count;
    double* y;
    void* fn;
};

// As above for yTableArray: four arguments, the result in EAX.
int32_t call_ytablearray(ytablearray_args& a, int32_t& result) {
    int32_t moved;
    void* p = &a;
    __asm__ volatile("movl %%esp, %%esi\n\t"
                     "andl $-16, %%esp\n\t"
                     "pushl 12(%%edx)\n\t"
                     "pushl 8(%%edx)\n\t"
                     "pushl 4(%%edx)\n\t"
                     "pushl 0(%%edx)\n\t"
                     "call *16(%%edx)\n\t"
                     "movl %%esi, %%ecx\n\t"
                     "andl $-16, %%ecx\n\t"
                     "negl %%ecx\n\t"
                     "addl %%esp, %%ecx\n\t"
                     "movl %%esi, %%esp\n\t"
                     : "=c"(moved), "=a"(result), "+d"(p)
                     :
                     : "esi", "memory", "cc", "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5",
                       "xmm6", "xmm7");
    return moved;
}

struct newtablecolumns_args {
    const double* x;
    const double* y;
    const int32_t* n;
    const int32_t* columns;
    const char* name;
    int32_t namelen;
    void* fn;
};

// As above for NewTableColumns: six arguments, the result in EAX.
int32_t call_newtablecolumns(newtablecolumns_args& a, int32_t& result) {
    int32_t moved;
    void* p = &a;
    __asm__ volatile("movl %%esp, %%esi\n\t"
                     "andl $-16, %%esp\n\t"
                     "subl $8, %%esp\n\t"
                     "pushl 20(%%edx)\n\t"
                     "pushl 16(%%edx)\n\t"
                     "pushl 12(%%edx)\n\t"
                     "pushl 8(%%edx)\n\t"
                     "pushl 4(%%edx)\n\t"
                     "pushl 0(%%edx)\n\t"
                     "call *24(%%edx)\n\t"
                     "movl %%esi, %%ecx\n\t"
                     "andl $-16, %%ecx\n\t"
                     "subl $8, %%ecx\n\t"
                     "negl %%ecx\n\t"
                     "addl %%esp, %%ecx\n\t"
                     "movl %%esi, %%esp\n\t"
                     : "=c"(moved), "=a"(result), "+d"(p)
                     :
                     : "esi", "memory", "cc", "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5",
                       "xmm6", "xmm7");
    return moved;
}

struct ytablecolumns_args {
    const double* x;
    const int32_t* number;
    const int32_t* count;
    const int32_t* columns;
    double* y;
    void* fn;
};

// yTableColumns passes five 4-byte arguments, as NewTable does: the same
// call serves both.
int32_t call_ytablecolumns(ytablecolumns_args& a, int32_t& result) {
    return call_fivewords(a, result);
}

using Stdcall = Exports;

TEST_F(Stdcall, EachExportRemovesItsArgumentsOnEveryCall) {
    const double x[3] = {0, 1, 2};
    const double y[3] = {0, 10, 20};
    const int32_t n = 3;
    newtable_args na{x, y, &n, "esp", 3, reinterpret_cast<void*>(lib.newtable)};
    int64_t drift = 0;
    int32_t number = 0;
    for (int k = 0; k < 10000; ++k) {
        drift += call_newtable(na, number);
        ASSERT_EQ(number, 1);
    }
    EXPECT_EQ(drift, 0) << "NewTable must remove 20 bytes per call";

    const double v = 0.5;
    ytable_args ya{&v, &number, reinterpret_cast<void*>(lib.ytable)};
    drift = 0;
    double result = 0;
    for (int k = 0; k < 10000; ++k) {
        drift += call_ytable(ya, result);
        ASSERT_EQ(result, 5.0) << "the result must be on the x87 stack";
    }
    EXPECT_EQ(drift, 0) << "yTable must remove 8 bytes per call";

    // Counts that evaluate, that write nothing, and a number that denotes
    // no table: every way out of yTableArray.
    ASSERT_NE(lib.ytablearray, nullptr);
    const double xs[4] = {0.5, 1.5, -1, 3};
    const int32_t unknown = 9;
    for (const int32_t count : {4, 1, 0, -2}) {
        const int32_t* const numbers[] = {&number, &unknown, nullptr};
        for (const int32_t* which : numbers) {
            double ys[4] = {-1, -1, -1, -1};
            ytablearray_args aa{xs, which, &count, ys, reinterpret_cast<void*>(lib.ytablearray)};
            drift = 0;
            int32_t returned = -1;
            for (int k = 0; k < 2500; ++k) {
                drift += call_ytablearray(aa, returned);
                ASSERT_EQ(returned, which == &number && count > 0 ? count : 0)
                    << "the result must be in EAX (count " << count << ")";
            }
            EXPECT_EQ(drift, 0) << "yTableArray must remove 16 bytes per call (count " << count
                                << ")";
            const double expected[4] = {5, 15, -10, 30};
            for (int k = 0; k < 4; ++k) {
                const double want = k >= count ? -1 : which == &number ? expected[k] : 0.0;
                EXPECT_EQ(ys[k], want) << "count " << count << ", element " << k;
            }
        }
    }
}

TEST_F(Stdcall, TheColumnExportsRemoveTheirArgumentsOnEveryCall) {
    ASSERT_NE(lib.newtablecolumns, nullptr);
    ASSERT_NE(lib.ytablecolumns, nullptr);
    // The worked example: x = 1, 2, 4; columns 10, 20, 40 and 0, -1, 5.
    const double x[3] = {1, 2, 4};
    const double y[6] = {10, 20, 40, 0, -1, 5};
    const int32_t n = 3, two = 2;
    newtablecolumns_args na{
        x, y, &n, &two, "cols", 4, reinterpret_cast<void*>(lib.newtablecolumns)};
    int64_t drift = 0;
    int32_t number = 0;
    for (int k = 0; k < 10000; ++k) {
        drift += call_newtablecolumns(na, number);
        ASSERT_EQ(number, 1) << "the result must be in EAX";
    }
    EXPECT_EQ(drift, 0) << "NewTableColumns must remove 24 bytes per call";

    // Every way out of yTableColumns: counts and widths that evaluate or
    // write nothing, numbers that denote a table, none, or are null.
    const double v[3] = {0, 1.5, 5};
    const double expected[9] = {0, 15, 50, 1, -0.5, 8, -7, -7, -7}; // column 3 untouched
    const int32_t unknown = 9;
    for (const int32_t count : {3, 0, -1})
        for (const int32_t columns : {3, 1, 0})
            for (const int32_t* which : {static_cast<const int32_t*>(&number), &unknown,
                                         static_cast<const int32_t*>(nullptr)}) {
                double out[9];
                ytablecolumns_args aa{v,        which, &count,
                                      &columns, out,   reinterpret_cast<void*>(lib.ytablecolumns)};
                drift = 0;
                int32_t returned = -1;
                for (int k = 0; k < 1000; ++k) {
                    std::fill(std::begin(out), std::end(out), -7.0);
                    drift += call_ytablecolumns(aa, returned);
                }
                const bool writes = count > 0 && columns > 0;
                EXPECT_EQ(returned, writes && which == &number ? count : 0)
                    << "the result must be in EAX (count " << count << ", columns " << columns
                    << ")";
                EXPECT_EQ(drift, 0) << "yTableColumns must remove 20 bytes per call (count "
                                    << count << ", columns " << columns << ")";
                for (int k = 0; k < 9; ++k) {
                    const bool inside = writes && k < 3 * columns;
                    const double want = !inside ? -7.0 : which == &number ? expected[k] : 0.0;
                    EXPECT_EQ(out[k], want)
                        << "count " << count << ", columns " << columns << ", element " << k;
                }
            }
}

// A table whose interpolation rounds differently in 64-bit precision, as
// table 1 and, its ordinates twice, as the two columns of table 2; and
// abscissae over it.
struct sensitive {
    std::vector<double> x, y, abscissae;
};

sensitive sensitive_case() {
    std::mt19937_64 rng(3);
    std::uniform_real_distribution<double> value(-1e3, 1e3);
    sensitive c{std::vector<double>(64), std::vector<double>(64), std::vector<double>(20000)};
    double at_x = -1e3;
    for (size_t k = 0; k < c.x.size(); ++k) {
        at_x += 1 + value(rng) * 1e-3;
        c.x[k] = at_x / 3;
        c.y[k] = value(rng) / 7;
    }
    for (double& v : c.abscissae)
        v = value(rng) * 0.37;
    return c;
}

// On a thread of its own under x87 control word cw: yTable at each
// abscissa, yTableArray on table 1 and yTableColumns on table 2 over all of
// them; and how often the same formula in x87 arithmetic at that precision
// would give another double than yTable.
struct underprecision {
    std::vector<uint64_t> single;
    std::vector<double> array, columns;
    int x87_differs = 0;
};

underprecision evaluate_under(const zantrixcli::library& lib, uint16_t cw, const sensitive& c) {
    underprecision r;
    std::thread t([&] {
        set_x87(cw);
        const auto count = static_cast<int32_t>(c.abscissae.size());
        const int32_t one = 1, two = 2;
        r.array.resize(c.abscissae.size());
        (void)lib.ytablearray(c.abscissae.data(), &one, &count, r.array.data());
        r.columns.resize(2 * c.abscissae.size());
        (void)lib.ytablecolumns(c.abscissae.data(), &two, &count, &two, r.columns.data());
        for (const double v : c.abscissae) {
            r.single.push_back(bits(lib.ytable(&v, &one)));
            const int32_t i = reference_interval(c.x.data(), 64, v);
            const double* x = c.x.data();
            const double* y = c.y.data();
            const long double frac =
                ((long double)v - x[i - 2]) / ((long double)x[i - 1] - x[i - 2]);
            const auto wide =
                static_cast<double>(y[i - 2] + frac * ((long double)y[i - 1] - y[i - 2]));
            r.x87_differs += bits(wide) != r.single.back();
        }
        set_x87(0x037F);
    });
    t.join();
    return r;
}

TEST_F(Stdcall, ResultsDoNotDependOnTheCallersX87Precision) {
    const sensitive c = sensitive_case();
    ASSERT_EQ(add("precision", c.x, c.y), 1);
    std::vector<double> twice = c.y;
    twice.insert(twice.end(), c.y.begin(), c.y.end());
    const auto points = static_cast<int32_t>(c.x.size());
    const int32_t two = 2;
    ASSERT_NE(lib.newtablecolumns, nullptr);
    ASSERT_EQ(lib.newtablecolumns(c.x.data(), twice.data(), &points, &two, "twice", 5), 2);
    (void)at(0, 1); // the first call happens here, on this thread

    const underprecision extended = evaluate_under(lib, 0x037F, c); // 64-bit significand
    const underprecision dbl = evaluate_under(lib, 0x027F, c);      // 53-bit significand
    EXPECT_GT(extended.x87_differs, 0) << "no abscissa is sensitive to the precision";
    EXPECT_EQ(extended.single, dbl.single);
    const size_t rows = c.abscissae.size();
    for (size_t k = 0; k < rows; ++k) {
        const uint64_t want = dbl.single[k];
        ASSERT_EQ(want, bits(reference_value(c.x.data(), c.y.data(), 64, 0, c.abscissae[k])))
            << "at " << c.abscissae[k];
        for (const underprecision* r : {&extended, &dbl}) {
            const char* under = r == &dbl ? "53-bit precision" : "64-bit precision";
            ASSERT_EQ(bits(r->array[k]), want) << "yTableArray under " << under;
            ASSERT_EQ(bits(r->columns[k]), want) << "yTableColumns under " << under;
            ASSERT_EQ(bits(r->columns[rows + k]), want) << "yTableColumns under " << under;
        }
    }
}

} // namespace
} // namespace zantrixtest
