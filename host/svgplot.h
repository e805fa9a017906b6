// Plots lookup tables as a hand-written SVG file: one panel per table with
// its points, the interpolated lines between them (solid), the linear
// extrapolation beyond its ends (dashed, over a shaded band) and the values
// evaluated at the abscissae asked for.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <vector>

namespace zantrixhost {

struct plotseries {
    std::string title;  // the panel's heading
    std::string xlabel; // axis titles
    std::string ylabel;
    std::span<const double> x; // the table's points, in file order
    std::span<const double> y;
    std::span<const double> at;          // abscissae asked for
    std::function<double(double)> value; // the table's value at an abscissa
};

// The whole SVG document for `series`.
std::string render_plot(const std::vector<plotseries>& series);

// Writes render_plot(series) to `path`; on failure returns false with a
// readable reason in error.
bool write_plot(const std::string& path, const std::vector<plotseries>& series, std::string& error);

} // namespace zantrixhost
