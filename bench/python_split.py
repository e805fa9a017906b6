"""workers=8 against the same split done in C, on 10^7 random abscissae
on a table of 10^4 points, into a fresh result and into one held (out=).

    ZANTRIX_LIBRARY=build/native/libzantrix.so PYTHONPATH=python \
        /usr/bin/python3 bench/python_split.py [--reps 7] \
        [--split build/native/zantrix_split_bench]

Rounds alternate: one run of zantrix_split_bench (one repetition of each
of its ways, on its own fresh abscissae; its "threads kept, chunks
shared" row is the C split), then table(q, workers=8) fresh and into
out= on fresh abscissae, the two in an order that swaps every round.
Medians, spread and the ratio C / Python (1.0: as fast as C) are printed.
"""

import argparse
import os
import re
import statistics
import subprocess
import time

import numpy as np

import zantrix


def c_split(program):
    """The kept-threads split's times (ms), fresh and held, of one run."""
    text = subprocess.run([program, "--reps", "1", "--threads", "8"], check=True,
                          capture_output=True, text=True).stdout
    kept = [float(m) for m in re.findall(r"threads kept, chunks shared\s+([\d.]+)", text)]
    return kept[0], kept[1]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--reps", type=int, default=7)
    parser.add_argument("--split", default="build/native/zantrix_split_bench")
    arguments = parser.parse_args()
    rng = np.random.default_rng(1)
    table = zantrix.register("bench split", np.arange(10**4, dtype=float),
                             rng.uniform(-1, 1, 10**4))
    held = np.empty(10**7)
    held.fill(0)
    times = {"C fresh": [], "C out": [], "py fresh": [], "py out": []}

    def fresh(q):
        return table(q, workers=8)

    def into(q):
        return table(q, workers=8, out=held)

    for rep in range(arguments.reps):
        c_fresh, c_out = c_split(arguments.split)
        times["C fresh"].append(c_fresh)
        times["C out"].append(c_out)
        ways = [("py fresh", fresh), ("py out", into)]
        for name, run in ways if rep % 2 == 0 else ways[::-1]:
            q = rng.uniform(-1, 10**4, 10**7)
            start = time.perf_counter()
            run(q)
            times[name].append((time.perf_counter() - start) * 1e3)

    print(f"zantrix from {os.path.dirname(zantrix.__file__)}, {zantrix.load().path}, "
          f"{os.cpu_count()} CPUs, 10^7 random abscissae, 8 threads, {arguments.reps} rounds")
    for way in ("fresh", "out"):
        c, py = times[f"C {way}"], times[f"py {way}"]
        print(f"{way:6} C {statistics.median(c):6.1f} ms ({min(c):.1f}-{max(c):.1f})  "
              f"Python {statistics.median(py):6.1f} ms ({min(py):.1f}-{max(py):.1f})  "
              f"C/Python {statistics.median(c) / statistics.median(py):.2f}")


if __name__ == "__main__":
    main()
