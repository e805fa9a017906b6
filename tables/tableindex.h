// The interval search a record's kind of search calls for, handed to the
// caller's code as a callable (double v -> 0-based index of the interval's
// upper point), so that each caller compiles its loop or its single lookup
// once per kind, with the search in place. The callables copy what they
// need from the record: stores into an output cannot make them reread it.
#pragma once

#include "tableguide.h"
#include "tablerecord.h"
#include "tablesearch.h"

#include <cstddef>

namespace zantrix {

template <int pairs, class Act>
[[gnu::always_inline]] inline decltype(auto) withcount(const tablerecord& t, Act& act) {
    return act([firsts = t.firsts, from = t.countfrom](double v) {
        return countindex<pairs>(firsts, from, v);
    });
}

// Tests, not a jump table (the library is built without them): a few
// predictable branches cost less than an indirect jump. The counted kinds
// come first, the mid-sized tables first among them, since the shorter the
// table, the less a test weighs against the search it saves.
template <class Act>
[[gnu::always_inline]] inline decltype(auto) withsearch(const tablerecord& t, Act&& act) {
    const searchkind kind = t.search;
    if (kind >= searchkind::counted1) {
        if (kind == searchkind::counted3) return withcount<3>(t, act);
        if (kind == searchkind::counted4) return withcount<4>(t, act);
        if (kind == searchkind::counted5) return withcount<5>(t, act);
        if (kind == searchkind::counted6) return withcount<6>(t, act);
        if (kind == searchkind::counted7) return withcount<7>(t, act);
        if (kind == searchkind::counted8) return withcount<8>(t, act);
        if (kind == searchkind::counted2) return withcount<2>(t, act);
        return withcount<1>(t, act);
    }
    if (kind == searchkind::guided)
        return act([x = t.x, guide = t.guide, map = t.map, steps = t.steps](double v) {
            return guideindex(x, guide, map, steps, v);
        });
    if (kind == searchkind::stepped)
        return act([x = t.x, lead = t.lead, span = t.span, pivot = t.pivot](double v) {
            return stepindex(x, lead, span, pivot, v);
        });
    return act([x = t.x, nx = t.nx](double v) { return static_cast<size_t>(scanindex(x, nx, v)); });
}

} // namespace zantrix
