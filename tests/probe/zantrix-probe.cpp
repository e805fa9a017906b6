// zantrix-probe: a child program for the tests that need a freshly loaded
// library, a process of their own or a process end.
//
//   zantrix-probe LIB cw HEX [array|columns]
//                                    first call (yTable, or yTableArray or
//                                    yTableColumns with a count of 0) with
//                                    control word HEX; prints the control
//                                    word and MXCSR after
//   zantrix-probe LIB later          a later thread and a later change are
//                                    left alone
//   zantrix-probe LIB reload         unload and load: no tables, set-up again
//   zantrix-probe LIB divzero        exceptions unmasked before the first call
//   zantrix-probe - trap             control: an unmasked division traps
//   zantrix-probe LIB newtable N [COLUMNS]
//                                    NewTable with N points, or
//                                    NewTableColumns with N points and
//                                    COLUMNS columns (expected to end the
//                                    process before reading them)
//   zantrix-probe LIB limit MB N [HELD]
//                                    NewTable under an address-space limit,
//                                    after registering a table of HELD
//                                    points (x = y = 0, 1, ...) before it
//   zantrix-probe LIB quiet          load and unload only
//   zantrix-probe LIB readers ordered|unordered POINTS
//                                    eight threads evaluating while storage
//                                    runs out in a ninth
#include "dynlib.h"
#include "fpu.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#if !defined(_WIN32)
#include <sys/resource.h>
#endif

using namespace zantrixcli;
using namespace zantrixtest;

