#!/usr/bin/python3
"""numpy.interp as a contender: the same kind of table as zantrix_bench's
(n points, rising by steps drawn from 0.5..1.5) and abscissae drawn
uniformly over its range, random or ascending, 2^20 of them a call. Writes
Google Benchmark's JSON layout (name vector/numpy/ORDER/N, items_per_second,
one entry per repetition) so that bench/report reads it with the rest.

usage: /usr/bin/python3 bench/numpy_interp.py OUT.json [--reps 5] [--sizes 8,30,...]"""

import argparse
import json
import time

import numpy as np


def table(n, rng):
    x = np.concatenate(([0.0], np.cumsum(rng.uniform(0.5, 1.5, n - 1))))
    return x, rng.uniform(-1.0, 1.0, n)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("out")
    ap.add_argument("--reps", type=int, default=5)
    ap.add_argument("--sizes", default="8,12,16,30,100,1000,10000,100000")
    args = ap.parse_args()

    rng = np.random.default_rng(0x5A4E5452)
    count = 1 << 20
    runs = []
    for n in (int(s) for s in args.sizes.split(",")):
        x, y = table(n, rng)
        for order in ("random", "ascending"):
            v = rng.uniform(x[0], x[-1], count)
            if order == "ascending":
                v.sort()
            np.interp(v, x, y)  # warm up
            for _ in range(args.reps):
                calls = 0
                start = time.perf_counter()
                while True:
                    np.interp(v, x, y)
                    calls += 1
                    elapsed = time.perf_counter() - start
                    if elapsed >= 0.1:
                        break
                runs.append({"name": f"vector/numpy/{order}/{n}",
                             "run_name": f"vector/numpy/{order}/{n}",
                             "run_type": "iteration",
                             "items_per_second": calls * count / elapsed})
    with open(args.out, "w") as f:
        json.dump({"context": {"numpy": np.__version__}, "benchmarks": runs}, f, indent=1)


if __name__ == "__main__":
    main()
