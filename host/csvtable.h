// A lookup table read from a CSV file: two columns x,y, an optional header
// line, '#' comments and blank lines.
#pragma once

#include <string>
#include <vector>

namespace zantrixhost {

struct csvtable {
    std::string path;
    std::string name;    // the file name without directory and extension
    std::string xheader; // the header line's column names, if it has one
    std::string yheader;
    std::vector<double> x;
    std::vector<double> y;
    std::vector<int> line; // the line each point came from
};

// Reads `path` into `table`. A table needs at least two points, since its
// purpose is to be interpolated. On failure returns false with
// "path:line: reason" in error.
bool read_csv(const std::string& path, csvtable& table, std::string& error);

// Likely mistakes that still give a usable table, one "path:line: ..."
// message each: abscissae that do not increase.
std::vector<std::string> csv_warnings(const csvtable& table);

// Parses a whole field as a double (surrounding blanks allowed).
bool parse_number(const std::string& field, double& value);

} // namespace zantrixhost
