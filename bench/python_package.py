"""Per-element cost of the zantrix Python package, for its README.

    ZANTRIX_LIBRARY=build/native/libzantrix.so PYTHONPATH=python \
        /usr/bin/python3 bench/python_package.py [--reps 5]

Times, on a table of 100 points: one float a call; a list and a numpy
array of 100,000 abscissae a call; and, for scale, numpy.interp on the same
array. Prints the median of the repetitions in ns per element.
"""

import argparse
import statistics
import time

import numpy as np

import zantrix


def per_element(run, elements, reps):
    times = []
    for _ in range(reps):
        start = time.perf_counter_ns()
        run()
        times.append((time.perf_counter_ns() - start) / elements)
    return statistics.median(times)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--reps", type=int, default=5)
    reps = parser.parse_args().reps
    rng = np.random.default_rng(1)
    xs = np.cumsum(rng.uniform(0.5, 1.5, 100))
    ys = rng.uniform(-1, 1, 100)
    table = zantrix.register("bench", xs, ys)
    array = rng.uniform(xs[0], xs[-1], 100_000)
    listed = array.tolist()
    scalars = listed[:20_000]

    def one_at_a_time():
        for v in scalars:
            table(v)

    rows = [
        ("float, one a call", per_element(one_at_a_time, len(scalars), reps)),
        ("list of 100,000", per_element(lambda: table(listed), len(listed), reps)),
        ("numpy array of 100,000", per_element(lambda: table(array), array.size, reps)),
        ("numpy.interp, same array", per_element(lambda: np.interp(array, xs, ys), array.size,
                                                 reps)),
    ]
    print(f"zantrix {zantrix.__version__}, {zantrix.load().path}, median of {reps}")
    for what, ns in rows:
        print(f"{what:28} {ns:8.1f} ns per element")


if __name__ == "__main__":
    main()
