#include "csvtable.h"

#include "displaytext.h"
#include "lineio.h"
#include "numtext.h"
#include "rawio.h"

#include <algorithm>
#include <cstring>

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

// Abscissae out of order get a warning each, up to this many.
constexpr long max_warnings = 10;

std::string where(const std::string& path, long line) {
    return path + ":" + std::to_string(line) + ": ";
}

// For a line that does not split as `format` says: the options under
// which it would, as a hint to append to the message.
std::string dialect_hint(std::string_view text, const csvformat& format) {
    for (const char other : {';', '\t'}) {
        if (other == format.separator || std::count(text.begin(), text.end(), other) != 1) continue;
        std::string hint = std::string("; for ") + (other == ';' ? "';'" : "tab") +
                           "-separated lines use --separator " + (other == ';' ? "';'" : "tab");
        if (text.find(',') != std::string_view::npos) hint += " --decimal-comma";
        return hint;
    }
    return {};
}

// For a field that is no number: the dialect hint for its line, or the
// option for decimal commas.
std::string hint(std::string_view text, std::string_view field, const csvformat& format) {
    std::string dialect = dialect_hint(text, format);
    if (!dialect.empty() || format.decimal == ',' || format.separator == ',' ||
        field.find(',') == std::string_view::npos)
        return dialect;
    return "; for decimal commas use --decimal-comma";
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

bool read_csv(const std::string& path, const csvformat& format, csvtable& table,
              std::string& error) {
    std::string why;
    const int fd = open_input(path, why);
    if (fd < 0) {
        error = path + ": cannot open file: " + why;
        return false;
    }
    table = csvtable{path, stem(path), {}, {}, {}, {}, {}};
    // Room for the points of lines of 16 bytes or more (doubling from there
    // for shorter ones): the arrays then seldom move while they fill.
    const std::size_t expected = input_size(fd) / 16 + 16;
    table.x.reserve(expected);
    table.y.reserve(expected);
    linereader in(fd);
    long first_line = 0;    // the first point's line
    long previous_line = 0; // the last point's line
    long unordered = 0;     // abscissae not above the one before
    const auto fail = [&](std::string message) {
        error = std::move(message);
        close_fd(fd);
        return false;
    };
    std::string_view line;
    bool first = true;
    while (in.next(line)) {
        if (in.number() == 1)
            if (const auto bad = strip_byte_order_mark(line); !bad.empty())
                return fail(where(path, 1) + std::string(bad));
        // The comment's start, then the first separator before it and
        // whether a second one follows (memchr, a few bytes a step); the
        // separators are counted only for the message. Nothing is split
        // until the count is known to be right, so a line of a million
        // separators costs a pass and no memory.
        const std::size_t end = std::min(line.find('#'), line.size());
        const std::string_view text = trim(line.substr(0, end));
        if (text.empty()) continue;
        const std::string_view body = line.substr(0, end);
        const std::size_t at = body.find(format.separator);
        if (at == std::string_view::npos || body.find(format.separator, at + 1) != body.npos) {
            const auto separators = std::count(body.begin(), body.end(), format.separator);
            return fail(where(path, in.number()) + "expected 2 columns (x,y), found " +
                        std::to_string(separators + 1) + dialect_hint(text, format));
        }
        const std::string_view fields[2] = {trim(line.substr(0, at)),
                                            trim(line.substr(at + 1, end - at - 1))};
        double x = 0.0;
        double y = 0.0;
        const numparse xs = parse_number(fields[0], x, format.decimal);
        const numparse ys = parse_number(fields[1], y, format.decimal);
        if (first && xs == numparse::not_a_number && ys == numparse::not_a_number) {
            first = false; // a header line
            table.xheader = fields[0];
            table.yheader = fields[1];
            continue;
        }
        first = false;
        if (xs != numparse::ok || ys != numparse::ok) {
            const bool xbad = xs != numparse::ok;
            const numparse status = xbad ? xs : ys;
            const std::string_view field = fields[xbad ? 0 : 1];
            return fail(where(path, in.number()) + (xbad ? "x" : "y") +
                        (status == numparse::out_of_range
                             ? " does not fit a double (beyond +-1.8e308, or below 4.9e-324 "
                               "but not 0): '"
                             : " is not a number: '") +
                        std::string(field) + "'" + hint(text, field, format));
        }
        if (!table.x.empty() && !(table.x.back() < x) && ++unordered <= max_warnings)
            table.warnings.push_back(
                where(path, in.number()) + "x = " + number_text(x) +
                " is not above the previous x = " + number_text(table.x.back()) + " (line " +
                std::to_string(previous_line) + "); intervals are searched for in file order");
        table.x.push_back(x);
        table.y.push_back(y);
        if (first_line == 0) first_line = in.number();
        previous_line = in.number();
    }
    if (unordered > max_warnings)
        table.warnings.push_back(path + ": " + std::to_string(unordered - max_warnings) +
                                 " more abscissae not above the one before");
    if (in.error() != 0) return fail(path + ": cannot read file: " + std::strerror(in.error()));
    close_fd(fd);
    if (table.x.size() < 2) {
        const long at = first_line == 0 ? std::max(in.number(), 1L) : first_line;
        error = where(path, at) + (table.x.empty() ? "no points" : "only 1 point") +
                "; interpolation needs at least 2";
        return false;
    }
    return true;
}

} // namespace zantrixhost
