#!/usr/bin/python3
"""numpy.interp against yTableArray, in the same process, like for like.

For each table size and order (random, ascending) the script makes a table
of the benchmark's kind (n points, rising by steps drawn from 0.5..1.5,
ordinates in -1..1), registers it through NewTable, draws 2^20 fresh
abscissae over its range and times, in alternation (numpy, yTableArray,
yTableArray, numpy, round after round): numpy.interp(v, x, y), and
yTableArray through ctypes, one call over the whole array into a new array
(numpy.interp returns a new array too). Before timing it checks that
yTableArray gives yTable's results bit for bit and numpy.interp's to a
rounding. Writes Google Benchmark's JSON layout (name
pair/numpy-array/ORDER/N, the medians over the rounds of first_ns,
second_ns and ratio, first over second), which bench/report reads with the
rest.

usage: /usr/bin/python3 bench/numpy_interp.py OUT.json [--reps 5]
           [--sizes 2,3,...] [--library build/native/libzantrix.so]
       /usr/bin/python3 bench/numpy_interp.py --smoke   (checks only)"""

import argparse
import ctypes
import json
import os
import statistics
import sys
import time

import numpy as np

from zantrixlib import DOUBLES, INT, load

SIZES = "2,3,8,16,100,1000,10000,100000,1000000,10000000"


def table(n, rng):
    x = np.concatenate(([0.0], np.cumsum(rng.uniform(0.5, 1.5, n - 1))))
    return x, rng.uniform(-1.0, 1.0, n)


def ptr(a):
    return a.ctypes.data_as(DOUBLES)


class case:
    """One table registered in the library and one array of abscissae."""

    def __init__(self, lib, n, order, count, rng):
        self.lib = lib
        self.x, self.y = table(n, rng)
        name = f"numpy{n}".encode()
        self.number = ctypes.c_int32(
            lib.NewTable(ptr(self.x), ptr(self.y), ctypes.byref(ctypes.c_int32(n)), name, len(name)))
        self.v = rng.uniform(self.x[0], self.x[-1], count)
        if order == "ascending":
            self.v.sort()
        self.count = ctypes.c_int32(count)

    def numpy(self):
        return np.interp(self.v, self.x, self.y)

    def array(self):
        out = np.empty_like(self.v)
        self.lib.yTableArray(ptr(self.v), ctypes.byref(self.number), ctypes.byref(self.count),
                             ptr(out))
        return out

    def disagreements(self):
        """What differs: yTableArray from yTable (bits, every 97th
        abscissa and the first 1,000), numpy from yTableArray (1e-12)."""
        got = self.array()
        wrong = []
        picks = sorted(set(range(min(1000, len(self.v)))) | set(range(0, len(self.v), 97)))
        for k in picks:
            want = self.lib.yTable(ctypes.byref(ctypes.c_double(self.v[k])),
                                   ctypes.byref(self.number))
            if np.float64(want).tobytes() != got[k].tobytes():
                wrong.append(f"x {self.v[k]!r}: yTableArray {got[k]!r}, yTable {want!r}")
        far = np.abs(self.numpy() - got) > 1e-12 * (1 + np.abs(got))
        for k in np.flatnonzero(far)[:5]:
            wrong.append(f"x {self.v[k]!r}: numpy.interp {self.numpy()[k]!r}, "
                         f"yTableArray {got[k]!r}")
        return wrong


def timed(run):
    start = time.perf_counter_ns()
    run()
    return time.perf_counter_ns() - start


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("out", nargs="?")
    ap.add_argument("--reps", type=int, default=5)
    ap.add_argument("--sizes", default=SIZES)
    ap.add_argument("--library", default=os.environ.get("ZANTRIX_LIBRARY")
                    or os.path.join(os.path.dirname(__file__), "..", "build", "native",
                                    "libzantrix.so"))
    ap.add_argument("--smoke", action="store_true",
                    help="short arrays, tables up to 10^5 points, checks only")
    args = ap.parse_args()
    if not args.smoke and not args.out:
        ap.error("OUT.json is needed unless --smoke")

    lib = load(args.library)
    rng = np.random.default_rng(0x5A4E5452)
    count = 1 << 12 if args.smoke else 1 << 20
    runs = []
    bad = 0
    for n in (int(s) for s in args.sizes.split(",")):
        if args.smoke and n > 100000:
            continue
        for order in ("random", "ascending"):
            c = case(lib, n, order, count, rng)
            wrong = c.disagreements()
            for w in wrong[:5]:
                print(f"numpy_interp: n {n}, {order}: {w}", file=sys.stderr)
            bad += len(wrong)
            if args.smoke:
                continue
            first, second, ratios = [], [], []
            for _ in range(args.reps):
                a = timed(c.numpy)
                b = timed(c.array) + timed(c.array)
                a += timed(c.numpy)
                first.append(a / (2 * count))
                second.append(b / (2 * count))
                ratios.append(a / b)
            name = f"pair/numpy-array/{order}/{n}"
            runs.append({"name": name, "run_name": name, "run_type": "aggregate",
                         "aggregate_name": "median", "repetitions": args.reps,
                         "first_ns": statistics.median(first),
                         "second_ns": statistics.median(second),
                         "ratio": statistics.median(ratios)})
            print(f"{name}: numpy {runs[-1]['first_ns']:.2f} ns, yTableArray "
                  f"{runs[-1]['second_ns']:.2f} ns, ratio {runs[-1]['ratio']:.2f}",
                  file=sys.stderr)
    print(f"numpy_interp: yTableArray = yTable bit for bit, numpy.interp within 1e-12: "
          f"{'yes' if bad == 0 else 'NO'}", file=sys.stderr)
    if args.out:
        with open(args.out, "w") as f:
            json.dump({"context": {"numpy": np.__version__,
                                   "abscissae_per_array": count},
                       "benchmarks": runs}, f, indent=1)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
