"""A table of 8 columns against 8 tables of one column, through the Python
package.

    ZANTRIX_LIBRARY=build/native/libzantrix.so PYTHONPATH=python \
        /usr/bin/python3 bench/python_columns.py [--reps 9]

The same 8 columns of ordinates over the same abscissae, registered once as
one table of 8 columns and once as 8 tables of one column. Every row is a
pair timed in alternation (first, second, second, first, ...) on 2^20 fresh
random abscissae each repetition, and reports both medians and their ratio:

- tables of 10^4 and 10^6 points: table(q), every column into a fresh
  array of shape (2^20, 8), against the 8 one-column tables called one
  after the other (8 fresh arrays of 2^20);
- the same, each into arrays held between repetitions (out=), which
  leaves out the first touch of fresh memory;
- table(q) against one yTableColumns call on the whole array straight into
  a held column-major array, the library's own cost with nothing of the
  package around it: what the package's blocks and their copy into rows
  of 8 cost;
- table(q, workers=8) against table(q), on the table of 10^4 points.
"""

import argparse
import ctypes
import os

import numpy as np

import zantrix
from paired import paired

COLUMNS = 8
SIZE = 1 << 20


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--reps", type=int, default=9)
    reps = parser.parse_args().reps
    rng = np.random.default_rng(1)
    library = zantrix.load()
    print(f"zantrix {zantrix.__version__}, {library.path}, numpy {np.__version__}, "
          f"{os.cpu_count()} CPUs, {COLUMNS} columns, {SIZE} abscissae, median of {reps}")
    print(f"{'case':52} {'first':>10} {'second':>10} {'ratio':>7}")

    def row(what, times):
        first, second = times
        print(f"{what:52} {first * 1e3:7.1f} ms {second * 1e3:7.1f} ms {first / second:7.3f}")

    for points in (10**4, 10**6):
        xs = np.cumsum(rng.uniform(0.5, 1.5, points))
        ys = rng.uniform(-1, 1, (points, COLUMNS))
        table = zantrix.register("bench columns", xs, ys)
        # One name, registered again for each column, would leave one
        # table: eight names, the same eight for both sizes.
        ones = [zantrix.register(f"bench column {j}", xs, ys[:, j]) for j in range(COLUMNS)]

        def fresh(xs=xs):
            return rng.uniform(xs[0], xs[-1], SIZE)

        def separately(q, ones=ones):
            return [one(q) for one in ones]

        row(f"table of {points}: 8 columns vs 8 tables", paired(table, separately, fresh, reps))

        rows = np.zeros((SIZE, COLUMNS))
        held = [np.zeros(SIZE) for _ in range(COLUMNS)]

        def into_rows(q, table=table):
            table(q, out=rows)

        def into_held(q, ones=ones):
            for one, out in zip(ones, held):
                one(q, out=out)

        row("  the same into held out= arrays", paired(into_rows, into_held, fresh, reps))

        by_column = np.zeros((COLUMNS, SIZE))
        export = library._exports.ytablecolumns
        cells = [ctypes.c_int32(v) for v in (table.number, SIZE, COLUMNS)]
        addresses = [ctypes.addressof(cell) for cell in cells]

        def one_call(q):
            assert export(q.ctypes.data, *addresses, by_column.ctypes.data) == SIZE

        row("  into held rows vs one yTableColumns call", paired(into_rows, one_call, fresh, reps))

        if points == 10**4:
            row("  workers=8 vs one thread",
                paired(lambda q, table=table: table(q, workers=8), table, fresh, reps))


if __name__ == "__main__":
    main()
