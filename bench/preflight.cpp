// Before anything is timed: the contenders must agree, or the figures
// compare different work. yTable, the limit kernel and the forward scan
// must give the same bits at every abscissa, special values included; GSL
// (in range only) must agree to a few units in the last place; yTableArray
// must give yTable's bits on the same abscissae. yTable and yTableArray
// must leave the heap exactly as it found it.
#include "benchdata.h"
#include "contenders.h"
#include "kernels.h"

#if defined(ZANTRIX_BENCH_GSL)
#include <gsl/gsl_errno.h>
#include <gsl/gsl_interp.h>
#endif

#include <malloc.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace zantrixbench {

namespace {

bool same_bits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0 || (a != a && b != b);
}

#if defined(ZANTRIX_BENCH_GSL)
// GSL computes the lerp in another order: agreement to a rounding.
bool close(double a, double b) {
    return std::fabs(a - b) <= 1e-12 * (1 + std::fabs(b));
}
#endif

} // namespace

bool preflight(const zantrixhost::library& lib) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    bool ok = true;
    int64_t checked = 0;
    for (const int32_t n : {3, 4, 8, 30, 100, 1000, 100000}) {
        const table t = make_table(n);
        const int32_t number = lib.newtable(t.x.data(), t.y.data(), &n, "preflight", 9);
        std::vector<double> v = make_abscissae(t, 4096, order::random, 3);
        const std::vector<double> inrange = v;
        for (const double s : {-inf, inf, nan, -0.0, 0.0, -1e300, 1e300})
            v.push_back(s);
        // The table's own abscissae too: all of them, or every 97th.
        const size_t every = n <= 1000 ? 1 : 97;
        for (size_t i = 0; i < t.x.size(); i += every)
            v.push_back(t.x[i]);
        std::vector<double> array(v.size());
        const auto count = static_cast<int32_t>(v.size());
        if (lib.ytablearray == nullptr ||
            lib.ytablearray(v.data(), &number, &count, array.data()) != count) {
            std::fprintf(stderr, "preflight: n %d: yTableArray missing or its count wrong\n", n);
            ok = false;
            array.assign(v.size(), nan);
        }
        for (size_t k = 0; k < v.size(); ++k) {
            const double a = v[k];
            if (!same_bits(array[k], lib.ytable(&a, &number))) {
                std::fprintf(stderr, "preflight: n %d, x %.17g: yTable %.17g, yTableArray %.17g\n",
                             n, a, lib.ytable(&a, &number), array[k]);
                ok = false;
            }
            const double want = scan_kernel(t.x.data(), t.y.data(), n, a);
            const double got = lib.ytable(&a, &number);
            const double lim = limit_kernel(t.x.data(), t.y.data(), n, limit_span(n), a);
            const double bis = bisect_kernel(t.x.data(), t.y.data(), n, a);
            if (!same_bits(got, want) || !same_bits(lim, want) || !same_bits(bis, want)) {
                std::fprintf(stderr,
                             "preflight: n %d, x %.17g: scan %.17g, yTable %.17g, limit %.17g, "
                             "bisect %.17g\n",
                             n, a, want, got, lim, bis);
                ok = false;
            }
            ++checked;
        }
#if defined(ZANTRIX_BENCH_GSL)
        gsl_set_error_handler_off();
        gsl_interp* interp = gsl_interp_alloc(gsl_interp_linear, t.x.size());
        gsl_interp_accel* acc = gsl_interp_accel_alloc();
        gsl_interp_init(interp, t.x.data(), t.y.data(), t.x.size());
        for (const double a : inrange) {
            const double g = gsl_interp_eval(interp, t.x.data(), t.y.data(), a, acc);
            if (!close(g, lib.ytable(&a, &number))) {
                std::fprintf(stderr, "preflight: n %d, x %.17g: GSL %.17g\n", n, a, g);
                ok = false;
            }
        }
        gsl_interp_accel_free(acc);
        gsl_interp_free(interp);
#endif

        // The heap as glibc sees it, across many evaluations.
        const struct mallinfo2 before = mallinfo2();
        double sink = 0;
        for (int round = 0; round < 25; ++round) {
            for (const double a : v)
                sink += lib.ytable(&a, &number);
            if (lib.ytablearray != nullptr) {
                (void)lib.ytablearray(v.data(), &number, &count, array.data());
                sink += array[static_cast<size_t>(round)];
            }
        }
        const struct mallinfo2 after = mallinfo2();
        if (after.uordblks != before.uordblks || after.hblkhd != before.hblkhd ||
            after.hblks != before.hblks) {
            std::fprintf(stderr, "preflight: n %d: yTable or yTableArray changed the heap\n", n);
            ok = false;
        }
        if (sink == 42.125) std::fputs("", stderr);
    }
    const int32_t bad = 31;
    const double one = 1.0;
    if (lib.ytable(&one, &bad) != 0.0 || lib.ytable(&one, nullptr) != 0.0) {
        std::fputs("preflight: an unknown or null number must give 0.0\n", stderr);
        ok = false;
    }
    std::fprintf(stderr,
                 "preflight: %lld abscissae, yTableArray = yTable = limit = bisect = scan bit for "
                 "bit%s; heap untouched: %s\n",
                 static_cast<long long>(checked),
#if defined(ZANTRIX_BENCH_GSL)
                 ", GSL within 1e-12",
#else
                 "",
#endif
                 ok ? "yes" : "NO");
    return ok;
}

} // namespace zantrixbench
