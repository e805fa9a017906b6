// Processors without an x87 unit: floating-point exceptions do not trap by
// default, and nothing is set here; the work fpenv_enterknown brackets runs
// under the caller's modes.
#include "fpenv.h"

namespace zantrix {

void fpenv_setup() {}

uint32_t fpenv_enterknown() {
    return 0;
}

void fpenv_leave(uint32_t) {}

} // namespace zantrix
