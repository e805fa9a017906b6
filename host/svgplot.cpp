#include "svgplot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>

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

std::string num(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", v);
    return text;
}

std::string escape(const std::string& s) {
    std::string out;
    for (const char c : s) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            // Control characters are not allowed in XML 1.0 text.
            if (static_cast<unsigned char>(c) >= 0x20 || c == '\t') out += c;
        }
    }
    return out;
}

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
    char text[40];
    if (std::fabs(v) < step * 1e-6) v = 0; // no "-0" or 1e-17 from accumulated steps
    if (extent >= 1e7 || extent < 1e-4) {
        std::snprintf(text, sizeof text, "%.6g", v);
    } else {
        const int decimals = std::max(0, static_cast<int>(-std::floor(std::log10(step) + 1e-9)));
        std::snprintf(text, sizeof text, "%.*f", decimals, v);
    }
    return text;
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
std::vector<segment> curve(const plotseries& s, double lo, double hi, double first, double last) {
    std::vector<double> breaks{lo, hi};
    for (const double x : s.x)
        if (std::isfinite(x) && x > lo && x < hi) breaks.push_back(x);
    std::sort(breaks.begin(), breaks.end());
    breaks.erase(std::unique(breaks.begin(), breaks.end()), breaks.end());

    std::vector<segment> pieces;
    for (size_t k = 1; k < breaks.size(); ++k) {
        const double p = breaks[k - 1];
        const double q = breaks[k];
        const double yp = s.value(p);
        double yq = yp;
        if (q == hi && std::find(s.x.begin(), s.x.end(), q) == s.x.end()) {
            yq = s.value(q); // not an abscissa of the table: same piece
        } else {
            const double m = p + (q - p) / 2;
            if (m > p) yq = yp + (s.value(m) - yp) * ((q - p) / (m - p));
        }
        if (std::isfinite(yp) && std::isfinite(yq))
            pieces.push_back({p, yp, q, yq, q <= first || p >= last});
    }
    return pieces;
}

struct canvas {
    std::string out;
    void line(const std::string& text) {
        out += text;
        out += '\n';
    }
};

void draw_legend(canvas& c) {
    const double y = 30;
    double x = plot_left;
    c.line(R"(<g id="legend" font-size="13" fill=")" + std::string(ink) + R"(">)");
    auto label = [&](const std::string& text, double width) {
        c.line("  <text x=\"" + num(x + 30) + "\" y=\"" + num(y + 4.5) + "\">" + text + "</text>");
        x += width;
    };
    c.line("  <circle cx=\"" + num(x + 12) + "\" cy=\"" + num(y) + "\" r=\"3.5\" fill=\"" + ink +
           "\"/>");
    label("table point", 120);
    c.line("  <line x1=\"" + num(x) + "\" y1=\"" + num(y) + "\" x2=\"" + num(x + 24) + "\" y2=\"" +
           num(y) + "\" stroke=\"" + ink + "\" stroke-width=\"2\"/>");
    label("interpolated", 130);
    c.line("  <rect x=\"" + num(x - 2) + "\" y=\"" + num(y - 9) + "\" width=\"28\" height=\"18\"" +
           " fill=\"" + shade + "\"/>");
    c.line("  <line x1=\"" + num(x) + "\" y1=\"" + num(y) + "\" x2=\"" + num(x + 24) + "\" y2=\"" +
           num(y) + "\" stroke=\"" + ink + "\" stroke-width=\"2\" stroke-dasharray=\"6 4\"/>");
    label("extrapolated (linear)", 190);
    c.line("  <path d=\"M" + num(x + 8) + " " + num(y - 4) + "l8 8m0 -8l-8 8\" stroke=\"" + ink +
           "\" stroke-width=\"1.6\"/>");
    label("value asked for", 150);
    c.line("</g>");
}

