/*
 * Turns abscissae into printed answer rows: the library's values are fetched a block at a time,
 * then each abscissa becomes one line of prefix, abscissa and column values, quoted for CSV and
 * given a decimal comma as the style asks. table_values leaves column j of abscissa k at y[j *
 * count + k], the layout print_row reads through its stride. answer_list answers one table's list,
 * while pendinganswers gathers abscissae for several tables and answer flushes them.
 */
#include "answers.h"

#include "displaytext.h"
#include "numtext.h"

#include <algorithm>

namespace zantrixcli {

namespace {

// Writes v at p as format_number does, with a decimal comma if asked.
char* put_number(double v, char* p, const outputstyle& style) {
    char* end = format_number(v, p);
    // Only the span just formatted is changed, so any '.' in the prefix or separator stays.
    if (style.comma) std::replace(p, end, '.', ',');
    return end;
}

// The values of a block of abscissae stay within this many doubles (in
// all tables and columns), and a block is at most `most_rows` abscissae:
// enough for the library to overlap the lookups of many abscissae, few
// enough to stay in the processor's caches.
constexpr std::size_t block_values = std::size_t{1} << 16;
constexpr std::size_t most_rows = 4096;

} // namespace

std::string csv_field(const std::string& text, const outputstyle& style) {
    // The trailing '\0' ends the set for find_first_of; a field is quoted only in CSV mode and
    // only if it holds a quote or the separator's first character.
    const char specials[] = {style.separator()[0], '"', '\0'};
    if (!style.csv || text.find_first_of(specials) == std::string::npos) return text;
    std::string quoted = "\"";
    for (const char c : text) {
        // Quotes are doubled inside the field: a"b becomes "a""b".
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

std::string name_field(const std::string& name, const outputstyle& style) {
    return csv_field(printable(name), style) + std::string(style.separator());
}

void table_values(const library& lib, const heldtable& table, const double* x, int32_t count,
                  double* y) {
    if (table.columns != 1) {
        lib.ytablecolumns(x, &table.number, &count, &table.columns, y);
    } else if (lib.ytablearray != nullptr) {
        lib.ytablearray(x, &table.number, &count, y);
    } else {
        // Without an array export, each abscissa takes one single-value call.
        for (int32_t k = 0; k < count; ++k)
            y[k] = lib.ytable(x + k, &table.number);
    }
}

double column_value(const library& lib, const heldtable& table, int32_t column, double x) {
    if (table.columns == 1) return lib.ytable(&x, &table.number);
    // Columns 1 to `column` + 1 at x: the last is the one asked for.
    thread_local std::vector<double> row;
    // For column 2 the call fills row[0..2], and row.back() is column 2.
    row.resize(static_cast<std::size_t>(column) + 1);
    const int32_t count = 1;
    const int32_t columns = column + 1;
    lib.ytablecolumns(&x, &table.number, &count, &columns, row.data());
    return row.back();
}

void print_row(outbuffer& out, const std::string& prefix, double x, const double* y,
               std::size_t columns, std::size_t stride, const outputstyle& style) {
    const std::string_view separator = style.separator();
    const std::size_t field = separator.size() + number_chars;
    // Each number is given a separator's width plus number_chars, the abscissa's field included,
    // so this one reservation covers the whole row and its newline.
    if (prefix.size() + (columns + 1) * field + 1 <= outbuffer::capacity) {
        char* p = out.room(prefix.size() + (columns + 1) * field + 1);
        p = std::copy(prefix.begin(), prefix.end(), p);
        p = put_number(x, p, style);
        for (std::size_t j = 0; j < columns; ++j) {
            p = std::copy(separator.begin(), separator.end(), p);
            p = put_number(y[j * stride], p, style);
        }
        *p++ = '\n';
        out.commit(p);
        return;
    }
    // A name longer than the buffer, or very many columns: piece by piece.
    out.put(prefix);
    // Each number reserves just one field, so no single request exceeds a field's width.
    char* p = out.room(field);
    out.commit(put_number(x, p, style));
    for (std::size_t j = 0; j < columns; ++j) {
        p = std::copy(separator.begin(), separator.end(), out.room(field));
        out.commit(put_number(y[j * stride], p, style));
    }
    out.put("\n");
}

std::size_t block_size(std::size_t columns) {
    // With 20 columns this gives 65536 / 20 = 3276 rows; one column gives 65536, cut to 4096; more
    // than 65536 columns give 0, raised to 1.
    return std::clamp<std::size_t>(block_values / std::max<std::size_t>(columns, 1), 1, most_rows);
}

void answer_list(const library& lib, const heldtable& table, const std::vector<double>& x,
                 const outputstyle& style, outbuffer& out) {
    const auto columns = static_cast<std::size_t>(table.columns);
    // An empty list gives a block of 0, and the loop never runs.
    const std::size_t block = std::min(block_size(columns), x.size());
    std::vector<double> y(block * columns);
    for (std::size_t from = 0; from < x.size(); from += block) {
        const std::size_t n = std::min(block, x.size() - from);
        table_values(lib, table, x.data() + from, static_cast<int32_t>(n), y.data());
        // The stride is n, this block's own row count, which matches what table_values wrote even
        // for a short last block.
        for (std::size_t k = 0; k < n; ++k)
            print_row(out, table.prefix, x[from + k], y.data() + k, columns, n, style);
    }
}

pendinganswers::pendinganswers(const library& lib, const std::vector<heldtable>& tables,
                               const outputstyle& style)
    : lib_(lib), tables_(tables), style_(style) {
    std::size_t columns = 0;
    for (const auto& table : tables)
        columns += static_cast<std::size_t>(table.columns);
    // Sized by all tables' columns together, since answer holds every table's values for a block
    // at once.
    capacity_ = block_size(columns);
    x_.reserve(capacity_);
    for (const auto& table : tables)
        y_.emplace_back(capacity_ * static_cast<std::size_t>(table.columns));
}

void pendinganswers::answer(outbuffer& out) {
    const std::size_t n = x_.size();
    if (n == 0) return;
    for (std::size_t t = 0; t < tables_.size(); ++t)
        table_values(lib_, tables_[t], x_.data(), static_cast<int32_t>(n), y_[t].data());
    for (std::size_t k = 0; k < n; ++k)
        for (std::size_t t = 0; t < tables_.size(); ++t)
            print_row(out, tables_[t].prefix, x_[k], y_[t].data() + k,
                      static_cast<std::size_t>(tables_[t].columns), n, style_);
    // Only the abscissae are dropped; the value buffers keep their size for the next block.
    x_.clear();
}

} // namespace zantrixcli
