#include "svgplot.h"

#include "bigmem.h"
#include "numtext.h"
#include "plotaxis.h"
#include "plotcurve.h"
#include "replacefile.h"
#include "svgwriter.h"
#include "textwidth.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <span>
#include <string_view>
#include <utility>

namespace zantrixcli {

namespace {

// The picture's <svg> namespace and title: what render_plot writes and
// is_plot_head looks for.
constexpr std::string_view svg_namespace = "http://www.w3.org/2000/svg";
constexpr std::string_view plot_title = "Zantrix lookup tables";

// The next line of `text`, without its LF or CRLF; false when no LF ends
// it within `text`.
bool take_line(std::string_view& text, std::string_view& line) {
    const auto end = text.find('\n');
    if (end == std::string_view::npos) return false;
    line = text.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    text.remove_prefix(end + 1);
    return true;
}

// Page geometry, in SVG user units (pixels).
constexpr double margin = 12;       // from the picture's edge to the text nearest it
constexpr double right_margin = 28; // from the plot area's right edge to the picture's
constexpr double default_plot_width = 708;
constexpr double default_plot_height = 226;    // a table's panel
constexpr double default_overlay_height = 420; // the one panel of all tables
constexpr double min_plot_width = 60;
constexpr double min_plot_height = 60;
constexpr double heading_height = 32; // the title line above the plot area
constexpr double below_plot = 56;     // tick labels and the axis title
constexpr double panel_gap = 10;
constexpr double panel_extra = heading_height + below_plot + panel_gap;
// The outermost data from the frame: markers stay clear of it, and the
// bands beyond a table's ends are wide enough for their word.
constexpr double xpad = 20;
constexpr double ypad = 10;
constexpr double tick_length = 5;

// --plot-size's bounds, in pixels.
constexpr int min_width = 400, min_height = 200, max_side = 20000;

// Text sizes, and the gap between neighbouring tick labels.
constexpr double tick_size = 12;
constexpr double axis_title_size = 13;
constexpr double heading_size = 15;
constexpr double note_size = 12;
constexpr double legend_size = 13;
constexpr double tick_gap = 8;

// The legend: rows of samples, each with its text after it.
constexpr double legend_top = 20;
constexpr double legend_row = 22;
constexpr double legend_bottom = 14;
constexpr double sample_width = 30;
constexpr double entry_gap = 20;
constexpr double key_gap = 8; // below a panel's key of columns, above its plot area

// Thirty colours that stay apart from each other and from the grey marks:
// ten, then the ten darker, then the ten lighter.
constexpr const char* palette[] = {
    "#1f77b4", "#d62728", "#2ca02c", "#9467bd", "#ff7f0e", "#17becf", "#8c564b", "#e377c2",
    "#7f7f7f", "#bcbd22", "#13476c", "#801718", "#1a601a", "#593e71", "#994c08", "#0e727c",
    "#54342d", "#884774", "#4c4c4c", "#717114", "#84b4d6", "#e88889", "#8bcb8b", "#c4abdb",
    "#ffb87a", "#7fdbe5", "#c0a29c", "#f0b4dd", "#b9b9b9", "#dadb85"};
constexpr const char* ink = "#333333";
constexpr const char* shade = "#f0f0f0";
constexpr const char* grid = "#e2e2e2";

// Markers drawn for at most this many evaluated abscissae per table; past
// that they would hide the lines.
constexpr size_t max_markers = 400;

// A table point's marker, and the gap two markers keep between centres.
constexpr double point_radius = 3.5;
constexpr double marker_spacing = 2 * point_radius + 1;

// Past this many separate pieces, a curve is drawn as one path.
constexpr size_t max_polylines = 64;

// The word on the grey bands: 11 px italic, about 71 px long in DejaVu Sans
// (wider faces stay within the margin).
constexpr std::string_view band_word = "extrapolated";
constexpr double band_word_length = 76;
constexpr double band_word_height = 13;

// The height of a line of text at `size` pixels, as browsers box it.
constexpr double line_height(double size) {
    return (text_ascent + text_descent) * size;
}

const char* colour_of(size_t index) {
    return palette[index % std::size(palette)];
}

// A box on the page, for keeping a label off the data.
struct box {
    double x0, y0, x1, y1;

    bool holds(double x, double y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
    // Whether the segment a-b crosses the box (Liang-Barsky clipping).
    bool crossed_by(double ax, double ay, double bx, double by) const {
        double t0 = 0, t1 = 1;
        const double dx = bx - ax, dy = by - ay;
        const double p[4] = {-dx, dx, -dy, dy};
        const double q[4] = {ax - x0, x1 - ax, ay - y0, y1 - ay};
        for (int k = 0; k < 4; ++k) {
            if (p[k] == 0) {
                if (q[k] < 0) return false;
            } else {
                const double t = q[k] / p[k];
                if (p[k] < 0)
                    t0 = std::max(t0, t);
                else
                    t1 = std::min(t1, t);
                if (t0 > t1) return false;
            }
        }
        return true;
    }
};

// What a label must not cover: the curve's strokes and the markers.
struct obstacles {
    std::vector<const bigvector<vertex>*> paths;
    std::vector<std::pair<double, double>> marks; // centres, a few pixels wide

