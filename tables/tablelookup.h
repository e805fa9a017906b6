// The lookup module: registration of named tables and their evaluation.
#pragma once

#include "arrayview.h"
#include "tablerecord.h"

#include <cstdint>

namespace zantrix {

// Register (or replace) a table under a name and return its number, 1..30,
// or 0 when the name is new and all 30 slots are taken.
int32_t tablenew(const vectorview& xs, const matrixview& ys, const char* name, int32_t namelen);

// Evaluate a table at the output's rows of abscissae into the output's
// columns. The table is `rec` when given, else the slot `*number` selects;
// a number that denotes no table zero-fills the whole output.
void tablecalc(const vectorview& xs, const outputview& out, const tablerecord* rec,
               const int32_t* number);

// tablecalc on the slot `*number` selects, telling the caller what it did:
// the output's row count when the number denotes a table (the rows are
// evaluated), else 0 (the whole output is zero-filled). The number is read
// once, so the answer and the output always agree.
int32_t tablearray(const vectorview& xs, const outputview& out, const int32_t* number);

// The 30-byte normalised form of a name: leading blanks (0x20) removed,
// then cut or blank-filled to 30 bytes. A negative length counts as 0.
void tablename(char (&normal)[namewidth], const char* name, int32_t namelen);

} // namespace zantrix
