// Windows: a slim reader/writer lock, taken exclusively. SRWLOCK_INIT is
// all zero, so the lock lies in the library's zeroed data; it needs no
// InitializeSRWLock and no deletion, and comes from KERNEL32.dll.
#include "registrylock.h"

#include <windows.h>

namespace zantrix {

namespace {

SRWLOCK registrysrw = SRWLOCK_INIT;

} // namespace

void registrylock_acquire() {
    AcquireSRWLockExclusive(&registrysrw);
}

void registrylock_release() {
    ReleaseSRWLockExclusive(&registrysrw);
}

} // namespace zantrix
