#!/usr/bin/python3
"""How often numpy.interp and the library give different bits inside a
table's range, and by how many units in the last place.

For each spacing and table size the script makes tables of n points with
ordinates drawn from -1..1 and abscissae of three kinds: the benchmark's
(rising by steps drawn from 0.5..1.5), evenly spaced over 0..1
(numpy.linspace) and the integers 0..n-1. It registers each through
NewTable, draws fresh abscissae uniformly over x(1)..x(n) (inside the range
only: beyond it numpy.interp holds the end values while the library
extrapolates) and evaluates them with yTableArray and with numpy.interp. It
prints the share of abscissae whose results differ in any bit, and the
largest difference in ulps of the interval's larger ordinate (a result near
zero, where an interval crosses it, has ulps far finer than the arithmetic
that made it, so the interval's ordinates are the fair scale). The two compute
different formulas: the library y(i-1) + t * (y(i) - y(i-1)) with
t = (v - x(i-1)) / (x(i) - x(i-1)), numpy slope * (v - x(i-1)) + y(i-1)
with slope = (y(i) - y(i-1)) / (x(i) - x(i-1)); each rounds after every
operation, so they round differently now and then.

usage: /usr/bin/python3 bench/numpy_bits.py [--library build/native/libzantrix.so]
           [--sizes 2,10,100,1000,10000,1000000] [--count 1000000] [--seeds 3]"""

import argparse
import ctypes

import numpy as np

from zantrixlib import DOUBLES, INT, load


def ptr(a):
    return a.ctypes.data_as(DOUBLES)


SPACINGS = {
    "steps of 0.5..1.5": lambda n, rng: np.concatenate(
        ([0.0], np.cumsum(rng.uniform(0.5, 1.5, n - 1)))),
    "linspace(0, 1, n)": lambda n, rng: np.linspace(0.0, 1.0, n),
    "0, 1, ..., n-1": lambda n, rng: np.arange(n, dtype=float),
}


def compare(lib, spacing, n, count, rng):
    x = SPACINGS[spacing](n, rng)
    y = rng.uniform(-1.0, 1.0, n)
    name = b"numpy bits"
    number = ctypes.c_int32(lib.NewTable(ptr(x), ptr(y), ctypes.byref(ctypes.c_int32(n)),
                                         name, len(name)))
    v = rng.uniform(x[0], x[-1], count)
    ours = np.empty_like(v)
    if lib.yTableArray(ptr(v), ctypes.byref(number), ctypes.byref(ctypes.c_int32(count)),
                       ptr(ours)) != count:
        raise SystemExit(f"yTableArray refused the table of {n} points")
    theirs = np.interp(v, x, y)
    differ = ours.view(np.uint64) != theirs.view(np.uint64)
    upper = np.clip(np.searchsorted(x, v, side="right"), 1, n - 1)
    scale = np.spacing(np.maximum(np.abs(y[upper - 1]), np.abs(y[upper])))
    return int(differ.sum()), float((np.abs(ours - theirs) / scale).max())


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--library", default="build/native/libzantrix.so")
    parser.add_argument("--sizes", default="2,10,100,1000,10000,1000000")
    parser.add_argument("--count", type=int, default=1000000, help="abscissae a table")
    parser.add_argument("--seeds", type=int, default=3, help="tables of each size")
    args = parser.parse_args()

    lib = load(args.library)
    print(f"numpy {np.__version__}; {args.count:,} abscissae inside the range of each table,"
          f" {args.seeds} tables of each size (seeds 1..{args.seeds})")
    print("| abscissae | points | results that differ in any bit | largest difference |")
    print("|---|---:|---:|---:|")
    for spacing in SPACINGS:
        for n in (int(s) for s in args.sizes.split(",")):
            differing, worst = 0, 0.0
            for seed in range(1, args.seeds + 1):
                d, w = compare(lib, spacing, n, args.count, np.random.default_rng([seed, n]))
                differing += d
                worst = max(worst, w)
            share = 100.0 * differing / (args.count * args.seeds)
            print(f"| {spacing} | {n:,} | {share:.2f}% | {worst:g} ulp |")


if __name__ == "__main__":
    main()
