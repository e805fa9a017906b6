#include "csvtable.h"

#include "csvfields.h"
#include "displaytext.h"
#include "lineio.h"
#include "numtext.h"
#include "rawio.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace zantrixhost {

namespace {

bool blank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

std::string stem(const std::string& path) {
    const auto slash = path.find_last_of("/\\");
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    const auto dot = base.find_last_of('.');
    if (dot != std::string::npos && dot > 0) base.erase(dot);
    return base;
}

std::string where(const std::string& path, long line) {
    return path + ":" + std::to_string(line) + ": ";
}

// For a line that does not split as `format` says: the options under
// which it would, as a hint to append to the message.
std::string dialect_hint(std::string_view text, const csvformat& format, std::size_t found) {
    if (found > 2 && format.decimal == ',' && format.separator == ',')
        return "; with --decimal-comma and ',' between fields, numbers with a decimal comma are "
               "quoted (\"1,5\")";
    if (found > 2) return "; to choose two, use --columns X,Y (header names or numbers from 1)";
    for (const char other : {';', '\t'}) {
        if (other == format.separator || std::count(text.begin(), text.end(), other) != 1) continue;
        std::string hint = std::string("; for ") + (other == ';' ? "';'" : "tab") +
                           "-separated lines use --separator " + (other == ';' ? "';'" : "tab");
        if (text.find(',') != std::string_view::npos) hint += " --decimal-comma";
        return hint;
    }
    if (format.separator != blank_separator && found == 1 &&
        trim(text).find_first_of(" \t") != std::string_view::npos)
        return "; for columns apart by blanks use --separator space";
    return {};
}

// For a field that is no number: that digit grouping is not read, the
// dialect hint for its line, or the option for decimal commas (which, with
// ',' between fields, reads them quoted).
std::string hint(std::string_view text, std::string_view field, const csvformat& format) {
    if (digit_grouped(field)) return digit_grouping_note;
    std::string dialect = dialect_hint(text, format, 2);
    double value = 0.0;
    if (!dialect.empty() || format.decimal == ',' || field.find(',') == std::string_view::npos ||
        parse_number(field, value, ',') == numparse::not_a_number)
        return dialect;
    return "; for decimal commas use --decimal-comma";
}

const char order_hint[] = "; --sort sorts the table by x, --unordered keeps the file's order";

// The 0-based position of the column named `name` among `fields`.
std::size_t position(const std::vector<std::string_view>& fields, const std::string& name) {
    return static_cast<std::size_t>(std::find(fields.begin(), fields.end(), name) - fields.begin());
}

// Sorts the points by abscissa; of equal abscissae the earlier point stays
// first.
void sort_points(csvtable& table) {
    std::vector<std::pair<double, double>> points(table.x.size());
    for (std::size_t k = 0; k < points.size(); ++k)
        points[k] = {table.x[k], table.y[k]};
    std::stable_sort(points.begin(), points.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t k = 0; k < points.size(); ++k) {
        table.x[k] = points[k].first;
        table.y[k] = points[k].second;
    }
}

} // namespace

std::string_view strip_byte_order_mark(std::string_view& first_line) {
    // Spreadsheets often start their CSV files with a UTF-8 byte order
    // mark; it is not part of the first field.
    if (first_line.substr(0, 3) == "\xEF\xBB\xBF") first_line.remove_prefix(3);
    if (starts_utf16(first_line))
        return "UTF-16 text (it starts with a UTF-16 byte order mark); save it as UTF-8";
    return {};
}

std::string_view content_of(std::string_view line) {
    return trim(line.substr(0, line.find('#')));
}

