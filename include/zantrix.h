/*
 * Zantrix: up to 30 named one-dimensional lookup tables kept in memory and
 * evaluated by piecewise-linear interpolation with linear extrapolation.
 *
 * The library exports exactly five functions, by these plain names. Every
 * argument is passed by reference except the trailing name length of
 * NewTable and NewTableColumns, which is passed by value. On 32-bit x86
 * (Windows and Linux alike) all five use the stdcall convention: NewTable
 * removes 20 bytes of arguments, yTable 8, yTableArray 16, NewTableColumns
 * 24 and yTableColumns 20; yTable returns its double on the x87 stack, the
 * others their integer in EAX. Elsewhere they follow the platform's C
 * convention.
 *
 * A table holds n points and columns of ordinates over them: NewTable
 * registers one column, NewTableColumns any number. yTable and yTableArray
 * evaluate column 1, yTableColumns the first columns, all in one call.
 *
 * NewTable(x, y, n, name, namelen)
 *   x, y     addresses of n contiguous doubles each: abscissae and ordinates.
 *   n        address of the point count, read once. n <= 0 registers a table
 *            of no points.
 *   name     address of namelen bytes, not terminated. Leading blanks (0x20
 *            only) are dropped and the rest is cut or blank-filled to 30 bytes;
 *            names are then compared byte for byte (case and embedded blanks
 *            count, trailing blanks do not). namelen < 0 counts as 0.
 *   result   the table number, 1..30. A name already registered keeps its
 *            number and gets the new data. 0 when the name is new and 30
 *            tables are registered (nothing changes then).
 *   The data is copied; the library keeps no reference to the caller's
 *   memory. If the copy cannot be stored, the library writes one line to the
 *   process's terminal or console and ends the process with exit code 16;
 *   threads evaluating meanwhile go on reading valid tables until it ends.
 *   The line gives the storage the library already holds (the tables, and
 *   whatever of this one it obtained) and the size it asked for.
 *   NewTable is NewTableColumns with one column.
 *
 * NewTableColumns(x, y, n, columns, name, namelen)
 *   x        address of n contiguous abscissae.
 *   y        address of n * columns contiguous ordinates, column after
 *            column: ordinate i of column j (both from 0) at y[j * n + i].
 *            A Fortran array y(n, columns) and a range of worksheet cells
 *            (a VBA array) are laid out so already.
 *   n        address of the point count, read once; as for NewTable.
 *   columns  address of the column count, read once. columns <= 0
 *            registers a table of n points and no columns: no ordinate is
 *            read; yTable gives 0.0 on it, yTableArray +0.0 in each element
 *            it is given, and yTableColumns writes nothing (it has no column
 *            to write) and returns its count.
 *   name, namelen, result: as for NewTable. A name already registered keeps
 *            its number and gets the new points and columns, of any count.
 *   n * columns (with n and columns above 0) counts the table's ordinates,
 *   which are one block of storage: beyond ZANTRIX_MAX_POINTS of them it
 *   cannot be stored, and the process ends as for NewTable, however small
 *   n or columns alone may be.
 *
 * yTable(x, number)
 *   x        address of the abscissa.
 *   number   address of a table number; may be NULL.
 *   result   column 1 of the table at *x: linear interpolation on the
 *            interval found by the first i in 2..nx-1 with *x < x(i) (else
 *            nx), linear extrapolation beyond both ends. 0.0 when number is
 *            NULL or does not name a registered table. A table of one point
 *            gives its ordinate everywhere (a signalling NaN made quiet), a
 *            table of no points, or of no columns, gives 0.0.
 *
 * yTableArray(x, number, count, y)
 *   x        address of *count contiguous abscissae.
 *   number   address of a table number; may be NULL.
 *   count    address of the number of abscissae, read once.
 *   y        address of *count contiguous doubles for the results.
 *   result   *count when number names a registered table: then every y[k]
 *            is exactly what yTable(&x[k], number) returns, bit for bit,
 *            under the same floating-point modes. 0 when number is NULL or
 *            names no registered table: then every y[k] is +0.0. A count of
 *            0 or less writes nothing and returns 0.
 *   x and y may be the same array (the results replace the abscissae);
 *   any other overlap between them gives unspecified results. Like yTable,
 *   it takes no lock and obtains no storage: one call on an array is
 *   yTable on each element, only faster.
 *
 * yTableColumns(x, number, count, columns, y)
 *   x        address of *count contiguous abscissae.
 *   number   address of a table number; may be NULL.
 *   count    address of the number of abscissae, read once.
 *   columns  address of the number of columns of y, read once.
 *   y        address of *count * *columns contiguous doubles, column after
 *            column: row k of column j (both from 0) at y[j * count + k],
 *            a Fortran array y(count, columns).
 *   result   *count when number names a registered table: then columns
 *            1..m of y, m the smaller of *columns and the table's column
 *            count, hold the table's columns 1..m at every x[k], each
 *            element exactly what yTableArray (and yTable) give on a table
 *            of that column alone, registered with the same abscissae, bit
 *            for bit, NaN payloads included (each NaN by the rule under
 *            Results below), under the same floating-point modes. Further
 *            columns of y are left as they were; a table with fewer columns
 *            writes fewer. 0 when number is NULL or names no registered
 *            table: then every one of the count * columns elements of y is
 *            +0.0. A count or columns of 0 or less writes nothing and
 *            returns 0.
 *   x may be the first column of y itself (y == x: column 1 replaces the
 *   abscissae); any other overlap gives unspecified results. It takes no
 *   lock and obtains no storage: one search per abscissa serves all the
 *   columns, so it costs much less than a yTableArray call per column.
 *
 * Results: every result is the same bits on every build, NaN results
 * included. On the interval from point i-1 to point i the value is the
 * IEEE double of y(i-1) + t * (y(i) - y(i-1)), t = (v - x(i-1)) / (x(i) -
 * x(i-1)), one rounding per operation, in this order:
 *   d1 = v - x(i-1), d2 = x(i) - x(i-1), t = d1 / d2,
 *   dy = y(i) - y(i-1), p = t * dy, result = p + y(i-1).
 * NaN: each of these operations gives its left operand (as written here)
 * if that is NaN, else its right operand if that is NaN, made quiet (the
 * quiet bit set; sign and payload kept). An operation on two operands
 * that are not NaN and that has no value (0 / 0, inf / inf, 0 * inf,
 * inf - inf) gives the default NaN, bits 0xFFF8000000000000 (sign bit
 * set, no payload). So a NaN result is t's NaN if t is NaN (the
 * abscissa's, else x(i-1)'s, else the default NaN if v - x(i-1) has no
 * value, else x(i)'s, else the default NaN), else y(i)'s, else y(i-1)'s,
 * else the default NaN: on a table of two or more points a NaN abscissa
 * always comes back as itself, quiet. A zero-width interval (x(i-1) =
 * x(i), so d2 = 0) makes t +-inf, or the default NaN at v = x(i-1)
 * (0 / 0), and the rule goes on from there: with finite ordinates the
 * result is +-inf where they differ, and the default NaN where they are
 * equal or at v = x(i-1). The library decides each NaN itself, whatever
 * the compiler or the processor would choose, and every NaN result is
 * quiet, so it is the same bits whether a 32-bit yTable returns it on the
 * x87 stack or yTableArray stores it.
 *
 * The first call into any export masks all floating-point exceptions and
 * selects 53-bit precision in the calling thread's x87 control word (and
 * masks the SSE exceptions in MXCSR), once per loaded library.
 *
 * Floating-point modes: yTable computes under the calling thread's MXCSR
 * rounding, flush-to-zero and denormals-are-zero modes, and gives exactly the
 * forward scan's result under them. NewTable chooses a table's search under
 * fixed modes, so the modes it is called under change no later result; it
 * hands the caller's MXCSR back as it found it.
 *
 * Threads: what is said of yTable below holds for yTableArray and
 * yTableColumns alike, and what is said of NewTable for NewTableColumns.
 * NewTable calls may overlap each other: they take turns on a lock
 * inside the library, so two new names get two numbers, a name registered
 * from two threads at once ends up with one of the two data sets whole, and
 * of two names racing for the 30th slot one gets it and the other 0. yTable
 * takes no lock; its calls may run concurrently with each other and with
 * NewTable, on every table but one being replaced at that moment: a new
 * table becomes visible only once it is complete. Reading a table while
 * NewTable replaces that same table is the host's to prevent: the
 * replacement rewrites the table's points in place (or, for another point
 * count, gives its arrays back and obtains new ones), so such a yTable may
 * return a value mixing old and new points, or read storage already given
 * back and crash. Making that safe would cost every yTable a
 * synchronisation. No call may run while the library is being unloaded.
 */
