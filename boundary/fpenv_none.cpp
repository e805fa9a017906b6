// Processors without an x87 unit: floating-point exceptions do not trap by
// default and there is nothing to set.
#include "firstcall.h"

namespace zantrix {

void fpenv_setup() {}

} // namespace zantrix
