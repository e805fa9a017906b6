// POSIX: a mutex with the static initialiser, a constant in the library's
// data.
#include "registrylock.h"

#include <pthread.h>

namespace zantrix {

namespace {

pthread_mutex_t registrymutex = PTHREAD_MUTEX_INITIALIZER;

} // namespace

void registrylock_acquire() {
    pthread_mutex_lock(&registrymutex);
}

void registrylock_release() {
    pthread_mutex_unlock(&registrymutex);
}

} // namespace zantrix
