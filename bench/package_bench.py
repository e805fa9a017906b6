#!/usr/bin/python3
"""The Python package against what it stands on, in one process, round by
round.

- One float a call: table(v) against a bare ctypes call of yTable on the
  same table as a host writes it (the prototype declared once, each call
  yTable(byref(c_double(v)), number)), against numpy.interp(v, xs, ys)
  and against the least a ctypes call can cost (undeclared, the
  abscissa's and the table number's cells and their byref() arguments
  made once, each call setting the abscissa's cell); 20,000 floats a
  pass, tables of 1,000 points.
- workers=8 on 10^7 abscissae, table of 10^4 points: table(q, workers=8)
  against the same split done in C, the calling thread and 7 threads kept
  between calls taking chunks of yTableArray (bench/splitcrew.h, loaded
  from the zantrix_splitcrew library and handed the package's own
  yTableArray), each writing into a fresh result (numpy.empty, made inside
  the timing) and into one out= array held across calls; beside them one
  yTableArray call on one thread, which bounds what any split of this
  work can gain here.

Every round draws its abscissae anew, uniformly over the table's range and
1% beyond each end, on tables of irregular spacing (steps drawn from
0.5..1.5) and of uniform spacing (0, 1, 2, ...), and runs the contenders
first, second, third, third, second, first; a ratio is taken within each
round. The first round's results must agree: table(v) and the bare call
bit for bit, numpy.interp within 1e-12 inside the range; the C split, the
package's workers and the one call bit for bit.

Prints a Markdown table (medians over the rounds, the spread of the
ratios); --json writes the rows for bench/goals, which sets each beside
its goal. --smoke: short arrays and one round, the checks only.

usage: /usr/bin/python3 bench/package_bench.py [--rounds 11] [--json FILE]
           [--library build/native/libzantrix.so]
           [--splitcrew build/native/libzantrix_splitcrew.so] [--smoke]
"""

import argparse
import ctypes
import json
import os
import statistics
import sys
import time

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "python"))

import zantrix  # noqa: E402  (the package of this source tree)
from paired import quartiles  # noqa: E402
from zantrixlib import load_splitcrew, ytable_calls  # noqa: E402

THREADS = 8


def table_points(n, spacing, rng):
    steps = rng.uniform(0.5, 1.5, n - 1)
    ys = rng.uniform(-1.0, 1.0, n)
    if spacing == "uniform":
        return np.arange(n, dtype=float), ys
    return np.concatenate(([0.0], np.cumsum(steps))), ys


def draw(xs, count, rng):
    margin = 0.01 * (xs[-1] - xs[0])
    return rng.uniform(xs[0] - margin, xs[-1] + margin, count)


class Row:
    """One row: contenders timed in rounds, first, second, ..., second,
    first; ns an element of each, per round."""

    def __init__(self, what, order, n, spacing, names, per_pass):
        self.what, self.order, self.n, self.spacing = what, order, n, spacing
        self.names = names
        self.per_pass = per_pass  # elements a pass
        self.ns = [[] for _ in names]

    def round(self, runs, data):
        took = [0.0] * len(runs)
        sequence = list(range(len(runs))) + list(reversed(range(len(runs))))
        for k in sequence:
            start = time.perf_counter()
            runs[k](data)
            took[k] += time.perf_counter() - start
        for k, t in enumerate(took):
            self.ns[k].append(t / 2 / self.per_pass * 1e9)

    def ratio(self, a, b):
        return quartiles([p / q for p, q in zip(self.ns[a], self.ns[b])])

    def record(self):
        row = {"what": self.what, "order": self.order, "n": self.n, "spacing": self.spacing,
               "ns": {name: statistics.median(v) for name, v in zip(self.names, self.ns)},
               "ratio": self.ratio(0, 1)}
        if len(self.names) > 2:
            row["beside"] = {}
            for k in range(2, len(self.names)):
                row["beside"][f"{self.names[0]} / {self.names[k]}"] = self.ratio(0, k)
                row["beside"][f"{self.names[k]} / {self.names[1]}"] = self.ratio(k, 1)
        return row


def one_float_rows(library, spacing, rounds, count, rng, bad):
    xs, ys = table_points(1000, spacing, rng)
    table = library.register(f"one float {spacing}", xs, ys)
    ytable, ctypes_call, prepared = ytable_calls(library.path, table.number)

    def package(values):
        for v in values:
            table(v)

    def interp(values):
        for v in values:
            np.interp(v, xs, ys)

    row = Row("table(v), one float a call / bare ctypes yTable", "one float", 1000, spacing,
              ["table(v)", "ctypes yTable", "numpy.interp", "prepared ctypes yTable"], count)
    for r in range(rounds):
        values = draw(xs, count, rng).tolist()
        if r == 0:
            for v in values:
                want = ytable(v)
                got = table(v)
                if np.float64(got).tobytes() != np.float64(want).tobytes():
                    bad.append(f"one float {spacing}, x {v!r}: table(v) {got!r}, yTable {want!r}")
                if xs[0] <= v <= xs[-1] and abs(np.interp(v, xs, ys) - want) > 1e-12 * (
                        1 + abs(want)):
                    bad.append(f"one float {spacing}, x {v!r}: numpy.interp "
                               f"{np.interp(v, xs, ys)!r}, yTable {want!r}")
        row.round([package, ctypes_call, interp, prepared], values)
    return row


