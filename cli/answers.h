// The answers zantrix-eval prints: the values of the tables it registered
// at the abscissae asked for, computed through the library a block of
// abscissae at a time (yTableArray, yTableColumns) and written as lines
// "name, x, y" ("name, x, y1, y2, ..." for a table of several columns).
#pragma once

#include "dynlib.h"
#include "lineio.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zantrixcli {

// How results are written: "name, x, y" or CSV, with '.' or with decimal
// commas and ';' between the fields.
struct outputstyle {
    bool csv = false;
    bool comma = false;
    std::string_view separator() const { return csv ? (comma ? ";" : ",") : (comma ? "; " : ", "); }
};

// A table as the library holds it: its number, its ordinate columns (1:
// registered with NewTable) and the start of each of its lines.
struct heldtable {
    int32_t number = 0;
    int32_t columns = 1;
    std::string prefix;
};

// A table's name as printed at the start of each of its lines: control
// bytes escaped; in CSV quoted where it holds the separator or a quote;
// the separator after it.
std::string name_field(const std::string& name, const outputstyle& style);

// A field of a CSV header line: quoted where it holds the separator or a
// quote.
std::string csv_field(const std::string& text, const outputstyle& style);

// The values of `table` at x[0..count) into y, column after column
// (count times its columns): yTableColumns for several columns, else
// yTableArray, or yTable on each from a library without it. Each value is
// bit for bit what yTable gives on a table of that column alone.
void table_values(const library& lib, const heldtable& table, const double* x, int32_t count,
                  double* y);

// The value of column `column` (from 0) of `table` at x.
double column_value(const library& lib, const heldtable& table, int32_t column, double x);

// Writes a line: the table's prefix, x, and its `columns` values, each
// `stride` after the one before.
void print_row(outbuffer& out, const std::string& prefix, double x, const double* y,
               std::size_t columns, std::size_t stride, const outputstyle& style);

// How many abscissae a block holds, for tables of `columns` columns in
// all: as many as keep the block's values within a few hundred kilobytes.
std::size_t block_size(std::size_t columns);

// Every table at abscissae `x`, table by table: the lines of `table` at
// all of them in their order, computed a block at a time.
void answer_list(const library& lib, const heldtable& table, const std::vector<double>& x,
                 const outputstyle& style, outbuffer& out);

// Abscissae waiting for their answers: added one by one, answered all
// together (each in every table in turn, in the order they came) when
// the block is full or the caller is about to wait for more.
class pendinganswers {
  public:
    pendinganswers(const library& lib, const std::vector<heldtable>& tables,
                   const outputstyle& style);

    void add(double x) { x_.push_back(x); }
    bool full() const { return x_.size() >= capacity_; }
    // Computes and prints the answers of the abscissae added; then none
    // is pending.
    void answer(outbuffer& out);

  private:
    const library& lib_;
    const std::vector<heldtable>& tables_;
    outputstyle style_;
    std::size_t capacity_;
    std::vector<double> x_;
    std::vector<std::vector<double>> y_; // each table's values, column after column
};

} // namespace zantrixcli