bool read_table(linereader& in, const csvformat& format, csvtable& table, std::string& error) {
    const std::string& path = table.path;
    csvsplitter split(format.separator);
    const bool by_name = format.x.number == 0 || format.y.number == 0;
    // 0-based positions of x and y; by name, known once the header is read.
    std::size_t xi = format.x.number - 1;
    std::size_t yi = format.y.number - 1;
    // Only the fields up to the later column are kept (and a third one,
    // without --columns, to tell a trailing separator from a third column).
    const auto keep_for = [&] { return std::max(xi, yi) + (format.columns_given ? 1 : 2); };
    if (!by_name) split.keep(keep_for());
    long first_line = 0;    // the first point's line
    long previous_line = 0; // the last point's line
    bool unsorted = false;
    bool first = true;
    const auto fail = [&](std::string message) {
        error = std::move(message);
        return false;
    };
    std::string_view line;
    std::string first_text; // a record's first line, once the lines after it are read
    while (in.next(line)) {
        if (in.number() == 1)
            if (const auto bad = strip_byte_order_mark(line); !bad.empty())
                return fail(where(path, 1) + std::string(bad));
        const long at = in.number();
        std::string_view shown = line; // the record's first line, for the hints
        if (!split.start(line)) {
            first_text = line; // the lines after it replace the reader's buffer
            shown = first_text;
            do {
                if (!in.next(line)) {
                    if (in.error() != 0) break;
                    return fail(where(path, at) + "a quoted field is not closed by the end of " +
                                "the file");
                }
            } while (!split.more(line));
        }
        if (in.error() != 0) break;
        if (!split.error().empty()) return fail(where(path, at) + split.error());
        const std::size_t count = split.count();
        if (count == 0) continue; // a blank line or a comment
        const auto& fields = split.fields();
        if (by_name && first) {
            // The first line names the columns.
            first = false;
            for (auto [column, index] : {std::pair{&format.x, &xi}, std::pair{&format.y, &yi}})
                if (column->number == 0) {
                    *index = position(fields, column->name);
                    if (*index == fields.size())
                        return fail(where(path, at) + "no column named '" + column->name +
                                    "' in the header line");
                }
            if (std::max(xi, yi) >= count)
                return fail(where(path, at) + "expected at least " +
                            std::to_string(std::max(xi, yi) + 1) + " columns, found " +
                            std::to_string(count));
            split.keep(keep_for());
            table.xheader = fields[xi];
            table.yheader = fields[yi];
            continue;
        }
        if (!format.columns_given) {
            // x,y, and perhaps an empty field after a trailing separator.
            if (count != 2 && !(count == 3 && split.ends_empty()))
                return fail(where(path, at) + "expected 2 columns (x,y), found " +
                            std::to_string(count) + dialect_hint(shown, format, count));
        } else if (count <= std::max(xi, yi)) {
            return fail(where(path, at) + "expected at least " +
                        std::to_string(std::max(xi, yi) + 1) + " columns, found " +
                        std::to_string(count));
        }
        double x = 0.0;
        double y = 0.0;
        const numparse xs = parse_number(fields[xi], x, format.decimal);
        const numparse ys = parse_number(fields[yi], y, format.decimal);
        if (first && xs == numparse::not_a_number && ys == numparse::not_a_number) {
            first = false; // a header line
            table.xheader = fields[xi];
            table.yheader = fields[yi];
            continue;
        }
        first = false;
        if (xs != numparse::ok || ys != numparse::ok) {
            const bool xbad = xs != numparse::ok;
            const numparse status = xbad ? xs : ys;
            const std::string_view field = fields[xbad ? xi : yi];
            return fail(where(path, at) + (xbad ? "x" : "y") +
                        (status == numparse::out_of_range
                             ? " does not fit a double (beyond +-1.8e308, or below 4.9e-324 "
                               "but not 0): '"
                             : " is not a number: '") +
                        std::string(field) + "'" + hint(shown, field, format));
        }
        if (format.order != csvorder::unordered) {
            if (std::isnan(x))
                return fail(where(path, at) + "x is NaN, which has no place in order" +
                            (format.order == csvorder::sort ? "; --unordered keeps the file's order"
                                                            : order_hint));
            if (!table.x.empty() && x < table.x.back()) {
                if (format.order == csvorder::ascending)
                    return fail(where(path, at) + "x = " + number_text(x) +
                                " is below the previous x = " + number_text(table.x.back()) +
                                " (line " + std::to_string(previous_line) +
                                "): abscissae must not decrease" + order_hint);
                unsorted = true;
            }
        }
        table.x.push_back(x);
        table.y.push_back(y);
        if (first_line == 0) first_line = at;
        previous_line = at;
    }
    if (in.error() != 0) return fail(path + ": cannot read: " + std::strerror(in.error()));
    if (table.x.empty())
        return fail(where(path, first_line == 0 ? std::max(in.number(), 1L) : first_line) +
                    "no points");
    if (unsorted) sort_points(table);
    return true;
}

bool read_csv(const std::string& path, const csvformat& format, csvtable& table,
              std::string& error) {
    const bool standard_input = path == "-";
    std::string why;
    const int fd = standard_input ? stdin_fd : open_input(path, why);
    if (fd < 0) {
        error = path + ": cannot open file: " + why;
        return false;
    }
    if (standard_input) binary_standard_input();
    table = csvtable{
        standard_input ? "stdin" : path, standard_input ? "stdin" : stem(path), {}, {}, {}, {}};
    // Room for the points of lines of 16 bytes or more (doubling from there
    // for shorter ones): the arrays then seldom move while they fill.
    const std::size_t expected = input_size(fd) / 16 + 16;
    table.x.reserve(expected);
    table.y.reserve(expected);
    linereader in(fd);
    const bool ok = read_table(in, format, table, error);
    if (!standard_input) close_fd(fd);
    return ok;
}

} // namespace zantrixhost
