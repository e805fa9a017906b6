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

namespace zantrixcli {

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

namespace {

// Where reading a table has got to, between its records.
struct readstate {
    std::size_t xi = 0; // 0-based positions of x and y
    std::size_t yi = 0;
    bool by_name = false;   // a column is chosen by name: the first line names them
    bool first = true;      // no record read yet (the first may be a header)
    long first_line = 0;    // the first point's line
    long previous_line = 0; // the last point's line
    bool unsorted = false;
    long empty_records = 0; // records of empty fields since the last point
    long first_empty = 0;   // the line of the first of them
};

// Reads the next record, over as many lines as its quoted fields take:
// 1 with its first line in `shown` (kept in `held` when it runs on), 0
// at the end of the input or when reading fails, -1 with the message in
// `error`.
int next_record(linereader& in, csvsplitter& split, const std::string& path, long& at,
                std::string_view& shown, std::string& held, std::string& error) {
    std::string_view line;
    if (!in.next(line)) return 0;
    if (in.number() == 1)
        if (const auto bad = strip_byte_order_mark(line); !bad.empty()) {
            error = where(path, 1) + std::string(bad);
            return -1;
        }
    at = in.number();
    shown = line;
    if (!split.start(line)) {
        held = line; // the lines after it replace the reader's buffer
        shown = held;
        do {
            if (!in.next(line)) {
                if (in.error() != 0) return 0;
                error = where(path, at) + "a quoted field is not closed by the end of the file";
                return -1;
            }
        } while (!split.more(line));
    }
    if (split.error().empty()) return 1;
    error = where(path, at) + split.error();
    return -1;
}

// How many fields of a record to keep: up to the later column (and a
// third one, without --columns, to tell a trailing separator from a third
// column). The rest are counted only.
std::size_t fields_to_keep(const csvformat& format, const readstate& st) {
    return std::max(st.xi, st.yi) + (format.columns_given ? 1 : 2);
}

// Finds the columns named in the header line: "" or why not.
std::string name_columns(csvsplitter& split, const csvformat& format, csvtable& table,
                         readstate& st) {
    const auto& fields = split.fields();
    for (auto [column, index] : {std::pair{&format.x, &st.xi}, std::pair{&format.y, &st.yi}})
        if (column->number == 0) {
            *index = position(fields, column->name);
            if (*index == fields.size())
                return "no column named '" + column->name + "' in the header line";
        }
    if (std::max(st.xi, st.yi) >= split.count())
        return "expected at least " + std::to_string(std::max(st.xi, st.yi) + 1) +
               " columns, found " + std::to_string(split.count());
    table.xheader = fields[st.xi];
    table.yheader = fields[st.yi];
    split.keep(fields_to_keep(format, st));
    return {};
}

// Why a record does not have the columns the format reads ("" if it does).
std::string columns_problem(const csvsplitter& split, const csvformat& format, const readstate& st,
                            std::string_view shown) {
    const std::size_t count = split.count();
    if (!format.columns_given) {
        // x,y, and perhaps an empty field after a trailing separator.
        if (count != 2 && !(count == 3 && split.ends_empty()))
            return "expected 2 columns (x,y), found " + std::to_string(count) +
                   dialect_hint(shown, format, count);
    } else if (count <= std::max(st.xi, st.yi)) {
        return "expected at least " + std::to_string(std::max(st.xi, st.yi) + 1) +
               " columns, found " + std::to_string(count);
    }
    return {};
}

// The message for a field of x or y that is no number.
std::string number_problem(bool xbad, numparse status, std::string_view field,
                           std::string_view shown, const csvformat& format) {
    return std::string(xbad ? "x" : "y") +
           (status == numparse::out_of_range
                ? " does not fit a double (beyond +-1.8e308, or below 4.9e-324 but not 0): '"
                : " is not a number: '") +
           std::string(field) + "'" + hint(shown, field, format);
}

// Why the point x cannot follow the table's points in `format`'s order
// ("" when it can; st.unsorted set when it is to be sorted in).
std::string order_problem(double x, const csvtable& table, const csvformat& format, readstate& st) {
    if (format.order == csvorder::unordered) return {};
    if (std::isnan(x))
        return std::string("x is NaN, which has no place in order") +
               (format.order == csvorder::sort ? "; --unordered keeps the file's order"
                                               : order_hint);
    if (table.x.empty() || x >= table.x.back()) return {};
    if (format.order == csvorder::sort) {
        st.unsorted = true;
        return {};
    }
    return "x = " + number_text(x) + " is below the previous x = " + number_text(table.x.back()) +
           " (line " + std::to_string(st.previous_line) + "): abscissae must not decrease" +
           order_hint;
}

// Takes a record of data: a header, a point, or why it is neither.
std::string take_record(const csvsplitter& split, std::string_view shown, const csvformat& format,
                        csvtable& table, readstate& st) {
    const auto& fields = split.fields();
    double x = 0.0;
    double y = 0.0;
    const numparse xs = parse_number(fields[st.xi], x, format.decimal);
    const numparse ys = parse_number(fields[st.yi], y, format.decimal);
    if (st.first && xs == numparse::not_a_number && ys == numparse::not_a_number) {
        st.first = false; // a header line
        table.xheader = fields[st.xi];
        table.yheader = fields[st.yi];
        return {};
    }
    st.first = false;
    if (xs != numparse::ok || ys != numparse::ok) {
        const bool xbad = xs != numparse::ok;
        return number_problem(xbad, xbad ? xs : ys, fields[xbad ? st.xi : st.yi], shown, format);
    }
    if (auto problem = order_problem(x, table, format, st); !problem.empty()) return problem;
    if (table.x.size() >= format.max_points)
        return "more than " + std::to_string(format.max_points) +
               " points, the most a table can hold";
    table.x.push_back(x);
    table.y.push_back(y);
    return {};
}

// Takes a record that is not blank: the line naming the columns, a header
// or a point, or a spreadsheet's blank row. "" or why it cannot be taken,
// with `at` set to the line the reason is about.
std::string take(csvsplitter& split, std::string_view shown, long& at, const csvformat& format,
                 csvtable& table, readstate& st) {
    if (st.by_name && st.first) {
        st.first = false;
        return name_columns(split, format, table, st);
    }
    std::string problem = columns_problem(split, format, st, shown);
    if (!st.first && split.all_empty() && problem.empty()) {
        // Passed over after the last point, as a blank line.
        if (st.empty_records++ == 0) st.first_empty = at;
        return {};
    }
    if (st.empty_records > 0) {
        at = st.first_empty;
        return "a record of empty fields before more points (only those after the last point "
               "are passed over)";
    }
    if (!problem.empty()) return problem;
    const std::size_t points = table.x.size();
    problem = take_record(split, shown, format, table, st);
    if (table.x.size() > points) {
        if (st.first_line == 0) st.first_line = at;
        st.previous_line = at;
    }
    return problem;
}

} // namespace

bool read_table(linereader& in, const csvformat& format, csvtable& table, std::string& error) {
    const std::string& path = table.path;
    csvsplitter split(format.separator);
    // By name, the positions are known once the header is read.
    readstate st{format.x.number - 1, format.y.number - 1,
                 format.x.number == 0 || format.y.number == 0};
    if (!st.by_name) split.keep(fields_to_keep(format, st));
    long at = 0;
    std::string_view shown; // the record's first line, for the hints
    std::string held;       // that line, once the lines after it are read
    for (;;) {
        const int status = next_record(in, split, path, at, shown, held, error);
        if (status < 0) return false;
        if (status == 0) break;
        if (split.count() == 0) continue; // a blank line or a comment
        if (const auto problem = take(split, shown, at, format, table, st); !problem.empty()) {
            error = where(path, at) + problem;
            return false;
        }
    }
    if (in.error() != 0) {
        error = path + ": cannot read: " + std::strerror(in.error());
        return false;
    }
    if (table.x.empty()) {
        error = where(path, st.first_line == 0 ? std::max(in.number(), 1L) : st.first_line) +
                "no points";
        return false;
    }
    table.empty_records = st.empty_records;
    table.first_empty_line = st.first_empty;
    if (st.unsorted) sort_points(table);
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
    table = csvtable{};
    table.path = standard_input ? "stdin" : path;
    table.name = standard_input ? "stdin" : stem(path);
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

} // namespace zantrixcli
