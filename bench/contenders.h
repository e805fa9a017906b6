// The benchmark families, each registered under names of the form
// family/contenders/order/size, which bench/report reads back.
#pragma once

#include "dynlib.h"

#include <cstdint>
#include <vector>

namespace zantrixbench {

// --smoke: short arrays, every benchmark one iteration, nothing to read
// in the figures; only that everything runs.
bool smoke();
void set_smoke();

// The per-abscissa contenders in pairs (bench/array_bench.cpp) on tables
// of the given sizes.
void register_pairs(const zantrixcli::library& lib, const std::vector<int32_t>& which);

// Each kind of search against the others that could serve the same
// tables, through the record's evaluation pointer (the module, linked in).
void register_kinds();

// NewTable against memcpy of the same bytes into memory already held, at
// the given sizes.
void register_newtable(const zantrixcli::library& lib, const std::vector<int32_t>& which);

// yTableColumns on a table of 8 columns against 8 yTableArray calls on
// one-column tables of the same columns, and against the floor
// (bench/columns_bench.cpp), at the given sizes up to 10^6.
constexpr int32_t column_count = 8;
void register_columns(const zantrixcli::library& lib, const std::vector<int32_t>& which);

// The table of n points and 8 columns the columns family times, and its
// columns as one-column tables, registered (again, when another size was
// registered last): their numbers.
struct columntables {
    int32_t many;
    int32_t alone[column_count];
};
columntables columns_registered(const zantrixcli::library& lib, int32_t n);

// Checks, before anything is timed, that every contender gives yTable's
// results bit for bit (GSL: to a rounding), that yTableArray gives them
// too, that yTableColumns gives yTableArray's on each column, and that
// none of the three touches the heap. Prints what it checked;
// false when something is wrong.
bool preflight(const zantrixcli::library& lib, const std::vector<int32_t>& which);

} // namespace zantrixbench
