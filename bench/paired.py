"""Paired timing for the Python benchmarks: two ways of doing one thing,
alternated round by round (which goes first swaps every round), each round
on fresh data from fresh(), so that neither way gains from the other's
caches or from a drift in the machine's load; and the quartiles of a
benchmark's rounds in the layout bench/goals reads."""

import statistics
import time


def rounds(first, second, fresh, reps):
    """Per-round seconds of first(data) and second(data)."""
    a, b = [], []
    for rep in range(reps):
        data = fresh()
        order = ((first, a), (second, b)) if rep % 2 == 0 else ((second, b), (first, a))
        for run, times in order:
            start = time.perf_counter()
            run(data)
            times.append(time.perf_counter() - start)
    return a, b


def paired(first, second, fresh, reps):
    """Median seconds of first(data) and second(data), as rounds() times them."""
    a, b = rounds(first, second, fresh, reps)
    return statistics.median(a), statistics.median(b)


def quartiles(values):
    """min, q1, median, q3, max of values, linearly interpolated, as
    bench/rounds.h gives them and bench/goals reads them."""
    v = sorted(values)

    def q(p):
        at = p * (len(v) - 1)
        lo = int(at)
        hi = min(lo + 1, len(v) - 1)
        return v[lo] + (v[hi] - v[lo]) * (at - lo)

    return {"min": q(0), "q1": q(0.25), "median": q(0.5), "q3": q(0.75), "max": q(1)}
