#include "tablecount.h"

namespace zantrix {

// Constant-initialised: no code runs at load.
std::atomic<int32_t> tablecount{0};

} // namespace zantrix