#ifndef ZANTRIX_H
#define ZANTRIX_H

#include <stdint.h>

/* The library's version; the DLL's version resource and zantrix-eval
 * --version report the same. */
#define ZANTRIX_VERSION_MAJOR 1
#define ZANTRIX_VERSION_MINOR 0
#define ZANTRIX_VERSION_PATCH 0
#define ZANTRIX_VERSION_STRING "1.0.0"

/* How many tables the library holds (numbered 1..ZANTRIX_MAX_TABLES), and
 * how many bytes of a name count once its leading blanks are dropped. */
#define ZANTRIX_MAX_TABLES 30
#define ZANTRIX_NAME_BYTES 30

/* The most doubles one of a table's arrays can hold, each array being one
 * block of at most 2^31 - 1 bytes: the most points of a table, and the
 * most ordinates (points times columns) of a table of several columns. A
 * registration beyond it cannot be stored and ends the process (see
 * NewTable and NewTableColumns). Hosts check n * columns, in 64 bits,
 * before they call. */
#define ZANTRIX_MAX_POINTS 268435455

#if defined(__i386__) || defined(_M_IX86)
#if defined(_MSC_VER)
#define ZANTRIX_CALL __stdcall
#else
#define ZANTRIX_CALL __attribute__((__stdcall__))
#endif
#else
#define ZANTRIX_CALL
#endif

