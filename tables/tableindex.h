// The interval search a record's kind of search calls for, handed to the
// caller's code as a callable (double v -> 0-based index of the interval's
// upper point), so that each caller compiles its loop or its single lookup
// once per kind, with the search in place. The callables copy what they
// need from the record: stores into an output cannot make them reread it.
#pragma once

#include "tableguide.h"
#include "tablelerp.h"
#include "tablerecord.h"
#include "tablesearch.h"

#include <cstddef>

namespace zantrix {

// Hands act the search of kind K, known when compiling.
template <searchkind kind, class Act>
[[gnu::always_inline]] inline decltype(auto) withkind(const tablerecord& t, Act&& act) {
    if constexpr (kind == searchkind::guided) {
        return act([x = t.x, y = t.y, guide = t.guide, map = t.map, steps = t.steps](double v) {
            return guideindex(x, guide, map, steps, v, y);
        });
    } else if constexpr (kind == searchkind::stepped) {
        return act([x = t.x, lead = t.lead, span = t.span, pivot = t.pivot](double v) {
            return stepindex(x, lead, span, pivot, v);
        });
    } else if constexpr (kind == searchkind::single) {
        return act([](double) { return size_t{1}; });
    } else if constexpr (kind == searchkind::scan) {
        return act(
            [x = t.x, nx = t.nx](double v) { return static_cast<size_t>(scanindex(x, nx, v)); });
    } else {
        constexpr int pairs = static_cast<int>(kind) - static_cast<int>(searchkind::counted1) + 1;
        return act([firsts = t.firsts, from = t.countfrom](double v) {
            return countindex<pairs>(firsts, from, v);
        });
    }
}

// Calls f.template operator()<K>() for the kind K of the record's search:
// a dispatch once, for a caller about to run a loop with it.
template <class F> decltype(auto) bykind(searchkind kind, F&& f) {
    switch (kind) {
    case searchkind::guided:
        return f.template operator()<searchkind::guided>();
    case searchkind::stepped:
        return f.template operator()<searchkind::stepped>();
    case searchkind::counted1:
        return f.template operator()<searchkind::counted1>();
    case searchkind::counted2:
        return f.template operator()<searchkind::counted2>();
    case searchkind::counted3:
        return f.template operator()<searchkind::counted3>();
    case searchkind::counted4:
        return f.template operator()<searchkind::counted4>();
    case searchkind::counted5:
        return f.template operator()<searchkind::counted5>();
    case searchkind::counted6:
        return f.template operator()<searchkind::counted6>();
    case searchkind::counted7:
        return f.template operator()<searchkind::counted7>();
    case searchkind::counted8:
        return f.template operator()<searchkind::counted8>();
    case searchkind::single:
        return f.template operator()<searchkind::single>();
    case searchkind::scan:
        break;
    }
    return f.template operator()<searchkind::scan>();
}

// The record's search, handed to act.
template <class Act> decltype(auto) withsearch(const tablerecord& t, Act&& act) {
    return bykind(t.search, [&]<searchkind kind>() { return withkind<kind>(t, act); });
}

// Calls f.template operator()<C>() with C = checked, known when compiling:
// for a table whose NaN results need the rule's check, or one that needs
// none (tablelerp.h).
template <class F> decltype(auto) bychecked(bool checked, F&& f) {
    if (checked) return f.template operator()<true>();
    return f.template operator()<false>();
}

// Column 1 at v by the search of kind K, compiled in: what a record's
// `quick` points to, so that a single evaluation reaches the code for its
// table's search with one indirect call, the same target every time for
// the same table.
template <searchkind kind, bool checked> double kindvalue(const tablerecord& t, double v) {
    return withkind<kind>(t,
                          [&](auto search) { return tablelerp<checked>(t.x, t.y, search(v), v); });
}

// The quick evaluation of a kind of search, checked or not (kindvalue);
// none for the scan, which the general path handles.
inline quickvaluefn quickvaluefor(searchkind kind, bool checked) {
    if (kind == searchkind::scan) return nullptr;
    return bykind(kind, [&]<searchkind k>() -> quickvaluefn {
        return bychecked(checked, []<bool c>() -> quickvaluefn { return &kindvalue<k, c>; });
    });
}

} // namespace zantrix
