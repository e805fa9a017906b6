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

// Sorts the points by abscissa, each with its row of ordinates (table.y
// holds them row after row while the table is read); of equal abscissae
// the earlier point stays first.
void sort_points(csvtable& table) {
    const std::size_t columns = table.columns;
    std::vector<std::pair<double, std::size_t>> order(table.x.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = {table.x[i], i};
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    bigvector<double> rows(table.y.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        table.x[i] = order[i].first;
        const double* row = table.y.data() + order[i].second * columns;
        std::copy(row, row + columns, rows.data() + i * columns);
    }
    table.y = std::move(rows);
}

// Rewrites the ordinates, read row after row, column after column, as the
// library takes them.
void to_columns(csvtable& table) {
    const std::size_t points = table.x.size();
    const std::size_t columns = table.columns;
    if (columns == 1) return;
    bigvector<double> by_column(table.y.size());
    for (std::size_t i = 0; i < points; ++i)
        for (std::size_t j = 0; j < columns; ++j)
            by_column[j * points + i] = table.y[i * columns + j];
    table.y = std::move(by_column);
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
    std::size_t xi = 0;          // 0-based positions of x and the ordinate columns
    std::vector<std::size_t> yi; // (for a column chosen by name, once the header names it)
    std::size_t last = 0;        // the largest of them
    bool by_name = false;        // a column is chosen by name: the first line names them
    std::vector<double> values;  // the ordinates of the record being taken
    bool first = true;           // no record read yet (the first may be a header)
    long first_line = 0;         // the first point's line
    long previous_line = 0;      // the last point's line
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
    return st.last + (format.columns_given ? 1 : 2);
}

// The columns' positions as the format gives them (by name: until the
// header names them).
readstate start_state(const csvformat& format) {
    readstate st;
    st.xi = format.x.number - 1;
    st.by_name = format.x.number == 0;
    for (const auto& column : format.y) {
        st.yi.push_back(column.number - 1);
        st.by_name = st.by_name || column.number == 0;
    }
    st.values.resize(st.yi.size());
    if (!st.by_name) st.last = std::max(st.xi, *std::max_element(st.yi.begin(), st.yi.end()));
    return st;
}

// A column as it is chosen: 'name' or its number.
std::string chosen(const csvcolumn& column) {
    return column.number == 0 ? "'" + column.name + "'" : std::to_string(column.number);
}

// Of several ordinate columns no two are one column, nor the abscissae's:
// "" or which two are. (Columns chosen alike are refused before any file
// is read; here a name and a number meet.)
std::string repeated_column(const csvformat& format, const readstate& st) {
    if (st.yi.size() < 2) return {};
    std::vector<std::pair<std::size_t, const csvcolumn*>> all{{st.xi, &format.x}};
    for (std::size_t j = 0; j < st.yi.size(); ++j)
        all.emplace_back(st.yi[j], &format.y[j]);
    for (std::size_t a = 0; a < all.size(); ++a)
        for (std::size_t b = a + 1; b < all.size(); ++b)
            if (all[a].first == all[b].first)
                return chosen(*all[a].second) + " and " + chosen(*all[b].second) +
                       " are the same column (" + std::to_string(all[a].first + 1) +
                       "): a column can be chosen once";
    return {};
}

// Finds the columns named in the header line: "" or why not.
std::string name_columns(csvsplitter& split, const csvformat& format, csvtable& table,
                         readstate& st) {
    const auto& fields = split.fields();
    const auto find = [&fields](const csvcolumn& column, std::size_t& index) {
        if (column.number == 0) index = position(fields, column.name);
        return index < fields.size() ? std::string()
                                     : "no column named '" + column.name + "' in the header line";
    };
    std::string problem = find(format.x, st.xi);
    for (std::size_t j = 0; j < st.yi.size() && problem.empty(); ++j)
        problem = find(format.y[j], st.yi[j]);
    if (!problem.empty()) return problem;
    st.last = std::max(st.xi, *std::max_element(st.yi.begin(), st.yi.end()));
    if (st.last >= split.count())
        return "expected at least " + std::to_string(st.last + 1) + " columns, found " +
               std::to_string(split.count());
    if (problem = repeated_column(format, st); !problem.empty()) return problem;
    table.xheader = fields[st.xi];
    for (std::size_t j = 0; j < st.yi.size(); ++j)
        table.yheaders[j] = fields[st.yi[j]];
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
    } else if (count <= st.last) {
        return "expected at least " + std::to_string(st.last + 1) + " columns, found " +
               std::to_string(count);
    }
    return {};
}

