"""Helper threads that share one large array's evaluation in chunks.

A call with workers=N hands its array to a Job: the array cut into chunks
that the calling thread and up to N - 1 helpers take one at a time until
none is left. Threads that start late, or run slower, simply take fewer
chunks, so the call ends about when the last chunk does, not when the
slowest of N fixed shares does.

The helpers are kept between calls, each asleep on its own inbox. Starting
a thread costs far more than waking one (the new thread's stack, the
handshake with its starter), and the cost would come with every call.
A helper takes the interpreter lock only to pick up a chunk and to count it
done; the chunk itself is one foreign call, during which ctypes lets go of
that lock.

The caller returns only when no chunk is in flight, whatever happens: even
when a signal handler raises in the caller (Ctrl-C), the job first stops
handing out chunks and waits for those being evaluated, since they write
into the caller's arrays.

Signal handlers run in the main thread, between its bytecodes: from Python
3.10 on, where a function starts, where a loop goes back and right after a
call returns. So the caller keeps no count that an exception there could
leave wrong. Only the helpers count chunks in flight, under the job's lock;
the caller's own chunks need no count (a chunk it evaluates is done when
the call returns), and it only takes chunks, reads the count and waits,
holding the job's lock over no call. A helper is taken off the idle list
and woken by one call, with no lock held, and new helpers are started by a
thread of their own, so that no Condition wait (which an exception can
leave with its lock released twice) runs in the caller.

Why not concurrent.futures.ThreadPoolExecutor driving the same Job: it is
no faster where it counts, and a signal handler cannot safely land inside
it. Timed by bench/python_crew.py (alternated, medians of 41, Python
3.11), workers=8 on random abscissae into fresh results, crew against
pool, two runs on 8 CPUs: 10^5 1.1 and 0.9 to 1.1 ms, 10^6 4.0 to 4.8 and
3.7 to 6.9 ms, 10^7 36.7 to 44.2 and 35.4 to 46.4 ms; on 2 CPUs 5.8 and
4.8 ms at 10^6, 83.2 and 94.2 ms at 10^7; into out= alike. Neither is
ahead in every run: the runs differ by more than the two do. Only on
chunks that do nothing is the pool ahead: 199 us a call against 370 us with calls 1 ms apart, and
about 1 ms against 4 to 5 ms back to back, where helpers not yet back on
the idle list make the crew start new ones (about five a call). But the
pool's submit() runs in the caller, under the pool's own lock and, for a
new thread, in Thread.start's wait: a handler whose own workers=N call
lands there waits for that lock in its own thread, and one that raises in
Thread.start leaves a thread the interpreter waits for at exit. With the
pool in place of the crew, the storm of interrupts and the handler that
evaluates with workers=8 (tests/python/test_signals.py) hung in 3 runs of
3.
"""

from __future__ import annotations

import _thread
import collections
import functools
import itertools
import os
import queue
import threading
from typing import Any, Callable, List, Optional

Evaluate = Callable[[int, int], int]  # (first element, element count) -> rows

# How long the caller sleeps at a time while it waits for the helpers'
# chunks: it is woken at once when the last one is done, so this only lets a
# Ctrl-C through where a lock wait does not (Windows).
_WAIT = 0.05

# Runs an iterator to its end within one call.
_exhaust = functools.partial(collections.deque, maxlen=0)


