// One table (or one column of a table) as the plot is given it: its points, the abscissae asked
// for, a way to ask the library for its value anywhere, and the words to show.
#pragma once

#include <functional>
#include <span>
#include <string>

namespace zantrixcli {

struct plotseries {
    std::string title;  // the panel's heading, or the table's legend entry
    std::string xlabel; // axis titles
    std::string ylabel;
    std::span<const double> x; // the table's points, in file order
    std::span<const double> y;
    std::span<const double> at;          // abscissae asked for
    std::function<double(double)> value; // the table's value at an abscissa
    // A table of several columns is a series a column, each with its
    // name in the panel's key; the columns after the first are drawn in
    // the panel of the series before them.
    std::string key;
    bool same_panel = false;
};

} // namespace zantrixcli
