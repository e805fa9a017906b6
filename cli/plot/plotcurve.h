// A table's curve as the plot draws it: straight pieces between the
// library's own values, traced onto the page and reduced to what the
// pixels can show.
#pragma once

#include "bigmem.h"
#include "plotaxis.h"
#include "plotseries.h"

#include <cstddef>

namespace zantrixcli {

// A curve of more vertices than this many per pixel column is reduced to
// what the pixels can show.
constexpr size_t vertices_per_column = 4;

// A straight piece of the table's curve between two abscissae.
struct segment {
    double x0, y0, x1, y1;
    bool extrapolated;
};

// The curve over [lo, hi]: its pieces where both ends are finite, those
// outside [first, last], the table's abscissae, marked extrapolated.
bigvector<segment> curve(const plotseries& s, double lo, double hi, double first, double last);

// A point on the page; `joined` when a line leads to it from the one before.
struct vertex {
    double x, y;
    bool joined;
};

// The pieces of one kind (extrapolated or not) as a path on the page.
// `dense`: more pieces than the pixel columns show.
bigvector<vertex> trace(const bigvector<segment>& pieces, bool extrapolated, const axis& ax,
                        const axis& ay, bool dense);

// What `columns` pixel columns can show of a long path.
bigvector<vertex> reduce(const bigvector<vertex>& path, size_t columns);

} // namespace zantrixcli
