// Fault injection for the storage unit's tests. Only the test library
// zantrix_faulty is built with ZANTRIX_FAULT_INJECTION: there, storage
// request number ZANTRIX_FAIL_AT (1-based, from the environment, read once
// at the first request) fails as if the heap had no room left. Every other
// build discards the check at compile time, so neither the counter nor a
// call to it exists in the shipped library.
#pragma once

#include <cstdint>

namespace zantrix {

#if defined(ZANTRIX_FAULT_INJECTION)
inline constexpr bool storage_faults_enabled = true;
#else
inline constexpr bool storage_faults_enabled = false;
#endif

// Counts one storage request; true when it is the one chosen to fail.
// Defined in faultinject.cpp, which only the test library compiles; call it
// only under `if constexpr (storage_faults_enabled)`.
bool storage_fault_injected();

} // namespace zantrix
