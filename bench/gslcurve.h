// GSL's linear interpolation with its accelerator, over a table held by
// the caller; a stand-in that is never used when the benchmark is built
// without GSL.
#pragma once

#include "benchdata.h"

#if defined(ZANTRIX_BENCH_GSL)
#include <gsl/gsl_errno.h>
#include <gsl/gsl_interp.h>
#endif

namespace zantrixbench {

#if defined(ZANTRIX_BENCH_GSL)
class gslcurve {
  public:
    static constexpr bool available = true;
    explicit gslcurve(const table& t)
        : x_(t.x.data()), y_(t.y.data()), interp_(gsl_interp_alloc(gsl_interp_linear, t.x.size())),
          acc_(gsl_interp_accel_alloc()) {
        gsl_set_error_handler_off();
        gsl_interp_init(interp_, x_, y_, t.x.size());
    }
    ~gslcurve() {
        gsl_interp_accel_free(acc_);
        gsl_interp_free(interp_);
    }
    gslcurve(const gslcurve&) = delete;
    gslcurve& operator=(const gslcurve&) = delete;
    double eval(double v) const { return gsl_interp_eval(interp_, x_, y_, v, acc_); }

  private:
    const double* x_;
    const double* y_;
    gsl_interp* interp_;
    gsl_interp_accel* acc_;
};
#else
class gslcurve {
  public:
    static constexpr bool available = false;
    explicit gslcurve(const table&) {}
    double eval(double) const { return 0.0; }
};
#endif

} // namespace zantrixbench
