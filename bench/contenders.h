// The benchmark families, each registered under names of the form
// family/contender/order/size, which bench/report reads back.
#pragma once

#include "dynlib.h"

namespace zantrixbench {

// One abscissa a call: yTable through the dlsym pointer paired with the
// inline limit kernel and with GSL (when built with GSL), and on their own
// the textbook bisection, GSL with its accelerator and the literal forward
// scan, on tables of 8 to 100,000 points.
void register_lookup(const zantrixhost::library& lib);

// 2^20 abscissae in one call: tablecalc (the module, linked in) paired
// with the limit kernel over the same vector.
void register_vector();

// Each kind of search against the others that could serve the same
// tables, through the record's evaluation pointer (the module, linked in).
void register_kinds();

// NewTable of 10^6 points against memcpy of the same bytes.
void register_newtable(const zantrixhost::library& lib);

// Checks, before anything is timed, that every contender gives yTable's
// results bit for bit (GSL: to a rounding) and that yTable touches no
// heap. Prints what it checked; false when something is wrong.
bool preflight(const zantrixhost::library& lib);

} // namespace zantrixbench
