/* A shared library that exports NewTable and yTable alone, as the first
 * versions of the library did: each registration takes the next number,
 * and every table's value is twice the abscissa. zantrix-eval must answer
 * through yTable with it, and refuse tables of several columns. */
#include <stdint.h>

int32_t NewTable(const double* x, const double* y, const int32_t* n, const char* name,
                 int32_t namelen);
double yTable(const double* x, const int32_t* number);

static int32_t registered;

int32_t NewTable(const double* x, const double* y, const int32_t* n, const char* name,
                 int32_t namelen) {
    (void)x;
    (void)y;
    (void)n;
    (void)name;
    (void)namelen;
    return registered < 30 ? ++registered : 0;
}

double yTable(const double* x, const int32_t* number) {
    return number != 0 && *number >= 1 && *number <= registered ? 2 * *x : 0.0;
}
