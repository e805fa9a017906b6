#include "svgplot.h"

#include "bigmem.h"
#include "displaytext.h"
#include "numtext.h"
#include "rawio.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <string_view>

namespace zantrixhost {

namespace {

// Page geometry, in SVG user units (pixels).
constexpr double page_width = 820;
constexpr double legend_height = 56;
constexpr double title_height = 30;
constexpr double plot_height = 226;
constexpr double xmarks_height = 56; // tick labels and axis title below the plot
constexpr double panel_gap = 18;
constexpr double panel_height = title_height + plot_height + xmarks_height + panel_gap;
constexpr double plot_left = 84;
constexpr double plot_right = page_width - 28;

// Ten colours that stay apart from each other and from the grey marks.
constexpr const char* palette[] = {"#1f77b4", "#d62728", "#2ca02c", "#9467bd", "#ff7f0e",
                                   "#17becf", "#8c564b", "#e377c2", "#7f7f7f", "#bcbd22"};
constexpr const char* ink = "#333333";
constexpr const char* shade = "#f0f0f0";
constexpr const char* grid = "#e2e2e2";

// Markers drawn for at most this many evaluated abscissae per table; past
// that they would hide the lines.
constexpr size_t max_markers = 400;

// A table point's marker, and the gap two markers keep between centres.
constexpr double point_radius = 3.5;
constexpr double marker_spacing = 2 * point_radius + 1;

// A curve of more vertices than this many per pixel column is reduced to
// what the pixels can show.
constexpr size_t vertices_per_column = 4;

// Tables out of order longer than this are drawn by a sweep of their own
// (see curve()).
constexpr size_t sweep_from = 4096;

// Past this many separate pieces, a curve is drawn as one path.
constexpr size_t max_polylines = 64;

// The word on the grey bands: 11 px italic, about 71 px long in DejaVu Sans
// (wider faces stay within the margin).
constexpr std::string_view band_word = "extrapolated";
constexpr double band_word_length = 76;
constexpr double band_word_height = 13;

// One writer for every element: names and attributes in order, every value
// and every text escaped in one place (xml_text, which also makes any
// byte sequence valid UTF-8).
class xmlwriter {
  public:
    struct attr {
        std::string_view name;
        std::string value;
        attr(std::string_view n, std::string_view v) : name(n), value(v) {}
        attr(std::string_view n, const char* v) : name(n), value(v) {}
        attr(std::string_view n, const std::string& v) : name(n), value(v) {}
        attr(std::string_view n, double v) : name(n), value(fixed_text(v, 2)) {}
    };
    using attrs = std::initializer_list<attr>;

    void open(std::string_view name, attrs list = {}) {
        start(name, list);
        out_ += ">\n";
        ++depth_;
    }
    void close(std::string_view name) {
        --depth_;
        indent();
        out_ += "</";
        out_ += name;
        out_ += ">\n";
    }
    void empty(std::string_view name, attrs list) {
        start(name, list);
        out_ += "/>\n";
    }
    void text(std::string_view name, attrs list, std::string_view content) {
        start(name, list);
        out_ += '>';
        out_ += xml_text(content);
        out_ += "</";
        out_ += name;
        out_ += ">\n";
    }
    void declaration() { out_ += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"; }
    std::string take() { return std::move(out_); }

  private:
    void indent() { out_.append(static_cast<size_t>(2 * depth_), ' '); }
    void start(std::string_view name, attrs list) {
        indent();
        out_ += '<';
        out_ += name;
        for (const auto& a : list) {
            out_ += ' ';
            out_ += a.name;
            out_ += "=\"";
            out_ += xml_text(a.value);
            out_ += '"';
        }
    }

    std::string out_;
    int depth_ = 0;
};

struct range {
    double lo = std::numeric_limits<double>::infinity();
    double hi = -std::numeric_limits<double>::infinity();
    void add(double v) {
        if (std::isfinite(v)) {
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    }
    bool empty() const { return !(lo <= hi); }
};

// An axis: its data interval, its ticks (1, 2 or 5 times a power of ten)
// and the mapping onto a pixel interval.
struct axis {
    double lo = 0, hi = 1;   // data shown
    double step = 1;         // tick spacing
    double from = 0, to = 1; // pixels for lo and hi

