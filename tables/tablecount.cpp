#include "tablecount.h"

namespace zantrix {

int32_t tablecount = 0;

} // namespace zantrix
