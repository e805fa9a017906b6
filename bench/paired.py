"""Paired timing for the Python benchmarks: two ways of doing one thing,
alternated round by round (which goes first swaps every round), each round
on fresh data from fresh(), so that neither way gains from the other's
caches or from a drift in the machine's load."""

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
