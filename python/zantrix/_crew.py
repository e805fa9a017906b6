"""Helper threads that share one large array's evaluation in chunks.

A call with workers=N hands its array to a Job: the array cut into chunks
that the calling thread and up to N - 1 helpers take one at a time until
none is left. Threads that start late, or run slower, simply take fewer
chunks, so the call ends about when the last chunk does, not when the
slowest of N fixed shares does.

The helpers are kept between calls, each asleep on its own lock. Starting
a thread costs far more than waking one (the new thread's stack, the
handshake with its starter), and the cost would come with every call.
A helper takes the interpreter lock only to pick up a chunk and to count it
done; the chunk itself is one foreign call, during which ctypes lets go of
that lock.

The caller returns only when no chunk is in flight, whatever happens: even
when a signal handler raises in the caller while it waits (Ctrl-C), the
job first stops handing out chunks and waits for those being evaluated,
since they write into the caller's arrays.
"""

from __future__ import annotations

import os
import threading
from typing import Any, Callable, List, Optional, Tuple

Evaluate = Callable[[int, int], int]  # (first element, element count) -> rows


class Job:
    """One array's chunks, the threads' running count and the first error."""

    __slots__ = ("_evaluate", "_size", "_step", "_next", "_busy", "_stopped", "_finished",
                 "_lock", "_done", "got", "error")

    def __init__(self, evaluate: Evaluate, size: int, step: int) -> None:
        self._evaluate = evaluate
        self._size, self._step = size, step
        self._next = 0  # the first element no thread has taken yet
        self._busy = 0  # chunks being evaluated
        self._stopped = False
        self._finished = False
        self._lock = threading.Lock()
        self._done = threading.Lock()  # released once, when the job is finished
        self._done.acquire()
        self.got = 0  # the evaluated chunks' answers, summed
        self.error: Optional[BaseException] = None

    def work(self) -> None:
        """Takes and evaluates chunks until none is left."""
        while True:
            with self._lock:
                start = self._next
                if self._stopped or start >= self._size:
                    return
                self._next = start + self._step
                self._busy += 1
            got, error = 0, None
            try:
                try:
                    got = self._evaluate(start, min(self._step, self._size - start))
                except BaseException as exc:  # handed to the caller, never lost in a helper
                    error = exc
            finally:
                with self._lock:
                    self._busy -= 1
                    self.got += got
                    if error is not None:
                        self._stopped = True
                        if self.error is None:
                            self.error = error
                    self._finish_if_idle()

    def stop(self) -> None:
        """No more chunks are handed out; those in flight still finish."""
        with self._lock:
            self._stopped = True
            self._finish_if_idle()

    def wait(self) -> None:
        """Returns when no chunk is in flight and none will start."""
        interrupted: Optional[BaseException] = None
        while True:
            try:
                self._done.acquire()
                break
            except BaseException as exc:  # a signal handler raised while waiting
                self.stop()
                if interrupted is None:
                    interrupted = exc
        if interrupted is not None:
            raise interrupted

    def _finish_if_idle(self) -> None:
        # Called with _lock held.
        if self._busy == 0 and not self._finished and (
                self._stopped or self._next >= self._size):
            self._finished = True
            self._done.release()


class Crew:
    """The process's helper threads, idle ones waiting for a job."""

    def __init__(self, kept: int) -> None:
        # At most `kept` idle helpers stay; more, started for a call that
        # asked for many, end when their job does.
        self._kept = kept
        self._lock = threading.Lock()
        self._idle: List[Tuple[threading.Lock, List[Any]]] = []

    def run(self, job: Job, helpers: int) -> int:
        """Evaluates the job on this thread and up to `helpers` others;
        returns the summed answers, or raises the first error."""
        try:
            self._call(job, helpers)
            job.work()
        except BaseException:  # raised in this thread: the helpers must be done first
            job.stop()
            job.wait()
            raise
        job.wait()
        if job.error is not None:
            raise job.error
        return job.got

    def _call(self, job: Job, helpers: int) -> None:
        with self._lock:
            taken = self._idle[len(self._idle) - helpers:] if helpers > 0 else []
            del self._idle[len(self._idle) - len(taken):]
        for wake, slot in taken:
            slot[0] = job
            wake.release()
        for _ in range(helpers - len(taken)):
            wake, slot = threading.Lock(), [job]
            try:
                threading.Thread(target=self._helper, args=(wake, slot), daemon=True,
                                 name="zantrix helper").start()
            except RuntimeError:  # no more threads: the others take its chunks
                return

    def _helper(self, wake: threading.Lock, slot: List[Any]) -> None:
        wake.acquire()  # the lock starts free: the first job is already in the slot
        while True:
            job, slot[0] = slot[0], None
            job.work()
            del job  # an idle helper keeps nothing of the call alive
            with self._lock:
                if len(self._idle) >= self._kept:
                    return
                self._idle.append((wake, slot))
            wake.acquire()

    def forget(self) -> None:
        """In a forked child: its parent's helpers do not exist there."""
        self._lock = threading.Lock()
        self._idle = []


crew = Crew(kept=max(32, 2 * (os.cpu_count() or 1)))
if hasattr(os, "register_at_fork"):
    os.register_at_fork(after_in_child=crew.forget)
