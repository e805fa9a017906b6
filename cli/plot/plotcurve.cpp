#include "plotcurve.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace zantrixcli {

namespace {

// Tables out of order longer than this are drawn by a sweep of their own
// (see curve()).
constexpr size_t sweep_from = 4096;

} // namespace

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
bigvector<vertex> reduce(const bigvector<vertex>& path, size_t columns) {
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

} // namespace zantrixcli
