#include "tablecount.h"
#include "tablelookup.h"
#include "tableregistry.h"

#include "registrylock.h"
#include "storage.h"

#include <cstring>

namespace zantrix {

void tablename(char (&normal)[namewidth], const char* name, int32_t namelen) {
    std::memset(normal, ' ', namewidth);
    if (name == nullptr || namelen <= 0) return; // nothing is read
    int32_t lead = 0;
    while (lead < namelen && name[lead] == ' ')
        ++lead;
    const int32_t rest = namelen - lead;
    std::memcpy(normal, name + lead, rest < namewidth ? rest : namewidth);
}

int32_t tablenew(const vectorview& xs, const matrixview& ys, const char* name, int32_t namelen) {
    char normal[namewidth];
    tablename(normal, name, namelen);

    // One registration at a time, from the search to the fill: two threads
    // never take the same slot, and a replacement is never mixed with
    // another. Evaluations take no lock; they rely on the publication
    // order of tablefill and of the count below.
    const registryheld held;
    // Only registrations change the count, and this one holds the lock.
    const int32_t registered = tablecount.load(std::memory_order_relaxed);

    int32_t k = 1;
    while (k <= registered && std::memcmp(tableregistry[k - 1].name, normal, namewidth) != 0)
        ++k;

    if (k <= registered) {
        tablerecord& rec = tableregistry[k - 1];
        if (rec.nx == count(ys.dim[0]) && rec.ny == count(ys.dim[1])) {
            // The same counts: the arrays held fit exactly, so the new data
            // goes into them and no storage changes hands.
            tablefill(rec, xs, ys);
            return k;
        }
        // The blocks given back serve the new ones where they fit them
        // (storage.h): their pages are touched already.
        const storagereuse reuse;
        tabledelete(rec);
        tablecreate(rec, xs, ys, normal, namewidth);
        return k;
    }
    if (k > tableslots) return 0;
    tablecreate(tableregistry[k - 1], xs, ys, normal, namewidth);
    // The new slot counts only once its record is complete (release: a
    // reader that loads the count with acquire sees the whole record).
    tablecount.store(k, std::memory_order_release);
    return k;
}

} // namespace zantrix