// The message for a field that is no number, of the column `what` ("x",
// "y", or "column 3 ('p')" of several ordinate columns).
std::string number_problem(const std::string& what, numparse status, std::string_view field,
                           std::string_view shown, const csvformat& format) {
    return what +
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

// How messages name ordinate column j: "y" when it is the only one.
std::string ordinate_name(const csvtable& table, const readstate& st, std::size_t j) {
    if (st.yi.size() == 1) return "y";
    const std::string number = "column " + std::to_string(st.yi[j] + 1);
    return table.yheaders[j].empty() ? number : number + " ('" + table.yheaders[j] + "')";
}

// Why one more point would not fit ("" when it would): the points, and
// the ordinates of several columns, within format.max_points.
std::string limit_problem(const csvtable& table, const csvformat& format, const readstate& st) {
    const std::size_t columns = st.yi.size();
    if (table.x.size() < format.max_points / columns) return {};
    if (columns == 1)
        return "more than " + std::to_string(format.max_points) +
               " points, the most a table can hold";
    return "more than " + std::to_string(format.max_points / columns) + " points of " +
           std::to_string(columns) + " columns, the most a table can hold (" +
           std::to_string(format.max_points) + " ordinates)";
}

// Takes a record of data: a header, a point, or why it is neither.
std::string take_record(const csvsplitter& split, std::string_view shown, const csvformat& format,
                        csvtable& table, readstate& st) {
    const auto& fields = split.fields();
    double x = 0.0;
    const numparse xs = parse_number(fields[st.xi], x, format.decimal);
    std::size_t bad = st.yi.size(); // the first ordinate that is no number
    numparse bad_status = numparse::ok;
    bool all_words = xs == numparse::not_a_number;
    for (std::size_t j = 0; j < st.yi.size(); ++j) {
        const numparse ys = parse_number(fields[st.yi[j]], st.values[j], format.decimal);
        all_words = all_words && ys == numparse::not_a_number;
        if (ys != numparse::ok && bad == st.yi.size()) {
            bad = j;
            bad_status = ys;
        }
    }
    if (st.first && all_words) {
        st.first = false; // a header line
        table.xheader = fields[st.xi];
        for (std::size_t j = 0; j < st.yi.size(); ++j)
            table.yheaders[j] = fields[st.yi[j]];
        return {};
    }
    st.first = false;
    if (xs != numparse::ok) return number_problem("x", xs, fields[st.xi], shown, format);
    if (bad < st.yi.size())
        return number_problem(ordinate_name(table, st, bad), bad_status, fields[st.yi[bad]], shown,
                              format);
    if (auto problem = order_problem(x, table, format, st); !problem.empty()) return problem;
    if (auto problem = limit_problem(table, format, st); !problem.empty()) return problem;
    table.x.push_back(x);
    table.y.insert(table.y.end(), st.values.begin(), st.values.end());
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
    readstate st = start_state(format);
    table.columns = st.yi.size();
    table.yheaders.assign(table.columns, {});
    if (!st.by_name) split.keep(fields_to_keep(format, st));
    if (!st.by_name)
        if (const auto problem = repeated_column(format, st); !problem.empty()) {
            error = path + ": " + problem;
            return false;
        }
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
    to_columns(table);
    for (const std::size_t index : st.yi)
        table.yfields.push_back(index + 1);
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