namespace {

void limit_address_space(long mb) {
#if defined(_WIN32)
    (void)mb;
    std::fprintf(stderr, "probe: no address-space limit on this platform\n");
    std::exit(3);
#else
    const rlimit lim{static_cast<rlim_t>(mb) << 20, static_cast<rlim_t>(mb) << 20};
    setrlimit(RLIMIT_AS, &lim);
#endif
}

library open_or_die(const std::string& path) {
    library lib;
    std::string error;
    if (!load(path, lib, error)) {
        std::fprintf(stderr, "probe: %s\n", error.c_str());
        std::exit(3);
    }
    return lib;
}

double evaluate(const library& lib, double v, int32_t number) {
    return lib.ytable(&v, &number);
}

int32_t register_table(const library& lib, const char* name, std::vector<double> x,
                       std::vector<double> y) {
    const auto n = static_cast<int32_t>(x.size());
    return lib.newtable(x.data(), y.data(), &n, name, static_cast<int32_t>(std::strlen(name)));
}

enum class firstexport { ytable, array, columns };

int first_call(const std::string& path, unsigned cw, firstexport which) {
    set_x87(static_cast<uint16_t>(cw));
    library lib = open_or_die(path);
    if (cw_comparable(get_x87()) != cw_comparable(static_cast<uint16_t>(cw))) {
        std::printf("loading changed the control word\n");
        return 1;
    }
    const double v = 0.0;
    const int32_t none = 0;
    double y = 0;
    if (which == firstexport::array) {
        if (lib.ytablearray == nullptr || lib.ytablearray(&v, nullptr, &none, &y) != 0) {
            std::printf("no yTableArray, or its result is wrong\n");
            return 1;
        }
    } else if (which == firstexport::columns) {
        const int32_t one = 1;
        if (lib.ytablecolumns == nullptr || lib.ytablecolumns(&v, nullptr, &none, &one, &y) != 0) {
            std::printf("no yTableColumns, or its result is wrong\n");
            return 1;
        }
    } else {
        (void)lib.ytable(&v, nullptr);
    }
    std::printf("%04x %08x\n", get_x87(), get_mxcsr());
    return 0;
}

int later(const std::string& path) {
    library lib = open_or_die(path);
    set_x87(0x037F);
    (void)evaluate(lib, 1.0, 0); // the first call, on this thread
    const uint16_t main_after = get_x87();

    uint16_t thread_after = 0;
    std::thread other([&] {
        set_x87(0x0F32);
        (void)register_table(lib, "t", {0, 1}, {0, 1});
        (void)evaluate(lib, 0.5, 1);
        thread_after = get_x87();
        set_x87(0x037F);
    });
    other.join();

    set_x87(0x0C7F); // a later change on the first thread
    (void)evaluate(lib, 0.5, 1);
    (void)register_table(lib, "u", {0, 1}, {0, 1});
    const uint16_t main_changed = get_x87();
    set_x87(0x037F);
    std::printf("%04x %04x %04x\n", main_after, thread_after, main_changed);
    return 0;
}

int reload(const std::string& path) {
    library lib = open_or_die(path);
    set_x87(0x037F);
    const int32_t first = register_table(lib, "a", {0, 1}, {0, 1});
    const uint16_t cw1 = get_x87();
    unload(lib);

    set_x87(0x037F);
    lib = open_or_die(path);
    const double stale = evaluate(lib, 0.5, 1); // first call of the new instance
    const uint16_t cw2 = get_x87();
    const int32_t again = register_table(lib, "b", {0, 1}, {0, 1});
    std::printf("%d %04x %g %04x %d\n", first, cw1, stale, cw2, again);
    return 0;
}

int divzero(const std::string& path) {
    library lib = open_or_die(path);
    unmask_zero_divide_and_invalid();
    // Zero-width end intervals: v below gives -1 / 0, v on them 0 / 0.
    (void)register_table(lib, "dup", {1, 1, 3}, {5, 7, 9});
    (void)register_table(lib, "flat", {1, 3, 3}, {5, 2, 2});
    const double below = evaluate(lib, 0.0, 1);
    const double nan = evaluate(lib, 3.0, 2);
    std::printf("%g %g\n", below, nan);
    return 0;
}

int trap() {
    unmask_zero_divide_and_invalid();
    volatile double zero = 0.0;
    volatile double r = 1.0 / zero;
    std::printf("no trap: %g\n", r);
    return 0;
}

// columns 0: NewTable; else NewTableColumns with that many columns.
int newtable(const std::string& path, long points, long columns, long limit_mb, long held) {
    library lib = open_or_die(path);
    if (held > 0) {
        std::vector<double> x(static_cast<size_t>(held));
        for (size_t i = 0; i < x.size(); ++i)
            x[i] = static_cast<double>(i);
        if (register_table(lib, "held", x, x) != 1) {
            std::printf("the held table was not registered\n");
            return 1;
        }
    }
    if (limit_mb > 0) limit_address_space(limit_mb);
    // Storage is requested before any point is read, so two doubles serve.
    const double few[2] = {0, 1};
    const auto n = static_cast<int32_t>(points);
    const auto m = static_cast<int32_t>(columns);
    if (columns != 0 && lib.newtablecolumns == nullptr) {
        std::printf("no NewTableColumns\n");
        return 1;
    }
    const int32_t number = columns == 0 ? lib.newtable(few, few, &n, "big", 3)
                                        : lib.newtablecolumns(few, few, &n, &m, "big", 3);
    std::printf("NewTable returned %d\n", number);
    return 0;
}

// Eight threads evaluating a table of n points (ordered, or unordered so
// that every evaluation reads the whole array) without end, while this one
// asks for more storage than can be had: the process must end with the
// fatal line and exit code 16, the readers still running.
int readers(const std::string& path, bool ordered, int32_t n) {
    library lib = open_or_die(path);
    std::vector<double> x(static_cast<size_t>(n));
    std::vector<double> y(x.size());
    for (int32_t i = 0; i < n; ++i) {
        x[i] = ordered ? i : static_cast<double>((int64_t{i} * 7919) % n);
        y[i] = 0.5 * i;
    }
    const int32_t number = lib.newtable(x.data(), y.data(), &n, "readers", 7);
    std::atomic<int> started{0};
    for (int t = 0; t < 8; ++t) {
        std::thread([&lib, &started, number, t] {
            double v[4] = {0.25 * t, 1e6, 3.5, 1.5e6};
            double out[4];
            const int32_t four = 4;
            started.fetch_add(1);
            for (;;) {
                v[0] += 0.618;
                if (t % 2 == 0)
                    out[0] = lib.ytable(v, &number);
                else
                    lib.ytablearray(v, &number, &four, out);
                if (out[0] != out[0]) std::printf("NaN\n");
            }
        }).detach();
    }
    while (started.load() < 8)
        std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const double few[2] = {0, 1};
    const int32_t huge = 300000000;
    const int32_t refused = lib.newtable(few, few, &huge, "huge", 4);
    std::printf("NewTable returned %d\n", refused);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: zantrix-probe LIB SCENARIO [ARGS]\n");
        return 2;
    }
    const std::string path = argv[1];
    const std::string what = argv[2];
    if (what == "readers" && argc == 5)
        return readers(path, std::strcmp(argv[3], "ordered") == 0, std::atoi(argv[4]));
    if (what == "cw" && argc >= 4 && argc <= 5) {
        const std::string which = argc == 5 ? argv[4] : "";
        const auto cw = static_cast<unsigned>(std::strtoul(argv[3], nullptr, 16));
        if (which == "") return first_call(path, cw, firstexport::ytable);
        if (which == "array") return first_call(path, cw, firstexport::array);
        if (which == "columns") return first_call(path, cw, firstexport::columns);
    }
    if (what == "later") return later(path);
    if (what == "reload") return reload(path);
    if (what == "divzero") return divzero(path);
    if (what == "trap") return trap();
    if (what == "newtable" && (argc == 4 || argc == 5))
        return newtable(path, std::strtol(argv[3], nullptr, 10),
                        argc == 5 ? std::strtol(argv[4], nullptr, 10) : 0, 0, 0);
    if (what == "limit" && (argc == 5 || argc == 6))
        return newtable(path, std::strtol(argv[4], nullptr, 10), 0,
                        std::strtol(argv[3], nullptr, 10),
                        argc == 6 ? std::strtol(argv[5], nullptr, 10) : 0);
    if (what == "quiet") {
        library lib = open_or_die(path);
        unload(lib);
        return 0;
    }
    std::fprintf(stderr, "zantrix-probe: unknown scenario '%s'\n", what.c_str());
    return 2;
}
