// Platform seam: the calling thread's floating-point environment.
#pragma once

#include <cstdint>

namespace zantrix {

// The first-call set-up: all exceptions masked, double precision on the
// x87 unit; MXCSR's rounding, flush-to-zero and denormals-are-zero bits
// are left as the caller has them (firstcall.h).
void fpenv_setup();

// For work whose decisions must not depend on the modes a caller happens
// to run under: fpenv_enterknown sets MXCSR to round to nearest, no
// flushing of denormals (neither FTZ nor DAZ), every exception masked and
// no flag raised, and returns the caller's MXCSR; fpenv_leave puts it back,
// flags included, so the caller sees no trace of the work in between.
// Both are calls into another unit, so no arithmetic is moved across them.
uint32_t fpenv_enterknown();
void fpenv_leave(uint32_t caller);

// fpenv_enterknown for the lifetime of a scope.
class fpknown {
  public:
    fpknown() : caller_(fpenv_enterknown()) {}
    ~fpknown() { fpenv_leave(caller_); }
    fpknown(const fpknown&) = delete;
    fpknown& operator=(const fpknown&) = delete;

  private:
    uint32_t caller_;
};

} // namespace zantrix
