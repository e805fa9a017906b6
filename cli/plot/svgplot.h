// Plots lookup tables as a hand-written SVG file: one panel per table (or
// all tables in one) with its points, the interpolated lines between them
// (solid), the linear extrapolation beyond its ends (dashed, over a shaded
// band) and the values evaluated at the abscissae asked for; a table of
// several columns with a curve a column and a key of their names.
#pragma once

#include "plotseries.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zantrixcli {

// How the tables share the picture.
struct plotlayout {
    bool overlay = false; // all tables in one panel, with a legend of tables
    int width = 0;        // the picture's size in pixels; 0: as the content needs
    int height = 0;
};

// Whether `head`, the first bytes of a file, is how the pictures
// render_plot writes begin: the XML declaration, then on the next line the
// <svg> start tag with the SVG namespace, then the picture's title on the
// line after that (indented or not; lines may end in CRLF).
bool is_plot_head(std::string_view head);

// How many bytes of a file is_plot_head needs at most.
constexpr std::size_t plot_head_size = 1024;

// Reads a picture size "WxH" (in pixels) into `layout`; false with the
// reason in error.
bool parse_plot_size(std::string_view text, plotlayout& layout, std::string& error);

// Why `layout` cannot hold the panels of `tables` tables of `columns`
// columns each ("" when it can): a picture size too small for them.
std::string layout_problem(const plotlayout& layout, std::size_t tables, std::size_t columns = 1);

// The whole SVG document for `series`.
std::string render_plot(const std::vector<plotseries>& series, const plotlayout& layout = {});

// Writes render_plot(series, layout) to `path`, in place of the file
// there only once the new one is whole (see replace_file); on failure
// returns false with a readable reason in error.
bool write_plot(const std::string& path, const std::vector<plotseries>& series,
                const plotlayout& layout, std::string& error);

} // namespace zantrixcli