def workers_rows(library, crew_lib, ytablearray, spacing, rounds, size, rng, bad):
    xs, ys = table_points(10**4, spacing, rng)
    table = library.register(f"workers {spacing}", xs, ys)
    number = table.number
    number_cell, count_cell = ctypes.c_int32(number), ctypes.c_int32(size)
    one_call = ctypes.CFUNCTYPE(ctypes.c_int32, ctypes.c_void_p, ctypes.c_void_p,
                                ctypes.c_void_p, ctypes.c_void_p)(ytablearray)
    held = np.empty(size)
    held.fill(0.0)
    crew = crew_lib.zantrix_splitcrew_start(THREADS, ytablearray)

    def split_into(q, out):
        crew_lib.zantrix_splitcrew_run(crew, number, q.ctypes.data, out.ctypes.data, size,
                                       THREADS)
        return out

    def one_call_into(q, out):
        one_call(q.ctypes.data, ctypes.byref(number_cell), ctypes.byref(count_cell),
                 out.ctypes.data)
        return out

    rows = []
    try:
        for how in ("fresh result", "out="):
            if how == "fresh result":
                runs = [lambda q: table(q, workers=THREADS),
                        lambda q: split_into(q, np.empty(size)),
                        lambda q: one_call_into(q, np.empty(size))]
            else:
                runs = [lambda q: table(q, workers=THREADS, out=held),
                        lambda q: split_into(q, held),
                        lambda q: one_call_into(q, held)]
            row = Row("workers=8 / the same split in C, kept threads", how, 10**4, spacing,
                      ["workers=8", "C split", "one call"], size)
            for r in range(rounds):
                q = draw(xs, size, rng)
                if r == 0:
                    results = [run(q).copy() for run in runs]
                    for name, got in zip(row.names[1:], results[1:]):
                        if got.tobytes() != results[0].tobytes():
                            bad.append(f"workers {spacing}, {how}: {name} and workers=8 differ")
                row.round(runs, q)
            rows.append(row)
    finally:
        crew_lib.zantrix_splitcrew_stop(crew)
    return rows


def markdown(rows, rounds):
    out = [f"{rounds} rounds, abscissae drawn anew every round over the table's range and 1% "
           "beyond each end; ns an element, medians over the rounds; the ratio first / second "
           "within each round.", "",
           "| row | case | spacing | first | second | beside | ratio, median | quartiles | "
           "min - max |", "|---|---|---|---:|---:|---:|---:|---:|---:|"]
    for row in rows:
        names = list(row["ns"])
        r = row["ratio"]
        beside = (f"{names[2]} {row['ns'][names[2]]:.1f}" if len(names) > 2 else "")
        out.append(f"| {row['what']} | {row['order']} | {row['spacing']} | "
                   f"{row['ns'][names[0]]:.1f} | {row['ns'][names[1]]:.1f} | {beside} | "
                   f"{r['median']:.3f} | {r['q1']:.3f} - {r['q3']:.3f} | "
                   f"{r['min']:.3f} - {r['max']:.3f} |")
    return "\n".join(out)


def main():
    build = os.path.join(HERE, "..", "build", "native")
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--rounds", type=int, default=11)
    ap.add_argument("--json")
    ap.add_argument("--library", default=os.environ.get("ZANTRIX_LIBRARY")
                    or os.path.join(build, "libzantrix.so"))
    ap.add_argument("--splitcrew", default=os.path.join(build, "libzantrix_splitcrew.so"))
    ap.add_argument("--smoke", action="store_true", help="short arrays, one round, checks only")
    args = ap.parse_args()
    rounds = 1 if args.smoke else args.rounds
    floats = 200 if args.smoke else 20_000
    size = 100_003 if args.smoke else 10**7

    library = zantrix.load(args.library)
    # The same handle as the package's: the same registry.
    ytablearray = ctypes.cast(ctypes.CDLL(args.library).yTableArray, ctypes.c_void_p).value
    crew_lib = load_splitcrew(args.splitcrew)

    rng = np.random.default_rng(0x5A4E)
    bad = []
    rows = []
    for spacing in ("irregular", "uniform"):
        rows.append(one_float_rows(library, spacing, rounds, floats, rng, bad))
    for spacing in ("irregular", "uniform"):
        rows += workers_rows(library, crew_lib, ytablearray, spacing, rounds, size, rng, bad)
    for b in bad[:10]:
        print(f"package_bench: {b}", file=sys.stderr)
    print(f"package_bench: table(v) = bare yTable bit for bit, numpy.interp within 1e-12, "
          f"workers=8 = C split = one call bit for bit: {'yes' if not bad else 'NO'}",
          file=sys.stderr)
    if bad:
        return 1
    if args.smoke:
        return 0
    records = [row.record() for row in rows]
    print(markdown(records, rounds))
    if args.json:
        with open(args.json, "w") as f:
            json.dump({"context": {"program": "bench/package_bench.py",
                                   "library": args.library, "numpy": np.__version__,
                                   "python": sys.version.split()[0],
                                   "date": time.strftime("%Y-%m-%dT%H:%M:%S%z"),
                                   "rounds": rounds, "floats_a_pass": floats,
                                   "workers_abscissae": size, "threads": THREADS},
                       "rows": records}, f, indent=1)
    return 0


if __name__ == "__main__":
    sys.exit(main())
