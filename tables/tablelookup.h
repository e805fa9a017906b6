// The lookup module: registration of named tables and their evaluation.
#pragma once

#include "arrayview.h"
#include "tablerecord.h"

#include <cstdint>

namespace zantrix {

// Register (or replace) a table under a name and return its number, 1..30,
// or 0 when the name is new and all 30 slots are taken.
int32_t tablenew(const vectorview& xs, const matrixview& ys, const char* name, int32_t namelen);

// The general evaluation: any strides, any output columns, no answer.
// Evaluates a table at the output's rows of abscissae into the output's
// columns. The table is `rec` when given, else the slot `*number`
// selects; a number that denotes no table zero-fills the whole output.
void tablecalc(const vectorview& xs, const outputview& out, const tablerecord* rec,
               const int32_t* number);

// yTableArray's: tablecalc on a number, answering with what it did.
// The output's row count when the number denotes a table (the rows are
// evaluated), else 0 (the whole output is zero-filled). The number is read
// once, so the answer and the output always agree. A table of no columns
// gives +0.0 in the output's first column, what yTable gives for each of
// its rows, and leaves any further column as it was.
int32_t tablearray(const vectorview& xs, const outputview& out, const int32_t* number);

// yTableColumns's: contiguous arrays, one search for all the columns.
// Table `*number`'s first min(ny, cols) columns at `rows` contiguous
// abscissae, into the column-major rows-by-cols output y: element (k, j),
// 0-based, at y[j * rows + k] (64-bit offsets). Each element has the bits
// tablearray gives for that column alone. Returns rows, with the output's
// further columns untouched; a number that denotes no table sets all
// rows * cols elements to +0.0 and returns 0. rows and cols are 1 or
// more. y may be x itself (column 1 then replaces the abscissae); no other
// overlap is allowed.
int32_t tablecolumns(const double* x, const int32_t* number, int32_t rows, int32_t cols, double* y);

// The 30-byte normalised form of a name: leading blanks (0x20) removed,
// then cut or blank-filled to 30 bytes. A negative length counts as 0.
void tablename(char (&normal)[namewidth], const char* name, int32_t namelen);

} // namespace zantrix
