#include "firstcall.h"

namespace zantrix {

std::atomic<int32_t> firstcallflag{0};

void firstcall_run() {
    // The flag is set before anything else, and only one thread can set it:
    // a second thread entering at the same moment skips the set-up.
    int32_t expected = 0;
    if (firstcallflag.compare_exchange_strong(expected, 1)) fpenv_setup();
}

} // namespace zantrix
