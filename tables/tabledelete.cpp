/*
 * Returns a table record's abscissae, ordinates and guide to storage, then nulls all three
 * pointers.
 */
#include "tablerecord.h"

#include "storage.h"

namespace zantrix {

void tabledelete(tablerecord& rec) {
    storage_giveback(rec.x);
    storage_giveback(rec.y);
    storage_giveback(rec.guideblock);
    rec.x = nullptr;
    rec.y = nullptr;
    rec.guideblock = nullptr;
}

} // namespace zantrix
