// A lookup table read from a CSV file: two columns x,y, an optional header
// line, '#' comments and blank lines.
#pragma once

#include <string>
#include <vector>

namespace zantrixhost {

struct csvtable {
    std::string name;
    std::vector<double> x;
    std::vector<double> y;
};

// Reads `path` into `table` (its name: the file name without directory and
// extension). On failure returns false with "path:line: reason" in error.
bool read_csv(const std::string& path, csvtable& table, std::string& error);

// Parses a whole field as a double (surrounding blanks allowed).
bool parse_number(const std::string& field, double& value);

} // namespace zantrixhost
