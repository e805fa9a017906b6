"""The Python package's helper threads (workers=N) against a
concurrent.futures.ThreadPoolExecutor driving the same chunk-sharing Job.

    ZANTRIX_LIBRARY=build/native/libzantrix.so PYTHONPATH=python \
        /usr/bin/python3 bench/python_crew.py [--reps 41] [--smoke]

Each row is a pair timed in alternation (crew, pool, pool, crew, ...),
with fresh data drawn anew for every repetition, and gives both medians,
their ratio (crew / pool) and the pool's faster half (the lower quartile
and the median of the per-round differences, crew minus pool):

- no-op chunks, 8 threads: Job(evaluate that returns at once, 128 chunks)
  run by the caller and 7 helpers, many calls a round: the cost of
  handing a call's chunks out and waiting for them;
- 10^5, 10^6 and 10^7 random abscissae on a table of 10^4 points, workers=8,
  each into a fresh result array and into one out= array: the package's
  own calls, with crew and pool swapped in as _crew.crew.

The pool is kept between calls, as the crew is, so neither starts a
thread in the timed calls.
"""

import argparse
import concurrent.futures
import os
import statistics
import sys

import numpy as np

import zantrix
from paired import rounds as paired
from zantrix import _crew


class Pool:
    """_crew.Crew's run() on a ThreadPoolExecutor: the same Job, its helpers'
    part submitted to the pool's threads."""

    def __init__(self, threads):
        self.executor = concurrent.futures.ThreadPoolExecutor(threads, "zantrix pool")

    def run(self, job, helpers):
        return job.run(self._summon, helpers)

    def _summon(self, job, helpers):
        for _ in range(helpers):
            self.executor.submit(job.work)


def row(what, unit, scale, times):
    crew, pool = times
    differences = sorted(c - p for c, p in zip(crew, pool))
    quartile = differences[len(differences) // 4]
    print(f"{what:40} {statistics.median(crew) * scale:9.1f} {unit} "
          f"{statistics.median(pool) * scale:9.1f} {unit} "
          f"{statistics.median(crew) / statistics.median(pool):6.3f} "
          f"{quartile * scale:+8.1f} {statistics.median(differences) * scale:+8.1f} {unit}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--reps", type=int, default=41)
    parser.add_argument("--smoke", action="store_true", help="a few small rounds, no figures")
    arguments = parser.parse_args()
    reps = 3 if arguments.smoke else arguments.reps
    rng = np.random.default_rng(1)
    crew, pool = _crew.crew, Pool(max(32, 2 * (os.cpu_count() or 1)))
    print(f"zantrix {zantrix.__version__}, Python {sys.version.split()[0]}, "
          f"{len(os.sched_getaffinity(0)) if hasattr(os, 'sched_getaffinity') else os.cpu_count()}"
          f" CPUs, {reps} rounds; the last two columns: crew - pool, lower quartile and median")
    print(f"{'case':40} {'crew':>12} {'pool':>12} {'ratio':>6}")

    calls = 20 if arguments.smoke else 200

    def noop(start, count):
        return count

    def chunks(runner):
        def run(size):
            for _ in range(calls):
                assert runner.run(_crew.Job(noop, size, 1), 7) == size
        return run

    # Both start their threads before the rounds; the size varies a little
    # between rounds, so each round's jobs are new.
    chunks(crew)(128)
    chunks(pool)(128)
    row("no-op chunks, 8 threads, a call", "us", 1e6 / calls,
        paired(chunks(crew), chunks(pool), lambda: 128 + int(rng.integers(0, 8)), reps))

    table = zantrix.register("bench crew", np.arange(10**4, dtype=float),
                             rng.uniform(-1, 1, 10**4))
    sizes = (10**4, 10**5) if arguments.smoke else (10**5, 10**6, 10**7)
    for size in sizes:
        want = None
        held = np.zeros(size)
        for into in (None, held):
            def through(runner, into=into):
                def run(q):
                    _crew.crew = runner
                    try:
                        return table(q, workers=8, out=into)
                    finally:
                        _crew.crew = crew
                return run

            def fresh():
                return rng.uniform(0, 10**4, size)

            row(f"10^{len(str(size)) - 1} random, workers=8, "
                f"{'fresh result' if into is None else 'into out='}", "ms", 1e3,
                paired(through(crew), through(pool), fresh, reps))
            q = fresh()
            want = table(q)
            assert np.array_equal(through(pool)(q), want)
            assert np.array_equal(through(crew)(q), want)


if __name__ == "__main__":
    main()