/* The library is only ever a DLL or shared object: Windows callers import
 * the five functions (through zantrix.lib or zantrix.dll.a); the library's
 * own build exports them through its .def file, elsewhere by visibility. */
#if defined(ZANTRIX_BUILDING)
#if defined(_WIN32)
#define ZANTRIX_API
#else
#define ZANTRIX_API __attribute__((__visibility__("default")))
#endif
#elif defined(_WIN32)
#define ZANTRIX_API __declspec(dllimport)
#else
#define ZANTRIX_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

ZANTRIX_API int32_t ZANTRIX_CALL NewTable(const double* x, const double* y, const int32_t* n,
                                          const char* name, int32_t namelen);

ZANTRIX_API double ZANTRIX_CALL yTable(const double* x, const int32_t* number);

ZANTRIX_API int32_t ZANTRIX_CALL yTableArray(const double* x, const int32_t* number,
                                             const int32_t* count, double* y);

ZANTRIX_API int32_t ZANTRIX_CALL NewTableColumns(const double* x, const double* y, const int32_t* n,
                                                 const int32_t* columns, const char* name,
                                                 int32_t namelen);

ZANTRIX_API int32_t ZANTRIX_CALL yTableColumns(const double* x, const int32_t* number,
                                               const int32_t* count, const int32_t* columns,
                                               double* y);

/* Pointer types for hosts that load the library at run time. */
typedef int32_t(ZANTRIX_CALL* zantrix_newtable_fn)(const double*, const double*, const int32_t*,
                                                   const char*, int32_t);
typedef double(ZANTRIX_CALL* zantrix_ytable_fn)(const double*, const int32_t*);
typedef int32_t(ZANTRIX_CALL* zantrix_ytablearray_fn)(const double*, const int32_t*, const int32_t*,
                                                      double*);
typedef int32_t(ZANTRIX_CALL* zantrix_newtablecolumns_fn)(const double*, const double*,
                                                          const int32_t*, const int32_t*,
                                                          const char*, int32_t);
typedef int32_t(ZANTRIX_CALL* zantrix_ytablecolumns_fn)(const double*, const int32_t*,
                                                        const int32_t*, const int32_t*, double*);

#ifdef __cplusplus
}
#endif

#endif