class Job:
    """One array's chunks, the helpers' chunks in flight and the first error."""

    __slots__ = ("_evaluate", "_size", "_step", "_next", "_busy", "_stopped",
                 "_lock", "_done", "got", "error")

    def __init__(self, evaluate: Evaluate, size: int, step: int) -> None:
        self._evaluate = evaluate
        self._size, self._step = size, step
        self._next = 0  # the first element no thread has taken yet
        self._busy = 0  # chunks the helpers are evaluating
        self._stopped = False
        self._lock = threading.Lock()
        self._done = threading.Lock()  # released by the helper that leaves none in flight
        self._done.acquire()
        self.got = 0  # the helpers' chunks' answers, summed
        self.error: Optional[BaseException] = None  # the first error in a helper

    def work(self) -> None:
        """A helper's part: takes and evaluates chunks until none is left."""
        while True:
            with self._lock:
                start = self._next
                if self._stopped or start >= self._size:
                    return
                self._next = start + self._step
                self._busy += 1
            got, error = 0, None
            try:
                got = self._evaluate(start, min(self._step, self._size - start))
            except BaseException as exc:  # handed to the caller, never lost in a helper
                error = exc
            with self._lock:
                self._busy -= 1
                self.got += got
                if error is not None:
                    self._stopped = True
                    if self.error is None:
                        self.error = error
                if not self._busy and self._done.locked():
                    self._done.release()

    def run(self, summon: Callable[["Job", int], None], helpers: int) -> int:
        """The caller's part: summon(job, helpers) has up to that many other
        threads call job.work(), then this thread takes chunks too; returns
        the summed answers, or raises the first error, once no chunk is in
        flight.

        An exception raised in this thread (a signal handler's, or its own
        chunk's) stops the job; it is raised once the helpers' chunks are
        done. Every place a handler can run below is inside a try whose
        handler only stores, so the wait goes on; the inner loop's way back
        is inside the outer try. Only three raising handlers in a row, the
        third where the outer loop goes back, would end the wait early.
        """
        got, caught = 0, None
        while True:
            try:
                while True:
                    try:
                        if helpers:
                            helpers, wanted = 0, helpers
                            summon(self, wanted)
                        got += self._own_chunks()
                        self._wait()
                        break
                    except BaseException as exc:
                        self._stopped = True
                        if caught is None:
                            caught = exc
                break
            except BaseException as exc:
                self._stopped = True
                if caught is None:
                    caught = exc
        if caught is not None:
            raise caught
        if self.error is not None:
            raise self.error
        return got + self.got

    def _own_chunks(self) -> int:
        # The caller's chunks, counted nowhere: an exception between taking
        # one and evaluating it only loses a chunk of a call that raises.
        got = 0
        while True:
            with self._lock:
                start = self._next
                if self._stopped or start >= self._size:
                    return got
                self._next = start + self._step
            got += self._evaluate(start, min(self._step, self._size - start))

    def _wait(self) -> None:
        # Until no chunk is left to take (or the job is stopped) and none is
        # in flight. A wake-up whose check is skipped by an exception only
        # means one more look.
        while True:
            with self._lock:
                if (self._stopped or self._next >= self._size) and not self._busy:
                    return
            self._done.acquire(True, _WAIT)


class Crew:
    """The process's helper threads, idle ones waiting for a job."""

    def __init__(self, kept: int) -> None:
        # At most `kept` idle helpers stay; more, started for a call that
        # asked for many, end when their job does.
        self._kept = kept
        self._lock = threading.Lock()
        self._idle: List[Any] = []  # the idle helpers' inboxes (queue.SimpleQueue)

    def run(self, job: Job, helpers: int) -> int:
        """Evaluates the job on this thread and up to `helpers` others;
        returns the summed answers, or raises the first error."""
        return job.run(self._call, helpers)

    def _call(self, job: Job, helpers: int) -> None:
        # Idle helpers are taken off the list (the most recent first) and
        # handed the job one by one, all within one call that runs no Python
        # code: a signal handler runs only after it, so no helper is taken
        # without being woken; and no lock is held that a handler's own
        # workers=N call would wait for. `woken` counts those handed the job.
        woken = itertools.count()
        wake = zip(map(queue.SimpleQueue.put,
                       map(self._idle.pop, itertools.repeat(-1, helpers)),
                       itertools.repeat(job)), woken)
        try:
            _exhaust(wake)
        except IndexError:  # fewer idle than asked for
            pass
        missing = helpers - next(woken)
        if missing > 0:
            # Started by a thread of its own: Thread.start waits for the new
            # thread, and that wait cannot be left safely from a handler.
            try:
                _thread.start_new_thread(self._start, (job, missing))
            except RuntimeError:  # no more threads: the others take its chunks
                pass

    def _start(self, job: Job, count: int) -> None:
        try:
            for _ in range(count):
                inbox: Any = queue.SimpleQueue()
                inbox.put(job)
                threading.Thread(target=self._helper, args=(inbox,), daemon=True,
                                 name="zantrix helper").start()
        except BaseException:  # no more threads (or shutting down): the others take its chunks
            pass

    def _helper(self, inbox: Any) -> None:
        while True:
            job = inbox.get()
            job.work()
            del job  # an idle helper keeps nothing of the call alive
            with self._lock:
                if len(self._idle) >= self._kept:
                    return
                self._idle.append(inbox)

    def forget(self) -> None:
        """In a forked child: its parent's helpers do not exist there."""
        self._lock = threading.Lock()
        self._idle = []


crew = Crew(kept=max(32, 2 * (os.cpu_count() or 1)))
if hasattr(os, "register_at_fork"):
    os.register_at_fork(after_in_child=crew.forget)
