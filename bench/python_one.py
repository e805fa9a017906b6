"""One float a call: table(v) against the bare ctypes calls of yTable on
the same table and against numpy.interp on one float.

    ZANTRIX_LIBRARY=build/native/libzantrix.so PYTHONPATH=python \
        /usr/bin/python3 bench/python_one.py [--reps 15] [--calls 20000]

Each repetition draws fresh abscissae (slightly beyond both ends of the
table included) and runs every contender on them, in an order rotated
from one repetition to the next; the medians, the spread (lowest and
highest) and each one's ratio to the bare calls are printed. The bare
calls:
- "ctypes, fresh arguments": yTable declared (double; two pointers) and
  called as a host would write it, yTable(byref(c_double(v)), number);
- "ctypes, prepared cells": the least ctypes allows, v stored into a
  c_double made once and yTable called, undeclared, with byref() objects
  made once: the floor of any call through ctypes.
"empty method" is a Python method call that does nothing with v, the
floor of any call through a Python-level table object. "C function" is
math.fabs(v): what a call into a compiled function of one float costs
before its own work, the most a compiled extension calling yTable could
save against the package (the library's own yTable adds a few ns on this
table: zantrix_bench's pair/ytable rows at 100 points).
"""

import argparse
import math
import os
import statistics
import time

import numpy as np

import zantrix
from zantrixlib import ytable_calls


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--reps", type=int, default=15)
    parser.add_argument("--calls", type=int, default=20_000)
    arguments = parser.parse_args()
    reps, calls = arguments.reps, arguments.calls
    library = zantrix.load()
    rng = np.random.default_rng(1)
    xs, ys = np.arange(100, dtype=float), rng.uniform(-1, 1, 100)
    table = zantrix.register("bench one float", xs, ys)

    _, fresh_arguments, prepared = ytable_calls(library.path, table.number)

    def ours(values):
        for v in values:
            table(v)

    def interp(values):
        for v in values:
            np.interp(v, xs, ys)

    class Empty:
        def __call__(self, x, *, workers=1, out=None, column=None):
            return x

    empty = Empty()

    def nothing(values):
        for v in values:
            empty(v)

    def compiled(values):
        fabs = math.fabs
        for v in values:
            fabs(v)

    contenders = [("table(v)", ours), ("ctypes, fresh arguments", fresh_arguments),
                  ("ctypes, prepared cells", prepared), ("numpy.interp", interp),
                  ("empty method", nothing), ("C function", compiled)]
    times = {name: [] for name, _ in contenders}
    for rep in range(reps):
        values = rng.uniform(-5, 104, calls).tolist()
        turn = rep % len(contenders)
        for name, run in contenders[turn:] + contenders[:turn]:
            start = time.perf_counter()
            run(values)
            times[name].append((time.perf_counter() - start) / calls * 1e9)

    print(f"zantrix {zantrix.__version__} from {os.path.dirname(zantrix.__file__)}, "
          f"{library.path}, numpy {np.__version__}, {os.cpu_count()} CPUs, "
          f"{calls} calls a round, {reps} rounds")
    fresh = statistics.median(times["ctypes, fresh arguments"])
    floor = statistics.median(times["ctypes, prepared cells"])
    print(f"{'one float a call':26} {'median':>8} {'spread':>17} {'/fresh':>7} {'/prepared':>9}")
    for name, _ in contenders:
        got = times[name]
        middle = statistics.median(got)
        print(f"{name:26} {middle:5.0f} ns {min(got):7.0f}-{max(got):5.0f} ns "
              f"{middle / fresh:7.2f} {middle / floor:9.2f}")


if __name__ == "__main__":
    main()