    double map(double v) const { return from + (v - lo) / (hi - lo) * (to - from); }
};

double nice_step(double span, int ticks) {
    const double raw = span / ticks;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    const double m = raw / magnitude;
    return (m < 1.5 ? 1 : m < 3 ? 2 : m < 7 ? 5 : 10) * magnitude;
}

// Fails (false) when the values are too far apart to be drawn at all.
bool make_axis(range r, int ticks, double from, double to, axis& a) {
    if (r.empty()) r = {0, 1};
    double span = r.hi - r.lo;
    if (span == 0) {
        span = std::max(std::fabs(r.lo) * 0.1, 1.0);
        r = {r.lo - span / 2, r.hi + span / 2};
    }
    const double pad = span * 0.04;
    a.lo = r.lo - pad;
    a.hi = r.hi + pad;
    a.from = from;
    a.to = to;
    if (!std::isfinite(a.lo) || !std::isfinite(a.hi) || !(a.hi > a.lo)) return false;
    a.step = nice_step(a.hi - a.lo, ticks);
    return std::isfinite(a.step) && a.step > 0 && (a.hi - a.lo) / a.step < 100;
}

std::string tick_label(double v, double step, double extent) {
    if (std::fabs(v) < step * 1e-6) v = 0; // no "-0" or 1e-17 from accumulated steps
    if (extent >= 1e7 || extent < 1e-4) return general_text(v, 6);
    const int decimals = std::max(0, static_cast<int>(-std::floor(std::log10(step) + 1e-9)));
    return fixed_text(v, decimals);
}

std::vector<double> ticks_of(const axis& a) {
    std::vector<double> ticks;
    for (double k = std::ceil(a.lo / a.step); k * a.step <= a.hi; k += 1)
        ticks.push_back(k * a.step);
    return ticks;
}

// A straight piece of the table's curve between two abscissae.
struct segment {
    double x0, y0, x1, y1;
    bool extrapolated;
};

// The curve over [lo, hi]. Between two neighbouring abscissae of the table
// (in sorted order) the interval search always picks the same interval, so
// the curve is straight there; it is drawn from the library's own values:
// the value at the left end and, for the right end, the straight line
// through the left end and the midpoint, which is the curve's limit even
// where abscissae out of order make it jump.
//
// A long table whose abscissae are out of order is searched by the library
// with a forward scan, which over every break of the curve would take n
// times n steps. Its curve follows the same rule in one sweep instead: the
// interval of v, the first i in 2..n-1 with v < x(i) (else n), never moves
// left as v grows, and the breaks are visited in increasing order.
bigvector<segment> curve(const plotseries& s, double lo, double hi, double first, double last) {
    bigvector<double> breaks;
    breaks.reserve(s.x.size() + 2);
    breaks.push_back(lo);
    breaks.push_back(hi);
    for (const double x : s.x)
        if (std::isfinite(x) && x > lo && x < hi) breaks.push_back(x);
    std::sort(breaks.begin(), breaks.end());
    breaks.erase(std::unique(breaks.begin(), breaks.end()), breaks.end());

    const size_t n = std::min(s.x.size(), s.y.size());
    bool ordered = true;
    for (size_t k = 1; k < n && ordered; ++k)
        ordered = s.x[k - 1] < s.x[k];
    size_t i = 1; // 0-based: the interval from x[i - 1] to x[i]
    const auto sweep = [&](double v) {
        while (i + 1 < n && !(v < s.x[i]))
            ++i;
        return s.y[i - 1] + ((v - s.x[i - 1]) / (s.x[i] - s.x[i - 1])) * (s.y[i] - s.y[i - 1]);
    };
    const bool swept = !ordered && n > sweep_from;
    const auto value = [&](double v) { return swept ? sweep(v) : s.value(v); };

    bigvector<segment> pieces;
    pieces.reserve(breaks.size() - 1);
    for (size_t k = 1; k < breaks.size(); ++k) {
        const double p = breaks[k - 1];
        const double q = breaks[k];
        const double yp = value(p);
        double yq = yp;
        if (q == hi && std::find(s.x.begin(), s.x.end(), q) == s.x.end()) {
            yq = value(q); // not an abscissa of the table: same piece
        } else {
            const double m = p + (q - p) / 2;
            if (m > p) yq = yp + (value(m) - yp) * ((q - p) / (m - p));
        }
        if (std::isfinite(yp) && std::isfinite(yq))
            pieces.push_back({p, yp, q, yq, q <= first || p >= last});
    }
    return pieces;
}

// A point on the page; `joined` when a line leads to it from the one before.
struct vertex {
    double x, y;
    bool joined;
};

// The pieces of one kind as a path on the page: pieces that meet are
// joined; a jump (abscissae out of order) or a gap (values that cannot be
// drawn) starts anew. In a dense curve a jump within one pixel column is
// joined too: it is that column's vertical stroke.
bigvector<vertex> trace(const bigvector<segment>& pieces, bool extrapolated, const axis& ax,
                        const axis& ay, bool dense) {
    bigvector<vertex> path;
    path.reserve(2 * pieces.size());
    for (const auto& p : pieces) {
        if (p.extrapolated != extrapolated) continue;
        const vertex a{ax.map(p.x0), ay.map(p.y0), false};
        const vertex b{ax.map(p.x1), ay.map(p.y1), true};
        const bool meets = !path.empty() && std::fabs(a.x - path.back().x) < 0.01 &&
                           (dense || std::fabs(a.y - path.back().y) < 0.01);
        if (!meets) {
            path.push_back(a);
        } else if (std::fabs(a.y - path.back().y) >= 0.01) {
            path.push_back({a.x, a.y, true});
        }
        path.push_back(b);
    }
    return path;
}

// What the pixels can show of a long path: in each pixel column its first,
// lowest, highest and last vertex, in their order along the path, so that
// no spike is lost. A gap between columns stays a gap.
bigvector<vertex> reduce(const bigvector<vertex>& path) {
    const size_t columns = static_cast<size_t>(plot_right - plot_left) + 1;
    if (path.size() <= vertices_per_column * columns) return path;
    bigvector<vertex> out;
    for (size_t k = 0; k < path.size();) {
        const double column = std::floor(path[k].x);
        size_t low = k, high = k, end = k;
        for (; end < path.size() && std::floor(path[end].x) == column; ++end) {
            if (path[end].y < path[low].y) low = end;
            if (path[end].y > path[high].y) high = end;
        }
        size_t keep[4] = {k, low, high, end - 1};
        std::sort(std::begin(keep), std::end(keep));
        out.push_back(path[k]);
        for (size_t j = 1; j < 4; ++j)
            if (keep[j] != keep[j - 1]) out.push_back({path[keep[j]].x, path[keep[j]].y, true});
        k = end;
    }
    return out;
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
            } else {
                // Upright, reading upwards, centred on the band: the baseline
                // is 3.5 px right of the middle.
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
                        {"transform",
                         "rotate(-90 " + fixed_text(bx, 2) + " " + fixed_text(by, 2) + ")"}},
                       band_word);
            }
            return;
        }
    }
}

