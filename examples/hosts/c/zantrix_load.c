/*
 * A C host that loads the Zantrix library at run time (dlopen on POSIX,
 * LoadLibrary on Windows), registers the table 0,1,2 -> 0,10,20 and
 * evaluates it inside, beyond both ends, and under numbers that name no
 * table, one abscissa at a time and then a whole array in one call; then
 * registers a table of two columns and evaluates both in one call.
 *
 *   cc -I include zantrix_load.c -ldl -o zantrix_load
 *   ./zantrix_load ./libzantrix.so        (zantrix_load.exe zantrix.dll)
 */
#include "zantrix.h"

#include <stdio.h>
#include <string.h>

#ifdef _WIN32
#include <windows.h>
#define DEFAULT_LIBRARY "zantrix.dll"
#else
#include <dlfcn.h>
#define DEFAULT_LIBRARY "./libzantrix.so"
#endif

/* Opens the library and finds an export by its plain name. */
#ifdef _WIN32
typedef HMODULE library;
static library open_library(const char* path) {
    return LoadLibraryA(path);
}
static void* find_export(library lib, const char* name) {
    FARPROC proc = GetProcAddress(lib, name);
    void* address;
    memcpy(&address, &proc, sizeof address);
    return address;
}
#else
typedef void* library;
static library open_library(const char* path) {
    return dlopen(path, RTLD_NOW);
}
static void* find_export(library lib, const char* name) {
    return dlsym(lib, name);
}
#endif

/* A table of two columns, registered and evaluated in one call each. */
static int two_columns(library lib, const char* path) {
    void* new_table_columns_address = find_export(lib, "NewTableColumns");
    void* y_table_columns_address = find_export(lib, "yTableColumns");
    if (new_table_columns_address == NULL || y_table_columns_address == NULL) {
        fprintf(stderr, "cannot load NewTableColumns and yTableColumns from %s\n", path);
        return 1;
    }
    zantrix_newtablecolumns_fn new_table_columns;
    zantrix_ytablecolumns_fn y_table_columns;
    memcpy(&new_table_columns, &new_table_columns_address, sizeof new_table_columns);
    memcpy(&y_table_columns, &y_table_columns_address, sizeof y_table_columns);

    /* The ordinates column after column: ordinate i of column j at
     * y[j * 3 + i]. */
    const double x[] = {1.0, 2.0, 4.0};
    const double y[] = {10.0, 20.0, 40.0, 0.0, -1.0, 5.0};
    const int32_t n = 3;
    const int32_t columns = 2;
    const int32_t wide = new_table_columns(x, y, &n, &columns, "wide", 4);
    printf("wide is table %d, 2 columns\n", (int)wide);

    /* Both columns at three abscissae, into an output of the same layout:
     * column j of the results at values[j * 3 .. j * 3 + 2]. */
    const double at[] = {0.0, 1.5, 5.0};
    const int32_t count = 3;
    double values[6];
    const int32_t written = y_table_columns(at, &wide, &count, &columns, values);
    printf("yTableColumns(0, 1.5, 5) returns %d:\n", (int)written);
    for (int j = 0; j < columns; ++j) {
        printf("  column %d:", j + 1);
        for (int k = 0; k < count; ++k)
            printf("%9.3f", values[j * count + k]);
        printf("\n");
    }
    return 0;
}

int main(int argc, char** argv) {
    const char* path = argc > 1 ? argv[1] : DEFAULT_LIBRARY;
    library lib = open_library(path);
    void* new_table_address = lib != NULL ? find_export(lib, "NewTable") : NULL;
    void* y_table_address = lib != NULL ? find_export(lib, "yTable") : NULL;
    void* y_table_array_address = lib != NULL ? find_export(lib, "yTableArray") : NULL;
    if (new_table_address == NULL || y_table_address == NULL || y_table_array_address == NULL) {
        fprintf(stderr, "cannot load NewTable, yTable and yTableArray from %s\n", path);
        return 1;
    }
    /* The addresses are copied rather than cast: ISO C has no conversion
     * from object to function pointers. */
    zantrix_newtable_fn new_table;
    zantrix_ytable_fn y_table;
    zantrix_ytablearray_fn y_table_array;
    memcpy(&new_table, &new_table_address, sizeof new_table);
    memcpy(&y_table, &y_table_address, sizeof y_table);
    memcpy(&y_table_array, &y_table_array_address, sizeof y_table_array);

    /* Every argument by reference except the name's length. */
    const double x[] = {0.0, 1.0, 2.0};
    const double y[] = {0.0, 10.0, 20.0};
    const int32_t n = 3;
    const char name[] = "ramp";
    const int32_t ramp = new_table(x, y, &n, name, (int32_t)strlen(name));
    printf("ramp is table %d\n", (int)ramp);

    const double at[] = {0.5, 3.0, -1.0};
    const char* label[] = {"yTable(0.5) = ", "yTable(3)   = ", "yTable(-1)  = "};
    for (int k = 0; k < 3; ++k)
        printf("%s%8.3f\n", label[k], y_table(&at[k], &ramp));

    const int32_t unknown = 99;
    printf("table 99    = %8.3f\n", y_table(&at[0], &unknown));
    printf("no table    = %8.3f\n", y_table(&at[0], NULL));

    /* The whole array in one call: values[k] = yTable(&at[k], &ramp). The
     * count goes by reference too; the result is the count written. */
    const int32_t count = 3;
    double values[3];
    int32_t written = y_table_array(at, &ramp, &count, values);
    printf("yTableArray(0.5, 3, -1) returns %d:", (int)written);
    for (int k = 0; k < count; ++k)
        printf("%9.3f", values[k]);
    printf("\n");
    /* A number that names no table: zeros over the previous results. */
    written = y_table_array(at, &unknown, &count, values);
    printf("yTableArray on table 99 returns %d:", (int)written);
    for (int k = 0; k < count; ++k)
        printf("%9.3f", values[k]);
    printf("\n");

    return two_columns(lib, path);
}
