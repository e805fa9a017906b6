#include "tablecount.h"
#include "tablelookup.h"
#include "tableregistry.h"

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

    int32_t k = 1;
    while (k <= tablecount && std::memcmp(tableregistry[k - 1].name, normal, namewidth) != 0)
        ++k;

    if (k <= tablecount) {
        tablerecord& rec = tableregistry[k - 1];
        if (rec.nx == count(ys.dim[0]) && rec.ny == count(ys.dim[1])) {
            // The same counts: the arrays held fit exactly, so the new data
            // goes into them and no storage changes hands.
            tablefill(rec, xs, ys);
            return k;
        }
        tabledelete(rec);
    } else {
        if (k > tableslots) return 0;
        tablecount = k;
    }
    tablecreate(tableregistry[k - 1], xs, ys, normal, namewidth);
    return k;
}

} // namespace zantrix