void draw_legend(xmlwriter& w) {
    const double y = 30;
    double x = plot_left;
    w.open("g", {{"id", "legend"}, {"font-size", "13"}, {"fill", ink}});
    auto label = [&](std::string_view text, double width) {
        w.text("text", {{"x", x + 30}, {"y", y + 4.5}}, text);
        x += width;
    };
    w.empty("circle", {{"cx", x + 12}, {"cy", y}, {"r", point_radius}, {"fill", ink}});
    label("table point", 120);
    w.empty(
        "line",
        {{"x1", x}, {"y1", y}, {"x2", x + 24}, {"y2", y}, {"stroke", ink}, {"stroke-width", "2"}});
    label("interpolated", 130);
    w.empty("rect",
            {{"x", x - 2}, {"y", y - 9}, {"width", "28"}, {"height", "18"}, {"fill", shade}});
    w.empty("line", {{"x1", x},
                     {"y1", y},
                     {"x2", x + 24},
                     {"y2", y},
                     {"stroke", ink},
                     {"stroke-width", "2"},
                     {"stroke-dasharray", "6 4"}});
    label("extrapolated (linear)", 190);
    w.empty("path",
            {{"d", "M" + fixed_text(x + 8, 2) + " " + fixed_text(y - 4, 2) + "l8 8m0 -8l-8 8"},
             {"stroke", ink},
             {"stroke-width", "1.6"}});
    label("value asked for", 150);
    w.close("g");
}

