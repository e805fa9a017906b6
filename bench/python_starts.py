"""When each thread of a workers=8 call takes its first chunk: what the
package's helpers cost at the start of a call, against the same split done
in C (bench/splitcrew.h), whose kept threads wake together.

    /usr/bin/python3 bench/python_starts.py [--rounds 15] [--smoke]
        [--library build/native/libzantrix.so]
        [--splitcrew build/native/libzantrix_splitcrew.so]

Each round draws 10^7 abscissae anew over a table of 10^4 points and
evaluates them into one out= array, the package with workers=8, then the
C split. The package's chunks are timed from inside (the Job's evaluate
wrapped): for each thread the moment its first chunk began, counted from
the start of the call. A helper is woken by the caller, then has to take
the interpreter lock to run the few lines that take a chunk; the lock
passes from thread to thread one at a time, each wake of a sleeping
thread in turn, where the C split's threads all wake at once.

Prints the medians over the rounds: the call's time, the C split's, and
the start of each thread's first chunk, earliest first; and the mean
start over the 8 threads, the share of the call each thread spends
waiting for its first chunk on average.
"""

import argparse
import ctypes
import os
import statistics
import sys
import threading
import time

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "python"))

import zantrix  # noqa: E402  (the package of this source tree)
from zantrix import _crew  # noqa: E402
from zantrixlib import load_splitcrew  # noqa: E402

THREADS = 8


def main():
    build = os.path.join(HERE, "..", "build", "native")
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--rounds", type=int, default=15)
    ap.add_argument("--library", default=os.path.join(build, "libzantrix.so"))
    ap.add_argument("--splitcrew", default=os.path.join(build, "libzantrix_splitcrew.so"))
    ap.add_argument("--smoke", action="store_true", help="short arrays, two rounds")
    args = ap.parse_args()
    rounds = 2 if args.smoke else args.rounds
    size = 200_003 if args.smoke else 10**7

    library = zantrix.load(args.library)
    ytablearray = ctypes.cast(ctypes.CDLL(args.library).yTableArray, ctypes.c_void_p).value
    split = load_splitcrew(args.splitcrew)

    rng = np.random.default_rng(0x57A7)
    xs = np.concatenate(([0.0], np.cumsum(rng.uniform(0.5, 1.5, 10**4 - 1))))
    table = library.register("starts", xs, rng.uniform(-1.0, 1.0, 10**4))
    held = np.zeros(size)
    crew = split.zantrix_splitcrew_start(THREADS, ytablearray)

    # Each chunk's thread and start, from the Job's evaluate.
    began = []
    plain_init = _crew.Job.__init__

    def traced_init(job, evaluate, size, step):
        def timed(start, count):
            began.append((threading.get_ident(), time.perf_counter()))
            return evaluate(start, count)
        plain_init(job, timed, size, step)

    calls, splits, starts = [], [], []
    try:
        _crew.Job.__init__ = traced_init
        for _ in range(rounds):
            q = rng.uniform(xs[0], xs[-1], size)
            began.clear()
            t0 = time.perf_counter()
            table(q, workers=THREADS, out=held)
            calls.append(time.perf_counter() - t0)
            first = {}
            for thread, at in began:
                first.setdefault(thread, at - t0)
            starts.append(sorted(first.values()))
            t0 = time.perf_counter()
            split.zantrix_splitcrew_run(crew, table.number, q.ctypes.data, held.ctypes.data,
                                        size, THREADS)
            splits.append(time.perf_counter() - t0)
    finally:
        _crew.Job.__init__ = plain_init
        split.zantrix_splitcrew_stop(crew)

    ms = 1e3
    print(f"{rounds} rounds, {size} abscissae a call, workers={THREADS}, into out=; "
          "medians over the rounds, ms")
    print(f"package call {statistics.median(calls) * ms:.2f}, "
          f"C split {statistics.median(splits) * ms:.2f}")
    width = min(len(s) for s in starts)
    kth = [statistics.median(s[k] for s in starts) * ms for k in range(width)]
    print("first chunk began, thread by thread: " + ", ".join(f"{v:.2f}" for v in kth))
    mean = statistics.median(statistics.fmean(s) for s in starts)
    print(f"mean start over the threads {mean * ms:.2f}, "
          f"{mean / statistics.median(calls):.2f} of the call")


if __name__ == "__main__":
    main()
