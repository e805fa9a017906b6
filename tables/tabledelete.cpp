#include "tablerecord.h"

#include "storage.h"

namespace zantrix {

void tabledelete(tablerecord& rec) {
    storage_giveback(rec.x);
    storage_giveback(rec.y);
    rec.x = nullptr;
    rec.y = nullptr;
}

} // namespace zantrix
