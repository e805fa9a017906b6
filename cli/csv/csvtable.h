// A lookup table read from a CSV file: two columns x,y (or x and one or
// more ordinate columns chosen from more), an optional header line, '#'
// comments and blank lines.
#pragma once

#include "bigmem.h"
#include "lineio.h"
#include "zantrix.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zantrixcli {

// What a table's abscissae must do, in file order.
enum class csvorder {
    ascending, // never decrease (equal neighbours are a step), no NaN: else an error
    sort,      // sorted by x, stably: points of equal abscissae keep their file order
    unordered, // kept in file order, however they run (the library scans them in order)
};

// A column chosen by its 1-based number, or (number 0) by its header name.
struct csvcolumn {
    std::size_t number = 0;
    std::string name;
};

// How a file is read: the separator (',', ';', a tab, or blank_separator
// for runs of blanks and tabs), the decimal mark ('.', or ',' with the
// other separators), the columns and the order the abscissae need.
struct csvformat {
    char separator = ',';
    char decimal = '.';
    bool columns_given = false; // else a line has exactly the two columns x,y
    csvcolumn x{1, {}};
    // The ordinate columns, one or more. Of several, no two may be the
    // same column, nor the abscissae's (one may: x,x is a table y = x).
    std::vector<csvcolumn> y{csvcolumn{2, {}}};
    csvorder order = csvorder::ascending;
    // The most points a table may have, and the most ordinates (points
    // times columns): as many as the library holds.
    std::size_t max_points = ZANTRIX_MAX_POINTS;
};

struct csvtable {
    std::string path;                  // as shown in messages: "stdin" for standard input
    std::string name;                  // the file name without directory and extension
    std::string xheader;               // the header line's column names, if it has one
    std::vector<std::string> yheaders; // one an ordinate column
    bigvector<double> x;
    // The ordinates, column after column as the library takes them: point
    // i of column j (both from 0) at y[j * x.size() + i].
    bigvector<double> y;
    std::size_t columns = 1;
    std::vector<std::size_t> yfields; // the file's column (from 1) of each ordinate column
    // Records of empty fields after the last point (a spreadsheet's blank
    // rows), passed over as blank lines are, and the line of the first.
    long empty_records = 0;
    long first_empty_line = 0;
};

// Reads `path` ("-": standard input) into `table`; a table needs at least
// one point, and has as many ordinate columns as `format` names. Records whose fields are all empty
// are passed over after the last point (and counted), and refused before another; as the first
// record they are a header, as any first record of no numbers is. On failure returns false with
// "path:line: reason" (or "path: reason") in error; the reason names the option to use when the
// line looks like another CSV dialect, or the points are out of order.
bool read_csv(const std::string& path, const csvformat& format, csvtable& table,
              std::string& error);

// The same from lines already open: table.path and table.name as given.
bool read_table(linereader& in, const csvformat& format, csvtable& table, std::string& error);

// What to say of a line whose start is a byte order mark, and the line
// without a UTF-8 one: "" when the text is usable, else why not.
std::string_view strip_byte_order_mark(std::string_view& first_line);

// The line up to its comment ('#'), without the blanks around it.
std::string_view content_of(std::string_view line);

} // namespace zantrixcli
