"""The zantrix Python package against numpy.interp, for its README.

    ZANTRIX_LIBRARY=build/native/libzantrix.so PYTHONPATH=python \
        /usr/bin/python3 bench/python_package.py [--reps 7]

Every row is a pair timed in alternation (first, second, second, first,
...) on fresh abscissae each repetition, and reports both medians and
their ratio:

- 10^6 random and 10^6 ascending abscissae on tables of 100, 10^4 and 10^6
  points: table(q) against numpy.interp(q, xs, ys);
- 10^7 random abscissae on a table of 10^4 points: workers=8 against one
  thread, each with a fresh result array, then both into one out= array;
- 5 * 10^7 abscissae, ascending on a table of 100 points (the cheapest
  elements, where the calls' own cost shows most) and random on one of
  10^6 points: table(q, out=r) on one thread, which goes through the array
  in chunks of about 10 ms so that Ctrl-C lands, against the whole array
  in one yTableArray call;
- one float a call: table(v) against numpy.interp(v, xs, ys).
"""

import argparse
import os

import numpy as np

import zantrix
from paired import paired


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--reps", type=int, default=7)
    reps = parser.parse_args().reps
    rng = np.random.default_rng(1)
    print(f"zantrix {zantrix.__version__}, {zantrix.load().path}, numpy {np.__version__}, "
          f"{os.cpu_count()} CPUs, median of {reps}")
    print(f"{'case':44} {'zantrix':>12} {'other':>12} {'ratio':>7}")

    def row(what, unit, scale, times):
        ours, theirs = times
        print(f"{what:44} {ours * scale:9.1f} {unit} {theirs * scale:9.1f} {unit} "
              f"{ours / theirs:7.3f}")

    for points in (100, 10**4, 10**6):
        xs = np.cumsum(rng.uniform(0.5, 1.5, points))
        ys = rng.uniform(-1, 1, points)
        table = zantrix.register(f"bench {points}", xs, ys)
        for order in ("random", "ascending"):
            def fresh(order=order, xs=xs):
                q = rng.uniform(xs[0], xs[-1], 10**6)
                return np.sort(q) if order == "ascending" else q
            row(f"10^6 {order}, table of {points} vs interp", "ns", 1e9 / 10**6,
                paired(table, lambda q, xs=xs, ys=ys: np.interp(q, xs, ys), fresh, reps))

    table = zantrix.register("bench threads", np.arange(10**4, dtype=float),
                             rng.uniform(-1, 1, 10**4))
    eight, one = paired(lambda q: table(q, workers=8), table,
                        lambda: rng.uniform(0, 10**4, 10**7), reps)
    print(f"{'10^7 random, workers=8 vs one thread':44} {eight * 1e3:9.1f} ms "
          f"{one * 1e3:9.1f} ms {eight / one:7.3f}  ({one / eight:.2f}x faster)")
    held = np.empty(10**7)
    held.fill(0)
    eight, one = paired(lambda q: table(q, workers=8, out=held), lambda q: table(q, out=held),
                        lambda: rng.uniform(0, 10**4, 10**7), reps)
    print(f"{'  the same into one out= array':44} {eight * 1e3:9.1f} ms "
          f"{one * 1e3:9.1f} ms {eight / one:7.3f}  ({one / eight:.2f}x faster)")

    size = 5 * 10**7
    held = np.empty(size)
    held.fill(0)
    for order, points in (("ascending", 100), ("random", 10**6)):
        xs = np.cumsum(rng.uniform(0.5, 1.5, points))
        table = zantrix.register(f"bench {points}", xs, rng.uniform(-1, 1, points))

        def fresh(order=order, xs=xs):
            q = rng.uniform(xs[0], xs[-1], size)
            if order == "ascending":
                q.sort()
            return q

        def whole(q, table=table):
            table.library._part(table.number, q.ctypes.data, held.ctypes.data, 0, q.size)

        row(f"5*10^7 {order}, {points} points: chunks vs one call", "ms", 1e3,
            paired(lambda q, table=table: table(q, out=held), whole, fresh, reps))
    del held

    xs, ys = np.arange(100, dtype=float), rng.uniform(-1, 1, 100)
    table = zantrix.register("bench one", xs, ys)
    calls = 20_000

    def ours(values):
        for v in values:
            table(v)

    def theirs(values):
        for v in values:
            np.interp(v, xs, ys)

    row("one float a call vs interp on one float", "ns", 1e9 / calls,
        paired(ours, theirs, lambda: rng.uniform(0, 99, calls).tolist(), reps))


if __name__ == "__main__":
    main()
