"""One thread's way through a long array: one foreign call per chunk.

Python runs a signal handler (Ctrl-C's KeyboardInterrupt) only between
bytecodes, so while one foreign call runs, an interrupt waits for it: on
10^8 abscissae that is seconds. Cut into chunks, the array's evaluation
returns to Python after each, where the interrupt lands.

A chunk is sized by time, not by elements: an element costs from under a
nanosecond (ascending abscissae on a small table) to a hundred (random
ones on a table larger than the caches). The first chunk is small; each
next one is sized from the rate the last one ran at, to take about
TARGET seconds, so an interrupt lands within about that long whatever
the table, and a call into the library (about a microsecond) stays well
under a thousandth of the chunk's time.
"""

from __future__ import annotations

import time
from typing import Callable

Evaluate = Callable[[int, int], int]  # (first element, element count) -> rows

TARGET = 0.01  # seconds a chunk should take
FIRST = 1 << 14  # elements of the first chunk
LEAST = 1 << 12
MOST = 1 << 23  # also keeps every chunk within the library's 32-bit count


def run(evaluate: Evaluate, size: int) -> int:
    """evaluate(start, count) on consecutive chunks covering 0..size;
    the summed answers. Stops at the first chunk whose answer is not its
    count (the library's 0: the number denotes no table)."""
    got, start, step = 0, 0, FIRST
    clock = time.perf_counter
    while start < size:
        length = min(step, size - start)
        began = clock()
        answer = evaluate(start, length)
        spent = clock() - began
        got += answer
        start += length
        if answer != length:
            break
        # The next chunk at the rate this one ran at; a chunk held up (the
        # thread descheduled) only makes the next one smaller for a while.
        # Whole multiples of LEAST keep every chunk's start as aligned as
        # the array's, which the library's block loops are quicker on.
        step = int(length * TARGET / spent) if spent > 0 else MOST
        step = min(max(step - step % LEAST, LEAST), MOST)
    return got