std::string count_of(size_t n, std::string_view one, std::string_view many) {
    return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

void draw_panel(xmlwriter& w, const plotseries& s, size_t index, double top) {
    const std::string colour = palette[index % std::size(palette)];
    const double ptop = top + title_height;
    const double pbottom = ptop + plot_height;

    w.open("g", {{"class", "panel"}, {"id", "panel" + std::to_string(index + 1)}});
    w.text("text",
           {{"class", "title"},
            {"x", plot_left},
            {"y", top + 20},
            {"font-size", "15"},
            {"font-weight", "bold"},
            {"fill", colour}},
           s.title);

    // What cannot be drawn is counted, not dropped in silence.
    const size_t points = std::min(s.x.size(), s.y.size());
    size_t undrawable = 0;
    range table_x, xs, ys;
    for (size_t k = 0; k < points; ++k) {
        if (!std::isfinite(s.x[k]) || !std::isfinite(s.y[k])) ++undrawable;
        table_x.add(s.x[k]);
        xs.add(s.x[k]);
        if (std::isfinite(s.x[k])) ys.add(s.y[k]);
    }
    size_t undrawable_asked = 0; // values asked for, where they are marked
    for (const double a : s.at) {
        xs.add(a);
        if (s.at.size() <= max_markers && !(std::isfinite(a) && std::isfinite(s.value(a))))
            ++undrawable_asked;
    }
    std::string note;
    if (undrawable > 0) note = count_of(undrawable, "table point", "table points");
    if (undrawable_asked > 0)
        note += (note.empty() ? "" : " and ") + count_of(undrawable_asked, "value", "values") +
                " asked for";
    if (!note.empty())
        w.text("text",
               {{"class", "note"},
                {"x", plot_right},
                {"y", top + 20},
                {"font-size", "12"},
                {"fill", ink},
                {"text-anchor", "end"}},
               note + " not drawn: NaN or infinite");

    axis ax, ay;
    bigvector<segment> pieces;
    bool drawable = !table_x.empty() && make_axis(xs, 8, plot_left, plot_right, ax);
    if (drawable) {
        pieces = curve(s, xs.lo, xs.hi, table_x.lo, table_x.hi);
        for (const auto& p : pieces) {
            ys.add(p.y0);
            ys.add(p.y1);
        }
        drawable = make_axis(ys, 5, pbottom, ptop, ay);
    }
    if (!drawable) {
        w.text("text", {{"x", plot_left}, {"y", ptop + 30}, {"font-size", "13"}, {"fill", ink}},
               "(no finite points to draw, or values too far apart)");
        w.close("g");
        return;
    }

    // The data on the page: the curve, the table's points (while their
    // markers stay apart) and the values asked for.
    const size_t columns = static_cast<size_t>(plot_right - plot_left) + 1;
    const bool dense = pieces.size() > vertices_per_column * columns;
    const bigvector<vertex> solid = reduce(trace(pieces, false, ax, ay, dense));
    const bigvector<vertex> dashed = reduce(trace(pieces, true, ax, ay, dense));
    std::vector<std::pair<double, double>> marks;
    for (size_t k = 0; k < points; ++k)
        if (std::isfinite(s.x[k]) && std::isfinite(s.y[k]))
            marks.emplace_back(ax.map(s.x[k]), ay.map(s.y[k]));
    if (!markers_apart(marks)) marks.clear();
    std::vector<std::pair<double, double>> asked;
    if (s.at.size() <= max_markers)
        for (const double a : s.at)
            if (const double v = s.value(a); std::isfinite(a) && std::isfinite(v))
                asked.emplace_back(ax.map(a), ay.map(v));

    const std::string clip = "plotarea" + std::to_string(index + 1);
    w.open("clipPath", {{"id", clip}});
    w.empty("rect", {{"x", plot_left},
                     {"y", ptop},
                     {"width", plot_right - plot_left},
                     {"height", plot_height}});
    w.close("clipPath");

    // Bands where the library extrapolates.
    const double inner0 = std::clamp(ax.map(table_x.lo), plot_left, plot_right);
    const double inner1 = std::clamp(ax.map(table_x.hi), plot_left, plot_right);
    const std::pair<double, double> bands[] = {{plot_left, inner0}, {inner1, plot_right}};
    for (const auto& [x0, x1] : bands)
        if (x1 - x0 >= 0.5)
            w.empty("rect", {{"class", "extrapolation"},
                             {"x", x0},
                             {"y", ptop},
                             {"width", x1 - x0},
                             {"height", plot_height},
                             {"fill", shade}});

    // Grid, ticks and their labels.
    const std::vector<double> xticks = ticks_of(ax);
    const std::vector<double> yticks = ticks_of(ay);
    const double xextent = std::max(std::fabs(ax.lo), std::fabs(ax.hi));
    const double yextent = std::max(std::fabs(ay.lo), std::fabs(ay.hi));
    w.open("g", {{"class", "grid"}, {"stroke", grid}, {"stroke-width", "1"}});
    for (const double t : xticks)
        w.empty("line", {{"x1", ax.map(t)}, {"y1", ptop}, {"x2", ax.map(t)}, {"y2", pbottom}});
    for (const double t : yticks)
        w.empty("line",
                {{"x1", plot_left}, {"y1", ay.map(t)}, {"x2", plot_right}, {"y2", ay.map(t)}});
    w.close("g");
    w.open("g", {{"class", "axes"}, {"stroke", ink}, {"stroke-width", "1"}});
    w.empty("line", {{"x1", plot_left}, {"y1", pbottom}, {"x2", plot_right}, {"y2", pbottom}});
    w.empty("line", {{"x1", plot_left}, {"y1", ptop}, {"x2", plot_left}, {"y2", pbottom}});
    for (const double t : xticks)
        w.empty("line", {{"class", "tick"},
                         {"x1", ax.map(t)},
                         {"y1", pbottom},
                         {"x2", ax.map(t)},
                         {"y2", pbottom + 5}});
    for (const double t : yticks)
        w.empty("line", {{"class", "tick"},
                         {"x1", plot_left - 5},
                         {"y1", ay.map(t)},
                         {"x2", plot_left},
                         {"y2", ay.map(t)}});
    w.close("g");
    w.open("g", {{"class", "labels"}, {"font-size", "12"}, {"fill", ink}});
    for (const double t : xticks)
        w.text("text", {{"x", ax.map(t)}, {"y", pbottom + 19}, {"text-anchor", "middle"}},
               tick_label(t, ax.step, xextent));
    for (const double t : yticks)
        w.text("text", {{"x", plot_left - 8}, {"y", ay.map(t) + 4}, {"text-anchor", "end"}},
               tick_label(t, ay.step, yextent));
    w.text("text",
           {{"x", (plot_left + plot_right) / 2},
            {"y", pbottom + 40},
            {"text-anchor", "middle"},
            {"font-size", "13"}},
           s.xlabel.empty() ? "x" : s.xlabel);
    const double ymid = (ptop + pbottom) / 2;
    w.text("text",
           {{"x", "18"},
            {"y", ymid},
            {"text-anchor", "middle"},
            {"font-size", "13"},
            {"transform", "rotate(-90 18 " + fixed_text(ymid, 2) + ")"}},
           s.ylabel.empty() ? "y" : s.ylabel);
    w.close("g");

    // The word on each band, off the data.
    obstacles data;
    data.paths = {&solid, &dashed};
    data.marks = marks;
    data.marks.insert(data.marks.end(), asked.begin(), asked.end());
    for (const auto& [x0, x1] : bands)
        if (x1 - x0 >= 0.5) label_band(w, x0, x1, ptop, pbottom, data);

    w.open("g", {{"clip-path", "url(#" + clip + ")"},
                 {"fill", "none"},
                 {"stroke", colour},
                 {"stroke-width", "2"},
                 {"stroke-linejoin", "round"}});
    draw_path(w, dashed, true);
    draw_path(w, solid, false);
    w.close("g");

    w.open("g", {{"class", "points"}, {"fill", colour}});
    for (const auto& [x, y] : marks)
        w.empty("circle", {{"class", "point"}, {"cx", x}, {"cy", y}, {"r", point_radius}});
    w.close("g");
    if (s.at.size() <= max_markers) {
        w.open("g", {{"class", "asked"}, {"stroke", ink}, {"stroke-width", "1.6"}});
        for (const auto& [x, y] : asked)
            w.empty("path", {{"class", "value"},
                             {"d", "M" + fixed_text(x - 4, 2) + " " + fixed_text(y - 4, 2) +
                                       "l8 8m0 -8l-8 8"}});
        w.close("g");
    }
    w.close("g");
}

} // namespace

std::string render_plot(const std::vector<plotseries>& series) {
    xmlwriter w;
    const double height = legend_height + static_cast<double>(series.size()) * panel_height;
    w.declaration();
    w.open("svg", {{"xmlns", "http://www.w3.org/2000/svg"},
                   {"width", page_width},
                   {"height", height},
                   {"viewBox", "0 0 " + fixed_text(page_width, 2) + " " + fixed_text(height, 2)},
                   {"font-family", "DejaVu Sans, Arial, Helvetica, sans-serif"}});
    w.text("title", {}, "Zantrix lookup tables");
    w.empty("rect", {{"width", "100%"}, {"height", "100%"}, {"fill", "white"}});
    draw_legend(w);
    for (size_t k = 0; k < series.size(); ++k)
        draw_panel(w, series[k], k, legend_height + static_cast<double>(k) * panel_height);
    w.close("svg");
    return w.take();
}

bool write_plot(const std::string& path, const std::vector<plotseries>& series,
                std::string& error) {
    std::string why;
    if (write_file(path, render_plot(series), why)) return true;
    error = path + ": cannot write the plot: " + why;
    return false;
}

} // namespace zantrixhost