void draw_panel(canvas& c, const plotseries& s, size_t index, double top) {
    const std::string colour = palette[index % std::size(palette)];
    const double ptop = top + title_height;
    const double pbottom = ptop + plot_height;

    c.line("<g class=\"panel\" id=\"panel" + std::to_string(index + 1) + "\">");
    c.line("  <text class=\"title\" x=\"" + num(plot_left) + "\" y=\"" + num(top + 20) +
           "\" font-size=\"15\" font-weight=\"bold\" fill=\"" + colour + "\">" + escape(s.title) +
           "</text>");

    range table_x, xs, ys;
    for (size_t k = 0; k < s.x.size() && k < s.y.size(); ++k) {
        table_x.add(s.x[k]);
        xs.add(s.x[k]);
        if (std::isfinite(s.x[k])) ys.add(s.y[k]);
    }
    for (const double a : s.at)
        xs.add(a);

    axis ax, ay;
    std::vector<segment> pieces;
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
        c.line("  <text x=\"" + num(plot_left) + "\" y=\"" + num(ptop + 30) +
               "\" font-size=\"13\" fill=\"" + ink +
               "\">(no finite points to draw, or values too far apart)</text>");
        c.line("</g>");
        return;
    }

    const std::string clip = "plotarea" + std::to_string(index + 1);
    c.line("  <clipPath id=\"" + clip + "\"><rect x=\"" + num(plot_left) + "\" y=\"" + num(ptop) +
           "\" width=\"" + num(plot_right - plot_left) + "\" height=\"" + num(plot_height) +
           "\"/></clipPath>");

    // Bands where the library extrapolates, with a word on them when wide
    // enough to carry it.
    const double inner0 = ax.map(table_x.lo);
    const double inner1 = ax.map(table_x.hi);
    auto band = [&](double x0, double x1) {
        if (x1 - x0 < 0.5) return;
        c.line("  <rect class=\"extrapolation\" x=\"" + num(x0) + "\" y=\"" + num(ptop) +
               "\" width=\"" + num(x1 - x0) + "\" height=\"" + num(plot_height) + "\" fill=\"" +
               shade + "\"/>");
        if (x1 - x0 >= 84)
            c.line("  <text x=\"" + num((x0 + x1) / 2) + "\" y=\"" + num(ptop + 16) +
                   "\" font-size=\"11\" font-style=\"italic\" fill=\"#888888\"" +
                   " text-anchor=\"middle\">extrapolated</text>");
    };
    band(plot_left, inner0);
    band(inner1, plot_right);

    // Grid, ticks and their labels.
    const std::vector<double> xticks = ticks_of(ax);
    const std::vector<double> yticks = ticks_of(ay);
    const double xextent = std::max(std::fabs(ax.lo), std::fabs(ax.hi));
    const double yextent = std::max(std::fabs(ay.lo), std::fabs(ay.hi));
    c.line("  <g class=\"grid\" stroke=\"" + std::string(grid) + "\" stroke-width=\"1\">");
    for (const double t : xticks)
        c.line("    <line x1=\"" + num(ax.map(t)) + "\" y1=\"" + num(ptop) + "\" x2=\"" +
               num(ax.map(t)) + "\" y2=\"" + num(pbottom) + "\"/>");
    for (const double t : yticks)
        c.line("    <line x1=\"" + num(plot_left) + "\" y1=\"" + num(ay.map(t)) + "\" x2=\"" +
               num(plot_right) + "\" y2=\"" + num(ay.map(t)) + "\"/>");
    c.line("  </g>");
    c.line("  <g class=\"axes\" stroke=\"" + std::string(ink) + "\" stroke-width=\"1\">");
    c.line("    <line x1=\"" + num(plot_left) + "\" y1=\"" + num(pbottom) + "\" x2=\"" +
           num(plot_right) + "\" y2=\"" + num(pbottom) + "\"/>");
    c.line("    <line x1=\"" + num(plot_left) + "\" y1=\"" + num(ptop) + "\" x2=\"" +
           num(plot_left) + "\" y2=\"" + num(pbottom) + "\"/>");
    for (const double t : xticks)
        c.line("    <line class=\"tick\" x1=\"" + num(ax.map(t)) + "\" y1=\"" + num(pbottom) +
               "\" x2=\"" + num(ax.map(t)) + "\" y2=\"" + num(pbottom + 5) + "\"/>");
    for (const double t : yticks)
        c.line("    <line class=\"tick\" x1=\"" + num(plot_left - 5) + "\" y1=\"" + num(ay.map(t)) +
               "\" x2=\"" + num(plot_left) + "\" y2=\"" + num(ay.map(t)) + "\"/>");
    c.line("  </g>");
    c.line("  <g class=\"labels\" font-size=\"12\" fill=\"" + std::string(ink) + "\">");
    for (const double t : xticks)
        c.line("    <text x=\"" + num(ax.map(t)) + "\" y=\"" + num(pbottom + 19) +
               "\" text-anchor=\"middle\">" + tick_label(t, ax.step, xextent) + "</text>");
    for (const double t : yticks)
        c.line("    <text x=\"" + num(plot_left - 8) + "\" y=\"" + num(ay.map(t) + 4) +
               "\" text-anchor=\"end\">" + tick_label(t, ay.step, yextent) + "</text>");
    c.line("    <text x=\"" + num((plot_left + plot_right) / 2) + "\" y=\"" + num(pbottom + 40) +
           "\" text-anchor=\"middle\" font-size=\"13\">" +
           escape(s.xlabel.empty() ? "x" : s.xlabel) + "</text>");
    const double ymid = (ptop + pbottom) / 2;
    c.line("    <text x=\"18\" y=\"" + num(ymid) + "\" text-anchor=\"middle\" font-size=\"13\"" +
           " transform=\"rotate(-90 18 " + num(ymid) + ")\">" +
           escape(s.ylabel.empty() ? "y" : s.ylabel) + "</text>");
    c.line("  </g>");

    // The curve: runs of pieces of one kind that meet on screen become one
    // polyline.
    c.line("  <g clip-path=\"url(#" + clip + ")\" fill=\"none\" stroke=\"" + colour +
           "\" stroke-width=\"2\" stroke-linejoin=\"round\">");
    std::string points;
    bool dashed = false;
    double lastx = 0, lasty = 0;
    auto flush = [&] {
        if (points.empty()) return;
        if (dashed)
            c.line("    <polyline class=\"extrapolated\" stroke-dasharray=\"7 5\" points=\"" +
                   points + "\"/>");
        else
            c.line("    <polyline class=\"interpolated\" points=\"" + points + "\"/>");
        points.clear();
    };
    for (const auto& p : pieces) {
        const double x0 = ax.map(p.x0), y0 = ay.map(p.y0);
        const double x1 = ax.map(p.x1), y1 = ay.map(p.y1);
        const bool joins = !points.empty() && p.extrapolated == dashed &&
                           std::fabs(x0 - lastx) < 0.01 && std::fabs(y0 - lasty) < 0.01;
        if (!joins) {
            flush();
            dashed = p.extrapolated;
            points = num(x0) + "," + num(y0);
        }
        points += " " + num(x1) + "," + num(y1);
        lastx = x1;
        lasty = y1;
    }
    flush();
    c.line("  </g>");

    // The table's points, then the values asked for.
    c.line("  <g class=\"points\" fill=\"" + colour + "\">");
    for (size_t k = 0; k < s.x.size() && k < s.y.size(); ++k)
        if (std::isfinite(s.x[k]) && std::isfinite(s.y[k]))
            c.line("    <circle class=\"point\" cx=\"" + num(ax.map(s.x[k])) + "\" cy=\"" +
                   num(ay.map(s.y[k])) + "\" r=\"3.5\"/>");
    c.line("  </g>");
    if (s.at.size() <= max_markers) {
        c.line("  <g class=\"asked\" stroke=\"" + std::string(ink) + "\" stroke-width=\"1.6\">");
        for (const double a : s.at) {
            const double v = s.value(a);
            if (!std::isfinite(a) || !std::isfinite(v)) continue;
            c.line("    <path class=\"value\" d=\"M" + num(ax.map(a) - 4) + " " +
                   num(ay.map(v) - 4) + "l8 8m0 -8l-8 8\"/>");
        }
        c.line("  </g>");
    }
    c.line("</g>");
}

} // namespace

std::string render_plot(const std::vector<plotseries>& series) {
    canvas c;
    const double height = legend_height + static_cast<double>(series.size()) * panel_height;
    c.line(R"(<?xml version="1.0" encoding="UTF-8"?>)");
    c.line(R"(<svg xmlns="http://www.w3.org/2000/svg" width=")" + num(page_width) + "\" height=\"" +
           num(height) + "\" viewBox=\"0 0 " + num(page_width) + " " + num(height) +
           "\" font-family=\"DejaVu Sans, Arial, Helvetica, sans-serif\">");
    c.line("<title>Zantrix lookup tables</title>");
    c.line("<rect width=\"100%\" height=\"100%\" fill=\"white\"/>");
    draw_legend(c);
    for (size_t k = 0; k < series.size(); ++k)
        draw_panel(c, series[k], k, legend_height + static_cast<double>(k) * panel_height);
    c.line("</svg>");
    return c.out;
}

bool write_plot(const std::string& path, const std::vector<plotseries>& series,
                std::string& error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out) out << render_plot(series);
    out.close();
    if (!out) {
        error = path + ": cannot write the plot";
        return false;
    }
    return true;
}

} // namespace zantrixhost
