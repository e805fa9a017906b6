#include "tableregistry.h"

namespace zantrix {

// Zero at load: no arrays, counts 0, names of 30 zero bytes.
tablerecord tableregistry[tableslots] = {};

} // namespace zantrix
