// A lookup table read from a CSV file: two columns x,y, an optional header
// line, '#' comments and blank lines.
#pragma once

#include "bigmem.h"

#include <string>
#include <string_view>
#include <vector>

namespace zantrixhost {

// How the fields of a line are told apart: the separator (',', ';' or a
// tab) and the decimal mark ('.', or ',' with the other two separators).
struct csvformat {
    char separator = ',';
    char decimal = '.';
};

struct csvtable {
    std::string path;
    std::string name;    // the file name without directory and extension
    std::string xheader; // the header line's column names, if it has one
    std::string yheader;
    bigvector<double> x;
    bigvector<double> y;
    // Likely mistakes that still give a usable table, one "path:line: ..."
    // message each: abscissae that do not increase (the first few, then
    // how many more).
    std::vector<std::string> warnings;
};

// Reads `path` into `table`. A table needs at least two points, since its
// purpose is to be interpolated. On failure returns false with
// "path:line: reason" (or "path: reason") in error; the reason names the
// option to use when the line looks like another CSV dialect.
bool read_csv(const std::string& path, const csvformat& format, csvtable& table,
              std::string& error);

// What to say of a line whose start is a byte order mark, and the line
// without a UTF-8 one: "" when the text is usable, else why not.
std::string_view strip_byte_order_mark(std::string_view& first_line);

// The line up to its comment ('#'), without the blanks around it.
std::string_view content_of(std::string_view line);

} // namespace zantrixhost
