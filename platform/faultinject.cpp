// Test builds only (ZANTRIX_FAULT_INJECTION): the request counter behind
// storage_fault_injected, and a third export of the test library that
// tells a test how many storage requests a run made.
#include "faultinject.h"

#include <cstdlib>

#if !defined(ZANTRIX_FAULT_INJECTION)
#error "faultinject.cpp belongs to the fault-injection test library only"
#endif

namespace zantrix {

namespace {

int64_t requests = 0;
int64_t failat = -1; // -1: not read yet; 0: no request fails

} // namespace

bool storage_fault_injected() {
    if (failat < 0) {
        const char* text = std::getenv("ZANTRIX_FAIL_AT");
        const long long k = text != nullptr ? std::strtoll(text, nullptr, 10) : 0;
        failat = k > 0 ? k : 0;
    }
    return ++requests == failat;
}

} // namespace zantrix

extern "C" __attribute__((__visibility__("default"))) int64_t zantrix_storage_requests() {
    return zantrix::requests;
}
