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
void register_pairs(const zantrixhost::library& lib, const std::vector<int32_t>& which);

// Each kind of search against the others that could serve the same
// tables, through the record's evaluation pointer (the module, linked in).
void register_kinds();

// NewTable against memcpy of the same bytes into memory already held, at
// the given sizes.
void register_newtable(const zantrixhost::library& lib, const std::vector<int32_t>& which);

// Checks, before anything is timed, that every contender gives yTable's
// results bit for bit (GSL: to a rounding), that yTableArray gives them
// too, and that neither export touches the heap. Prints what it checked;
// false when something is wrong.
bool preflight(const zantrixhost::library& lib, const std::vector<int32_t>& which);

} // namespace zantrixbench
