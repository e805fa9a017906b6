/*
 * A host as Visual Studio builds it: compiled for the MSVC ABI with
 * zantrix.h's declarations (dllimport, stdcall on 32-bit x86) and linked
 * against the import library zantrix.lib, nothing else. It has no C
 * runtime: its entry point is its own, and it reaches the console and the
 * process exit through KERNEL32 alone.
 *
 * It registers ramp (0, 1, 2 -> 0, 10, 20), a second table and one of two
 * columns, evaluates them one abscissa at a time, as arrays and column by
 * column, checks every result bit for bit, prints one line a check and
 * exits with 0 when all pass, 1 otherwise.
 */
#include "zantrix.h"

#if defined(_M_IX86)
#define WINAPI __stdcall
#else
#define WINAPI
#endif

__declspec(dllimport) void* WINAPI GetStdHandle(unsigned long which);
__declspec(dllimport) int WINAPI WriteFile(void* file, const void* data, unsigned long size,
                                           unsigned long* written, void* overlapped);
__declspec(dllimport) __declspec(noreturn) void WINAPI ExitProcess(unsigned int code);

/* The MSVC ABI marks every object that uses floating point with a reference
 * to this symbol, which the C runtime would define. */
int _fltused = 0;

static void say(const char* text) {
    unsigned long length = 0;
    unsigned long written = 0;
    while (text[length] != 0)
        ++length;
    WriteFile(GetStdHandle((unsigned long)-11), text, length, &written, 0);
}

static int failures = 0;

static void check(int passed, const char* what) {
    say(passed ? "ok    " : "FAIL  ");
    say(what);
    say("\r\n");
    if (!passed) ++failures;
}

/* Bit for bit, so that -0.0 and 0.0 differ. */
static int same(double a, double b) {
    union {
        double d;
        unsigned long long u;
    } x, y;
    x.d = a;
    y.d = b;
    return x.u == y.u;
}

static double at(double x, const int32_t* number) {
    return yTable(&x, number);
}

/* The worked example: x = 1, 2, 4; columns 10, 20, 40 and 0, -1, 5;
 * seven abscissae into three columns, the third left as it was. */
static void check_columns(const int32_t* unknown) {
    const double wx[3] = {1.0, 2.0, 4.0};
    const double wy[6] = {10.0, 20.0, 40.0, 0.0, -1.0, 5.0};
    const double v[7] = {0.0, 1.0, 1.5, 2.0, 3.0, 4.0, 5.0};
    const double col1[7] = {0.0, 10.0, 15.0, 20.0, 30.0, 40.0, 50.0};
    const double col2[7] = {1.0, 0.0, -0.5, -1.0, 2.0, 5.0, 8.0};
    const int32_t two = 2;
    const int32_t three = 3;
    const int32_t seven = 7;
    double out[21];
    int k;
    int all = 1;
    const int32_t wide = NewTableColumns(wx, wy, &three, &two, "wide", 4);
    check(wide == 3, "NewTableColumns(wide, 2 columns) = 3");
    for (k = 0; k < 21; ++k)
        out[k] = 7.0;
    check(yTableColumns(v, &wide, &seven, &three, out) == 7,
          "yTableColumns(wide, 7 abscissae, 3 columns) = 7");
    for (k = 0; k < 7; ++k)
        all = all && same(out[k], col1[k]) && same(out[7 + k], col2[k]) && same(out[14 + k], 7.0);
    check(all, "both columns of the worked example, the third untouched");
    check(same(at(1.5, &wide), 15.0), "yTable gives column 1");
    check(yTableColumns(v, unknown, &seven, &two, out) == 0, "yTableColumns(table 99) = 0");
    all = 1;
    for (k = 0; k < 14; ++k)
        all = all && same(out[k], 0.0);
    check(all, "table 99 gives +0.0 in every column");
}

void WINAPI zantrix_start(void) {
    const double x[3] = {0.0, 1.0, 2.0};
    const double y[3] = {0.0, 10.0, 20.0};
    const double y2[3] = {0.0, -1.0, -2.0};
    const int32_t three = 3;
    const int32_t unknown = 99;

    const int32_t ramp = NewTable(x, y, &three, "ramp", 4);
    check(ramp == 1, "NewTable(ramp) = 1 in a fresh process");
    check(same(at(0.5, &ramp), 5.0), "yTable(0.5) = 5");
    check(same(at(3.0, &ramp), 30.0), "yTable(3) = 30 (extrapolated)");
    check(same(at(-1.0, &ramp), -10.0), "yTable(-1) = -10 (extrapolated)");
    check(same(at(0.5, &unknown), 0.0), "table 99 gives +0.0");
    check(same(at(0.5, 0), 0.0), "no table number gives +0.0");

    const int32_t down = NewTable(x, y2, &three, "  down", 6);
    check(down == 2, "NewTable(down) = 2");
    check(same(at(1.5, &down), -1.5) && same(at(1.5, &ramp), 15.0), "each table its own values");
    check(NewTable(x, y2, &three, "ramp", 4) == 1 && same(at(0.5, &ramp), -0.5),
          "ramp registered again keeps 1 and takes the new points");

    {
        const double xs[4] = {0.5, 3.0, -1.0, 1.5};
        const int32_t four = 4;
        const int32_t none = 0;
        double ys[5] = {7.0, 7.0, 7.0, 7.0, 7.0};
        int k;
        int all = 1;
        check(yTableArray(xs, &down, &four, ys) == 4, "yTableArray(down, 4 abscissae) = 4");
        for (k = 0; k < 4; ++k)
            all = all && same(ys[k], at(xs[k], &down));
        check(all && same(ys[4], 7.0), "each element is yTable's, nothing beyond");
        check(yTableArray(xs, &unknown, &four, ys) == 0, "yTableArray(table 99) = 0");
        all = 1;
        for (k = 0; k < 4; ++k)
            all = all && same(ys[k], 0.0);
        check(all, "table 99 gives +0.0 everywhere");
        ys[0] = 7.0;
        check(yTableArray(xs, &ramp, &none, ys) == 0 && same(ys[0], 7.0),
              "a count of 0 writes nothing");
        for (k = 0; k < 4; ++k)
            ys[k] = xs[k];
        check(yTableArray(ys, &ramp, &four, ys) == 4 && same(ys[0], -0.5) && same(ys[1], -3.0) &&
                  same(ys[2], 1.0) && same(ys[3], -1.5),
              "yTableArray in place");
    }

    check_columns(&unknown);

    say(failures == 0 ? "all passed\r\n" : "some checks failed\r\n");
    ExitProcess(failures == 0 ? 0 : 1);
}