    bool hit(const box& b) const {
        const box wide{b.x0 - 2, b.y0 - 2, b.x1 + 2, b.y1 + 2}; // half a stroke, and air
        for (const auto* path : paths)
            for (size_t k = 0; k < path->size(); ++k) {
                const vertex& v = (*path)[k];
                if (wide.holds(v.x, v.y)) return true;
                if (k > 0 && v.joined &&
                    wide.crossed_by((*path)[k - 1].x, (*path)[k - 1].y, v.x, v.y))
                    return true;
            }
        const box around{wide.x0 - 4.5, wide.y0 - 4.5, wide.x1 + 4.5, wide.y1 + 4.5};
        for (const auto& [x, y] : marks)
            if (around.holds(x, y)) return true;
        return false;
    }
};

// Writes a path's pieces as polylines, or as one path when they are many.
void draw_path(xmlwriter& w, const bigvector<vertex>& path, bool dashed) {
    const char* kind = dashed ? "extrapolated" : "interpolated";
    std::vector<std::string> pieces;
    for (const auto& v : path) {
        if (!v.joined || pieces.empty()) pieces.emplace_back();
        if (!pieces.back().empty()) pieces.back() += ' ';
        pieces.back() += fixed_text(v.x, 2) + "," + fixed_text(v.y, 2);
    }
    if (pieces.size() <= max_polylines) {
        for (const auto& points : pieces) {
            if (dashed)
                w.empty("polyline",
                        {{"class", kind}, {"stroke-dasharray", "7 5"}, {"points", points}});
            else
                w.empty("polyline", {{"class", kind}, {"points", points}});
        }
        return;
    }
    std::string d;
    for (const auto& points : pieces)
        d += "M" + points + " ";
    for (size_t k = 0; k < d.size(); ++k) // "M x,y x,y": the pairs after the first are lines
        if (d[k] == ' ' && k + 1 < d.size() && d[k + 1] != 'M') d[k] = 'L';
    if (dashed)
        w.empty("path", {{"class", kind}, {"stroke-dasharray", "7 5"}, {"d", d}});
    else
        w.empty("path", {{"class", kind}, {"d", d}});
}

// Whether markers of this radius at these centres stay apart.
bool markers_apart(std::vector<std::pair<double, double>> centres) {
    std::sort(centres.begin(), centres.end());
    for (size_t k = 0; k < centres.size(); ++k)
        for (size_t j = k + 1;
             j < centres.size() && centres[j].first - centres[k].first < marker_spacing; ++j)
            if (std::hypot(centres[j].first - centres[k].first,
                           centres[j].second - centres[k].second) < marker_spacing)
                return false;
    return true;
}

// The word "extrapolated" at its place on a band centred at `mid`: across
// it with its top at y0, or upright over [y0, y0 + extent].
void write_band_word(xmlwriter& w, double mid, double y0, double extent, bool across) {
    if (across) {
        w.text("text",
               {{"class", "band-label"},
                {"x", mid},
                {"y", y0 + 10},
                {"font-size", "11"},
                {"font-style", "italic"},
                {"fill", "#888888"},
                {"text-anchor", "middle"}},
               band_word);
        return;
    }
    // Upright, reading upwards, centred on the band: the baseline is 3.5 px
    // right of the middle.
    const double bx = mid + 3.5;
    const double by = (y0 + y0 + extent) / 2;
    w.text("text",
           {{"class", "band-label"},
            {"x", bx},
            {"y", by},
            {"font-size", "11"},
            {"font-style", "italic"},
            {"fill", "#888888"},
            {"text-anchor", "middle"},
            {"transform", "rotate(-90 " + fixed_text(bx, 2) + " " + fixed_text(by, 2) + ")"}},
           band_word);
}

// The word "extrapolated" on a grey band [x0, x1] of the plot [top, bottom],
// where it covers nothing of the data: across the band's top or bottom
// when the band is wide enough, else upright along it; the first free
// place from the top and bottom inwards.
void label_band(xmlwriter& w, double x0, double x1, double top, double bottom,
                const obstacles& data) {
    const double mid = (x0 + x1) / 2;
    const double width = x1 - x0;
    std::vector<double> offsets; // from the top and the bottom edge, alternately
    for (double d = 4; d + band_word_length + 4 <= bottom - top; d += 8) {
        offsets.push_back(d);
        offsets.push_back(-d);
    }
    for (const bool across : {true, false}) {
        if (across ? width < band_word_length + 6 : width < band_word_height + 4) continue;
        const double extent = across ? band_word_height : band_word_length;
        for (const double d : offsets) {
            if (across && std::fabs(d) + extent + 4 > bottom - top) continue;
            const double y0 = d >= 0 ? top + d : bottom + d - extent;
            const box b =
                across
                    ? box{mid - band_word_length / 2, y0, mid + band_word_length / 2, y0 + extent}
                    : box{mid - band_word_height / 2, y0, mid + band_word_height / 2, y0 + extent};
            if (data.hit(b)) continue;
            write_band_word(w, mid, y0, extent, across);
            return;
        }
    }
}

// ---- The data: what each table puts on the page, before any pixel.

// One table's drawable extent and what of it cannot be drawn.
struct tablescan {
    range table_x;               // its finite abscissae: beyond them it extrapolates
    range xs, ys;                // what is drawn of its points and values asked for
    size_t undrawable = 0;       // table points with a NaN or infinite coordinate
    size_t undrawable_asked = 0; // values asked for, where they are marked
};

tablescan scan(const plotseries& s) {
    tablescan t;
    const size_t points = std::min(s.x.size(), s.y.size());
    for (size_t k = 0; k < points; ++k) {
        t.table_x.add(s.x[k]);
        if (std::isfinite(s.x[k]) && std::isfinite(s.y[k])) {
            t.xs.add(s.x[k]);
            t.ys.add(s.y[k]);
        } else {
            ++t.undrawable;
        }
    }
    // A value asked for is drawn where it is finite, and only then does its
    // abscissa widen the axis. Too many to mark are not evaluated here (for
    // a long table out of order each would be a scan): the curve is drawn
    // over their abscissae instead.
    const bool marked = s.at.size() <= max_markers;
    for (const double a : s.at) {
        if (!marked) {
            t.xs.add(a);
        } else if (const double v = s.value(a); std::isfinite(a) && std::isfinite(v)) {
            t.xs.add(a);
            t.ys.add(v);
        } else {
            ++t.undrawable_asked;
        }
    }
    return t;
}

std::string count_of(size_t n, std::string_view one, std::string_view many) {
    return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

// What cannot be drawn is counted, not dropped in silence.
std::string note_of(size_t points, size_t asked) {
    std::string note;
    if (points > 0) note = count_of(points, "table point", "table points");
    if (asked > 0)
        note += (note.empty() ? "" : " and ") + count_of(asked, "value", "values") + " asked for";
    return note.empty() ? note : note + " not drawn: NaN or infinite";
}

// An entry of the legend, or of a panel's key of columns: a sample of what
// is drawn, and its text.
enum class sample { point, interpolated, extrapolated, asked, table };

struct legendentry {
    sample kind;
    std::string text;
    const char* colour;
    double x = 0, y = 0; // the sample's left end, the row's middle
};

// A table in a panel, and where it lands on the page.
struct plotted {
    const plotseries* s;
    const char* colour;
    tablescan scanned;
    bigvector<vertex> solid, dashed; // the curve on the page
    std::vector<std::pair<double, double>> marks, asked;
};

// A panel: its tables, their common extent, and its place on the page.
struct panel {
    std::string title, note, xtitle, ytitle;
    const char* colour = ink; // the title's
    std::vector<plotted> tables;
    std::vector<legendentry> key; // a table of several columns: a curve a column
    double key_height = 0;
    range xs, ys;
    range inner; // the tables' abscissae together: beyond them all extrapolate
    bool drawable = false;
    axis ax, ay;
    double top = 0; // of the heading
    box frame{};    // the plot area
};

std::string title_or(const std::string& title, std::string_view otherwise) {
    return title.empty() ? std::string(otherwise) : title;
}

// The axis title the tables share, or `otherwise`.
std::string common_title(std::span<const plotseries> series, std::string plotseries::*field,
                         std::string_view otherwise) {
    for (const auto& s : series)
        if (s.*field != series.front().*field) return std::string(otherwise);
    return title_or(series.front().*field, otherwise);
}

// The panels: one a table (with every column of a table of several), or
// one of all of them.
std::vector<panel> make_panels(const std::vector<plotseries>& series, bool overlay) {
    std::vector<panel> panels;
    std::vector<size_t> first; // each panel's first series
    for (size_t k = 0; k < series.size(); ++k) {
        const bool column = !series[k].key.empty();
        if (panels.empty() || (!overlay && !series[k].same_panel)) {
            panel p;
            if (!overlay) {
                p.title = series[k].title;
                p.colour = column ? ink : colour_of(panels.size());
            }
            panels.push_back(std::move(p));
            first.push_back(k);
        }
        // Each overlaid table, and each column of a table, in a colour of
        // its own; a panel of one table in the table's.
        panel& p = panels.back();
        const char* colour = colour_of(overlay ? k : column ? p.tables.size() : panels.size() - 1);
        p.tables.push_back({&series[k], colour, scan(series[k]), {}, {}, {}, {}});
        if (column) p.key.push_back({sample::table, series[k].key, colour});
    }
    for (size_t i = 0; i < panels.size(); ++i) {
        const size_t end = i + 1 < panels.size() ? first[i + 1] : series.size();
        const std::span<const plotseries> of(series.data() + first[i], end - first[i]);
        panels[i].xtitle = common_title(of, &plotseries::xlabel, "x");
        panels[i].ytitle = common_title(of, &plotseries::ylabel, "y");
    }
    for (auto& p : panels) {
        size_t points = 0, asked = 0;
        for (const auto& t : p.tables) {
            p.xs.add(t.scanned.xs);
            p.ys.add(t.scanned.ys);
            p.inner.add(t.scanned.table_x);
            points += t.scanned.undrawable;
            asked += t.scanned.undrawable_asked;
        }
        p.note = note_of(points, asked);
        p.drawable = !p.xs.empty() && !p.inner.empty();
        if (!p.drawable) continue;
        // The curves' values widen the y axis. They are traced onto the page
        // once the axes are known, one table at a time (see place_tables()),
        // so that no more than one table's pieces are held at once.
        for (const auto& t : p.tables)
            if (!t.scanned.table_x.empty())
                for (const auto& piece :
                     curve(*t.s, p.xs.lo, p.xs.hi, t.scanned.table_x.lo, t.scanned.table_x.hi)) {
                    p.ys.add(piece.y0);
                    p.ys.add(piece.y1);
                }
    }
    return panels;
}

// ---- The layout: legend, panels, axes.

// Places entries in rows from `left` to `right`, from `top` down: the
// key's one after the other, the tables' (when they share one panel) or
// the columns' in columns from a row of their own. Returns the height of
// the rows.
double place_rows(std::vector<legendentry>& entries, double left, double right, double top) {
    double column = 0; // the tables' column width
    for (const auto& e : entries)
        if (e.kind == sample::table)
            column = std::max(column, sample_width + text_width(e.text, legend_size) + entry_gap);
    double x = left;
    int row = 0;
    bool tables = false;
    for (auto& e : entries) {
        const bool table = e.kind == sample::table;
        const double w =
            table ? column - entry_gap : sample_width + text_width(e.text, legend_size);
        if (x > left && ((table && !tables) || x + w > right)) {
            x = left;
            ++row;
        }
        tables = tables || table;
        e.x = x;
        e.y = top + legend_row * (row + 0.5);
        x += table ? column : w + entry_gap;
    }
    return entries.empty() ? 0 : legend_row * (row + 1);
}

// Places the legend's entries in rows across `width`. Returns the height
// the legend takes.
double place_legend(std::vector<legendentry>& entries, double width) {
    return legend_top + place_rows(entries, margin, width - margin, legend_top) + legend_bottom;
}

// The room a table's or a column's entry may take, so that at least two
// share a row across `width`.
double half_row(double width) {
    return (width - 2 * margin - entry_gap) / 2 - sample_width;
}

// Each panel's key of columns in rows across `width`, as if the panel
// began at the top of the page (lay_out moves it under its heading).
// Returns the height the keys take together.
double place_keys(std::vector<panel>& panels, double width) {
    double height = 0;
    for (auto& p : panels) {
        if (p.key.empty()) continue;
        for (auto& e : p.key)
            e.text = fit_text(e.text, legend_size, half_row(width));
        p.key_height = place_rows(p.key, margin, width - margin, 0) + key_gap;
        height += p.key_height;
    }
    return height;
}

std::vector<legendentry> legend_entries(const std::vector<plotseries>& series, bool overlay,
                                        double width) {
    std::vector<legendentry> entries = {{sample::point, "table point", ink},
                                        {sample::interpolated, "interpolated", ink},
                                        {sample::extrapolated, "extrapolated (linear)", ink},
                                        {sample::asked, "value asked for", ink}};
    const double line = width - 2 * margin - sample_width;
    for (auto& e : entries)
        e.text = fit_text(e.text, legend_size, line);
    if (overlay) {
        // At least two tables a row, so that the rows are known from the count.
        const double half = half_row(width);
        for (size_t k = 0; k < series.size(); ++k)
            entries.push_back(
                {sample::table, fit_text(series[k].title, legend_size, half), colour_of(k)});
    }
    return entries;
}

// The most the legend can take at `width` for `tables` tables.
double legend_bound(double width, size_t tables, bool overlay) {
    std::vector<legendentry> key = legend_entries({}, false, width);
    const double rows = overlay ? static_cast<double>((tables + 1) / 2) : 0;
    return place_legend(key, width) + rows * legend_row;
}

// The most a panel's key of `columns` columns can take (at least two a
// row), 0 for a table of one.
double key_bound(size_t columns) {
    return columns > 1 ? static_cast<double>((columns + 1) / 2) * legend_row + key_gap : 0;
}

// Where an x tick label goes: centred under its tick, or moved in to stay
// in the picture.
struct placed {
    double left, right, x;
    const char* anchor;
};

placed place_xlabel(double centre, const std::string& label, double width) {
    const double w = text_width(label, tick_size);
    const double edge = 4;
    if (centre - w / 2 < edge) return {edge, edge + w, edge, "start"};
    if (centre + w / 2 > width - edge) return {width - edge - w, width - edge, width - edge, "end"};
    return {centre - w / 2, centre + w / 2, centre, "middle"};
}

// The y axis over a plot `height` pixels high, 0 at its top (it is moved
// into place once the panels are): its ticks a label's height and a gap
// apart.
void make_yaxis(panel& p, double height) {
    p.drawable = p.drawable && make_axis(p.ys, height, 0, ypad, p.ay);
    if (!p.drawable) return;
    const axis& ay = p.ay;
    choose_ticks(p.ay, std::max(3, static_cast<int>(height / 36)),
                 [&ay](const std::vector<tick>& ticks) {
                     for (size_t k = 1; k < ticks.size(); ++k)
                         if (std::fabs(ay.map(ticks[k].value) - ay.map(ticks[k - 1].value)) <
                             line_height(tick_size) + 4)
                             return false;
                     return true;
                 });
}

// The x axis across the panel's frame: its tick labels a gap apart and
// inside the picture.
void make_xaxis(panel& p, double width) {
    p.drawable = p.drawable && make_axis(p.xs, p.frame.x0, p.frame.x1, xpad, p.ax);
    if (!p.drawable) return;
    const axis& ax = p.ax;
    choose_ticks(p.ax, std::max(3, static_cast<int>((p.frame.x1 - p.frame.x0) / 64)),
                 [&ax, width](const std::vector<tick>& ticks) {
                     double end = -std::numeric_limits<double>::infinity();
                     for (const auto& t : ticks) {
                         const placed b = place_xlabel(ax.map(t.value), t.label, width);
                         if (b.left < end + tick_gap) return false;
                         end = b.right;
                     }
                     return true;
                 });
}

// The y title's room left of the tick labels: its line and a gap.
constexpr double ytitle_room = margin + line_height(axis_title_size) + 8;

struct page {
    double width = 0, height = 0;
    std::vector<legendentry> legend;
    double legend_height = 0;
};

// The picture: its size, the legend, and each panel's frame and axes. The
// plot areas share one left edge, right of the widest y tick label; the
// picture is as wide as that needs, or as `layout` says.
page lay_out(std::vector<panel>& panels, const std::vector<plotseries>& series,
             const plotlayout& layout) {
    page pg;
    double header = 0; // the legend, and the panels' keys of columns
    const auto place_header = [&] {
        pg.legend = legend_entries(series, layout.overlay, pg.width);
        pg.legend_height = place_legend(pg.legend, pg.width);
        header = pg.legend_height + place_keys(panels, pg.width);
    };
    double plot_height = layout.overlay ? default_overlay_height : default_plot_height;
    if (layout.width > 0) {
        pg.width = layout.width;
        place_header();
        if (!panels.empty())
            plot_height =
                std::max(min_plot_height,
                         std::floor((layout.height - header) / static_cast<double>(panels.size()) -
                                    panel_extra));
    }
    double widest = 0;
    for (auto& p : panels) {
        make_yaxis(p, plot_height);
        for (const auto& t : p.ay.ticks)
            widest = std::max(widest, text_width(t.label, tick_size));
    }
    const double left = std::ceil(ytitle_room + widest + 3 + tick_length);
    if (layout.width > 0) {
        pg.width = std::max(pg.width, left + min_plot_width + right_margin);
    } else {
        pg.width = left + default_plot_width + right_margin;
        place_header();
    }
    double top = pg.legend_height;
    for (auto& p : panels) {
        p.top = top;
        for (auto& e : p.key)
            e.y += top + heading_height;
        const double y0 = top + heading_height + p.key_height;
        p.frame = {left, y0, pg.width - right_margin, y0 + plot_height};
        p.ay.from = p.frame.y1;
        p.ay.to = p.frame.y0;
        make_xaxis(p, pg.width);
        top = p.frame.y1 + below_plot + panel_gap;
    }
    pg.height = std::max(top, static_cast<double>(layout.height));
    return pg;
}

// Each table's curve and markers on the page.
void place_tables(panel& p) {
    const size_t columns = static_cast<size_t>(p.frame.x1 - p.frame.x0) + 1;
    for (auto& t : p.tables) {
        const plotseries& s = *t.s;
        if (!t.scanned.table_x.empty()) {
            const bigvector<segment> pieces =
                curve(s, p.xs.lo, p.xs.hi, t.scanned.table_x.lo, t.scanned.table_x.hi);
            const bool dense = pieces.size() > vertices_per_column * columns;
            t.solid = reduce(trace(pieces, false, p.ax, p.ay, dense), columns);
            t.dashed = reduce(trace(pieces, true, p.ax, p.ay, dense), columns);
        }
        // The table's points while their markers stay apart, and the values
        // asked for.
        const size_t points = std::min(s.x.size(), s.y.size());
        for (size_t k = 0; k < points; ++k)
            if (std::isfinite(s.x[k]) && std::isfinite(s.y[k]))
                t.marks.emplace_back(p.ax.map(s.x[k]), p.ay.map(s.y[k]));
        if (!markers_apart(t.marks)) t.marks.clear();
        if (s.at.size() <= max_markers)
            for (const double a : s.at)
                if (const double v = s.value(a); std::isfinite(a) && std::isfinite(v))
                    t.asked.emplace_back(p.ax.map(a), p.ay.map(v));
    }
}

// ---- Drawing.

void draw_sample(xmlwriter& w, const legendentry& e) {
    const double x = e.x, y = e.y;
    switch (e.kind) {
    case sample::point:
        w.empty("circle", {{"cx", x + 12}, {"cy", y}, {"r", point_radius}, {"fill", ink}});
        break;
    case sample::interpolated:
        w.empty("line", {{"x1", x},
                         {"y1", y},
                         {"x2", x + 24},
                         {"y2", y},
                         {"stroke", ink},
                         {"stroke-width", "2"}});
        break;
    case sample::extrapolated:
        w.empty("rect",
                {{"x", x - 2}, {"y", y - 9}, {"width", "28"}, {"height", "18"}, {"fill", shade}});
        w.empty("line", {{"x1", x},
                         {"y1", y},
                         {"x2", x + 24},
                         {"y2", y},
                         {"stroke", ink},
                         {"stroke-width", "2"},
                         {"stroke-dasharray", "6 4"}});
        break;
    case sample::asked:
        w.empty("path",
                {{"d", "M" + fixed_text(x + 8, 2) + " " + fixed_text(y - 4, 2) + "l8 8m0 -8l-8 8"},
                 {"stroke", ink},
                 {"stroke-width", "1.6"}});
        break;
    case sample::table:
        w.empty("line", {{"x1", x},
                         {"y1", y},
                         {"x2", x + 24},
                         {"y2", y},
                         {"stroke", e.colour},
                         {"stroke-width", "2.5"}});
        w.empty("circle", {{"cx", x + 12}, {"cy", y}, {"r", point_radius}, {"fill", e.colour}});
        break;
    }
}

// The legend above the panels (its texts of class `table_class` for the
// tables), or a panel's key of columns.
void draw_legend(xmlwriter& w, const std::vector<legendentry>& entries,
                 const xmlwriter::attr& group, const char* table_class) {
    w.open("g", {group, {"font-size", "13"}, {"fill", ink}});
    for (const auto& e : entries) {
        draw_sample(w, e);
        w.text("text",
               {{"class", e.kind == sample::table ? table_class : "legend-key"},
                {"x", e.x + sample_width},
                {"y", e.y + 4.5}},
               e.text);
    }
    w.close("g");
}

// The title at the left of the line above the plot, the note at its
// right; the note keeps its room first, the title at least a third.
void draw_heading(xmlwriter& w, const panel& p) {
    const double baseline = p.top + 18;
    const double room = p.frame.x1 - p.frame.x0;
    const double title_width = text_width(p.title, heading_size, weight::bold);
    const std::string note =
        fit_text(p.note, note_size, room - 16 - std::min(title_width, room / 3));
    const double note_width = note.empty() ? 0 : text_width(note, note_size) + 16;
    if (!p.title.empty())
        w.text("text",
               {{"class", "title"},
                {"x", p.frame.x0},
                {"y", baseline},
                {"font-size", "15"},
                {"font-weight", "bold"},
                {"fill", p.colour}},
               fit_text(p.title, heading_size, room - note_width, weight::bold));
    if (!note.empty())
        w.text("text",
               {{"class", "note"},
                {"x", p.frame.x1},
                {"y", baseline},
                {"font-size", "12"},
                {"fill", ink},
                {"text-anchor", "end"}},
               note);
}

// The stretches of the plot beyond every table's abscissae.
std::vector<std::pair<double, double>> bands_of(const panel& p) {
    const double inner0 = std::clamp(p.ax.map(p.inner.lo), p.frame.x0, p.frame.x1);
    const double inner1 = std::clamp(p.ax.map(p.inner.hi), p.frame.x0, p.frame.x1);
    std::vector<std::pair<double, double>> bands;
    for (const auto& band : {std::pair{p.frame.x0, inner0}, std::pair{inner1, p.frame.x1}})
        if (band.second - band.first >= 0.5) bands.push_back(band);
    return bands;
}

void draw_bands(xmlwriter& w, const panel& p, const std::vector<std::pair<double, double>>& bands) {
    for (const auto& [x0, x1] : bands)
        w.empty("rect", {{"class", "extrapolation"},
                         {"x", x0},
                         {"y", p.frame.y0},
                         {"width", x1 - x0},
                         {"height", p.frame.y1 - p.frame.y0},
                         {"fill", shade}});
}

void draw_grid(xmlwriter& w, const panel& p) {
    const box& f = p.frame;
    w.open("g", {{"class", "grid"}, {"stroke", grid}, {"stroke-width", "1"}});
    for (const auto& t : p.ax.ticks)
        w.empty("line",
                {{"x1", p.ax.map(t.value)}, {"y1", f.y0}, {"x2", p.ax.map(t.value)}, {"y2", f.y1}});
    for (const auto& t : p.ay.ticks)
        w.empty("line",
                {{"x1", f.x0}, {"y1", p.ay.map(t.value)}, {"x2", f.x1}, {"y2", p.ay.map(t.value)}});
    w.close("g");
}

// The axes' lines and their ticks.
void draw_axis_lines(xmlwriter& w, const panel& p) {
    const box& f = p.frame;
    w.open("g", {{"class", "axes"}, {"stroke", ink}, {"stroke-width", "1"}});
    w.empty("line", {{"class", "x-axis"}, {"x1", f.x0}, {"y1", f.y1}, {"x2", f.x1}, {"y2", f.y1}});
    w.empty("line", {{"class", "y-axis"}, {"x1", f.x0}, {"y1", f.y0}, {"x2", f.x0}, {"y2", f.y1}});
    for (const auto& t : p.ax.ticks)
        w.empty("line", {{"class", "tick"},
                         {"x1", p.ax.map(t.value)},
                         {"y1", f.y1},
                         {"x2", p.ax.map(t.value)},
                         {"y2", f.y1 + tick_length}});
    for (const auto& t : p.ay.ticks)
        w.empty("line", {{"class", "tick"},
                         {"x1", f.x0 - tick_length},
                         {"y1", p.ay.map(t.value)},
                         {"x2", f.x0},
                         {"y2", p.ay.map(t.value)}});
    w.close("g");
}

// The numbers at the ticks of both axes.
void draw_tick_labels(xmlwriter& w, const panel& p, double width) {
    const box& f = p.frame;
    for (const auto& t : p.ax.ticks) {
        const placed b = place_xlabel(p.ax.map(t.value), t.label, width);
        w.text("text",
               {{"class", "x-label"}, {"x", b.x}, {"y", f.y1 + 23}, {"text-anchor", b.anchor}},
               t.label);
    }
    for (const auto& t : p.ay.ticks)
        w.text("text",
               {{"class", "y-label"},
                {"x", f.x0 - tick_length - 3},
                {"y", p.ay.map(t.value) + 4},
                {"text-anchor", "end"}},
               t.label);
}

// The axes' titles, each cut to the length of its axis.
void draw_axis_titles(xmlwriter& w, const panel& p) {
    const box& f = p.frame;
    w.text("text",
           {{"class", "axis-title"},
            {"x", (f.x0 + f.x1) / 2},
            {"y", f.y1 + 46},
            {"text-anchor", "middle"},
            {"font-size", "13"}},
           fit_text(p.xtitle, axis_title_size, f.x1 - f.x0));
    // Upright, reading upwards: its baseline a line's ascent from the margin.
    const double x = margin + text_ascent * axis_title_size;
    const double y = (f.y0 + f.y1) / 2;
    w.text("text",
           {{"class", "axis-title"},
            {"x", x},
            {"y", y},
            {"text-anchor", "middle"},
            {"font-size", "13"},
            {"transform", "rotate(-90 " + fixed_text(x, 2) + " " + fixed_text(y, 2) + ")"}},
           fit_text(p.ytitle, axis_title_size, f.y1 - f.y0));
}

// The axes' lines and ticks, the tick labels and the axis titles.
void draw_axes(xmlwriter& w, const panel& p, double width) {
    draw_axis_lines(w, p);
    w.open("g", {{"class", "labels"}, {"font-size", "12"}, {"fill", ink}});
    draw_tick_labels(w, p, width);
    draw_axis_titles(w, p);
    w.close("g");
}

// The word on each band, off every table's data.
void draw_band_labels(xmlwriter& w, const panel& p,
                      const std::vector<std::pair<double, double>>& bands) {
    obstacles data;
    for (const auto& t : p.tables) {
        data.paths.push_back(&t.solid);
        data.paths.push_back(&t.dashed);
        data.marks.insert(data.marks.end(), t.marks.begin(), t.marks.end());
        data.marks.insert(data.marks.end(), t.asked.begin(), t.asked.end());
    }
    for (const auto& [x0, x1] : bands)
        label_band(w, x0, x1, p.frame.y0, p.frame.y1, data);
}

void draw_curve(xmlwriter& w, const plotted& t, const std::string& clip) {
    w.open("g", {{"clip-path", "url(#" + clip + ")"},
                 {"fill", "none"},
                 {"stroke", t.colour},
                 {"stroke-width", "2"},
                 {"stroke-linejoin", "round"}});
    draw_path(w, t.dashed, true);
    draw_path(w, t.solid, false);
    w.close("g");
}

void draw_markers(xmlwriter& w, const plotted& t) {
    w.open("g", {{"class", "points"}, {"fill", t.colour}});
    for (const auto& [x, y] : t.marks)
        w.empty("circle", {{"class", "point"}, {"cx", x}, {"cy", y}, {"r", point_radius}});
    w.close("g");
    if (t.s->at.size() > max_markers) return;
    w.open("g", {{"class", "asked"}, {"stroke", ink}, {"stroke-width", "1.6"}});
    for (const auto& [x, y] : t.asked)
        w.empty("path", {{"class", "value"},
                         {"d", "M" + fixed_text(x - 4, 2) + " " + fixed_text(y - 4, 2) +
                                   "l8 8m0 -8l-8 8"}});
    w.close("g");
}

void draw_panel(xmlwriter& w, const panel& p, size_t index, double width) {
    w.open("g", {{"class", "panel"}, {"id", "panel" + std::to_string(index + 1)}});
    draw_heading(w, p);
    if (!p.key.empty()) draw_legend(w, p.key, {"class", "key"}, "legend-column");
    if (!p.drawable) {
        w.text("text",
               {{"x", p.frame.x0}, {"y", p.frame.y0 + 30}, {"font-size", "13"}, {"fill", ink}},
               fit_text("(no finite points to draw, or values too far apart)", 13,
                        p.frame.x1 - p.frame.x0));
        w.close("g");
        return;
    }
    const std::string clip = "plotarea" + std::to_string(index + 1);
    w.open("clipPath", {{"id", clip}});
    w.empty("rect", {{"x", p.frame.x0},
                     {"y", p.frame.y0},
                     {"width", p.frame.x1 - p.frame.x0},
                     {"height", p.frame.y1 - p.frame.y0}});
    w.close("clipPath");
    const auto bands = bands_of(p);
    draw_bands(w, p, bands);
    draw_grid(w, p);
    draw_axes(w, p, width);
    draw_band_labels(w, p, bands);
    for (const auto& t : p.tables)
        draw_curve(w, t, clip);
    for (const auto& t : p.tables)
        draw_markers(w, t);
    w.close("g");
}

} // namespace

bool parse_plot_size(std::string_view text, plotlayout& layout, std::string& error) {
    const auto x = text.find_first_of("xX");
    int width = 0, height = 0;
    const auto number = [](std::string_view digits, int& value) {
        if (digits.empty() || digits.size() > 6 ||
            digits.find_first_not_of("0123456789") != digits.npos)
            return false;
        std::from_chars(digits.data(), digits.data() + digits.size(), value);
        return true;
    };
    if (x == text.npos || !number(text.substr(0, x), width) ||
        !number(text.substr(x + 1), height)) {
        error = "--plot-size: WIDTHxHEIGHT in pixels, such as 1200x800, not '" + std::string(text) +
                "'";
        return false;
    }
    if (width < min_width || width > max_side || height < min_height || height > max_side) {
        error = "--plot-size: from " + std::to_string(min_width) + "x" +
                std::to_string(min_height) + " to " + std::to_string(max_side) + "x" +
                std::to_string(max_side) + " pixels, not '" + std::string(text) + "'";
        return false;
    }
    layout.width = width;
    layout.height = height;
    return true;
}

std::string layout_problem(const plotlayout& layout, size_t tables, size_t columns) {
    if (layout.width <= 0 || tables == 0) return "";
    const double panels = layout.overlay ? 1 : static_cast<double>(tables);
    const double least = std::ceil(legend_bound(layout.width, tables, layout.overlay) +
                                   panels * (panel_extra + min_plot_height + key_bound(columns)));
    if (layout.height >= least) return "";
    return "--plot-size: " + count_of(tables, "table", "tables") +
           (columns > 1 ? " of " + count_of(columns, "column", "columns") : "") +
           (tables == 1 ? " needs" : " need") + " a height of at least " + fixed_text(least, 0) +
           " pixels" +
           (layout.overlay || columns > 1 ? "" : " (--plot-overlay draws them in one panel)");
}

bool is_plot_head(std::string_view head) {
    std::string_view declaration, svg, title;
    if (!take_line(head, declaration) || !take_line(head, svg) || !take_line(head, title))
        return false;
    while (title.starts_with(' '))
        title.remove_prefix(1);
    const std::string svg_start = "<svg xmlns=\"" + std::string(svg_namespace) + "\" width=\"";
    const std::string title_line = "<title>" + std::string(plot_title) + "</title>";
    return declaration == xml_declaration && svg.starts_with(svg_start) && svg.ends_with('>') &&
           title == title_line;
}

std::string render_plot(const std::vector<plotseries>& series, const plotlayout& layout) {
    std::vector<panel> panels = make_panels(series, layout.overlay);
    const page pg = lay_out(panels, series, layout);
    for (auto& p : panels)
        if (p.drawable) place_tables(p);

    xmlwriter w;
    w.declaration();
    w.open("svg", {{"xmlns", svg_namespace},
                   {"width", pg.width},
                   {"height", pg.height},
                   {"viewBox", "0 0 " + fixed_text(pg.width, 2) + " " + fixed_text(pg.height, 2)},
                   {"font-family", "DejaVu Sans, Arial, Helvetica, sans-serif"}});
    w.text("title", {}, plot_title);
    w.empty("rect", {{"width", "100%"}, {"height", "100%"}, {"fill", "white"}});
    draw_legend(w, pg.legend, {"id", "legend"}, "legend-table");
    for (size_t k = 0; k < panels.size(); ++k)
        draw_panel(w, panels[k], k, pg.width);
    w.close("svg");
    return w.take();
}

bool write_plot(const std::string& path, const std::vector<plotseries>& series,
                const plotlayout& layout, std::string& error) {
    std::string why;
    if (replace_file(path, render_plot(series, layout), why)) return true;
    error = path + ": cannot write the plot: " + why;
    return false;
}

} // namespace zantrixcli
