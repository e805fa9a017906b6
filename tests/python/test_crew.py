"""The helper threads behind workers=N: every chunk evaluated once, and a
call that returns, or raises, only when no chunk is in flight.

The jobs here evaluate nothing: a recorder stands in for the foreign call,
so that the cases can hold a chunk in flight, fail it, or interrupt the
caller at a chosen moment.
"""

import os
import signal
import subprocess
import sys
import textwrap
import threading
import time

import pytest

from zantrix import _crew


class Recorder:
    """An evaluate function that notes each chunk and how many are in
    flight; `hold(start)` says how long the chunk at start takes, and
    `fail` which start raises."""

    def __init__(self, hold=lambda start, caller: 0.0, fail=None):
        self.lock = threading.Lock()
        self.chunks, self.active, self.threads = [], 0, set()
        self.helper_started = threading.Event()
        self.hold, self.fail = hold, fail
        self.caller = threading.get_ident()

    def __call__(self, start, count):
        caller = threading.get_ident() == self.caller
        with self.lock:
            self.chunks.append((start, count))
            self.active += 1
            self.threads.add(threading.get_ident())
        if not caller:
            self.helper_started.set()
        try:
            time.sleep(self.hold(start, caller))
            if start == self.fail:
                raise ValueError(f"chunk {start}")
            return count
        finally:
            with self.lock:
                self.active -= 1

    def settled(self):
        """No chunk in flight now, and none starts a little later."""
        with self.lock:
            active, started = self.active, len(self.chunks)
        time.sleep(0.05)
        return active == 0 and len(self.chunks) == started


@pytest.mark.parametrize("size, step, helpers", [
    (1, 1, 0),            # one element, the caller alone
    (10, 3, 0),           # chunks on the caller alone, the last one short
    (10, 3, 7),           # more helpers than chunks
    (1000, 7, 3),         # many chunks, size not a multiple of step
    (4096, 4096, 2),      # one chunk: the helpers find nothing to take
])
def test_every_element_is_evaluated_once(size, step, helpers):
    recorder = Recorder()
    assert _crew.crew.run(_crew.Job(recorder, size, step), helpers) == size
    covered = sorted(recorder.chunks)
    assert [start for start, _ in covered] == list(range(0, size, step))
    assert sum(count for _, count in covered) == size
    assert recorder.settled()


def test_helpers_are_kept_and_share_the_work():
    # The first call may start threads; later calls wake the same ones.
    slow = Recorder(hold=lambda start, caller: 0.01)
    _crew.crew.run(_crew.Job(slow, 40, 1), 3)
    before = {thread.ident for thread in threading.enumerate()}
    again = Recorder(hold=lambda start, caller: 0.01)
    _crew.crew.run(_crew.Job(again, 40, 1), 3)
    assert len(again.threads) > 1
    assert again.threads <= before


def test_helpers_beyond_those_kept_end_with_their_job():
    crew = _crew.Crew(kept=2)
    recorder = Recorder(hold=lambda start, caller: 0.01)
    assert crew.run(_crew.Job(recorder, 60, 1), 6) == 60
    helpers = recorder.threads - {recorder.caller}
    deadline = time.monotonic() + 5
    while time.monotonic() < deadline:
        alive = {t.ident for t in threading.enumerate()} & helpers
        if len(alive) <= 2:
            break
        time.sleep(0.01)
    assert len(alive) <= 2
    assert len(crew._idle) <= 2
    assert crew.run(_crew.Job(Recorder(), 100, 10), 6) == 100


def test_a_failed_chunk_stops_the_job_and_its_error_reaches_the_caller():
    recorder = Recorder(hold=lambda start, caller: 0.002, fail=5)
    with pytest.raises(ValueError, match="chunk 5"):
        _crew.crew.run(_crew.Job(recorder, 400, 1), 3)
    assert recorder.settled()
    assert len(recorder.chunks) < 400
    # The crew is whole afterwards.
    assert _crew.crew.run(_crew.Job(Recorder(), 100, 10), 3) == 100


class Interrupted(Exception):
    pass


@pytest.fixture
def alarm():
    """Raises Interrupted in the main thread after the given seconds, as
    Ctrl-C raises KeyboardInterrupt."""
    if not hasattr(signal, "setitimer"):
        pytest.skip("no interval timer here")

    def raise_interrupted(signum, frame):
        raise Interrupted()

    previous = signal.signal(signal.SIGALRM, raise_interrupted)
    yield lambda seconds: signal.setitimer(signal.ITIMER_REAL, seconds)
    signal.setitimer(signal.ITIMER_REAL, 0)
    signal.signal(signal.SIGALRM, previous)


@pytest.mark.parametrize("when", ["caller waits for a helper", "caller is in its own chunk"])
def test_an_interrupted_call_returns_only_when_its_chunks_are_done(alarm, when):
    # A helper holds the second chunk for 0.4 s. The caller either waits
    # for it (its own chunk done) or sits in its own long chunk; the alarm
    # comes at 0.1 s, while the helper's chunk is in flight.
    helper_hold = 0.4
    recorder = None

    def hold(start, caller):
        if caller:
            recorder.helper_started.wait(5)
            return 0.0 if when == "caller waits for a helper" else 1.0
        return helper_hold

    recorder = Recorder(hold=hold)
    job = _crew.Job(recorder, 2, 1)
    began = time.monotonic()
    alarm(0.1)
    with pytest.raises(Interrupted):
        _crew.crew.run(job, 1)
    assert time.monotonic() - began >= helper_hold
    assert recorder.settled()
    assert len(recorder.chunks) == 2
    assert _crew.crew.run(_crew.Job(Recorder(), 100, 10), 3) == 100


@pytest.mark.skipif(not hasattr(os, "fork"), reason="no fork here")
def test_a_forked_child_has_helpers_of_its_own():
    _crew.crew.run(_crew.Job(Recorder(hold=lambda start, caller: 0.01), 20, 1), 3)
    child = os.fork()
    if child == 0:  # pragma: no cover - the child's result is its exit status
        ok = False
        try:
            recorder = Recorder(hold=lambda start, caller: 0.01)
            ok = (_crew.crew.run(_crew.Job(recorder, 40, 1), 3) == 40
                  and len(recorder.threads) > 1)
        finally:
            os._exit(0 if ok else 1)
    _, status = os.waitpid(child, 0)
    assert os.waitstatus_to_exitcode(status) == 0


STORM = """
    import signal, threading, time
    from zantrix import _crew

    class Interrupted(Exception):
        pass

    def interrupt(signum, frame):
        # Raises wherever it lands in a call: in the crew's code or in a
        # chunk it evaluates, never in this script's own.
        while frame is not None:
            if frame.f_code.co_filename == _crew.__file__:
                raise Interrupted()
            frame = frame.f_back

    caller, lock, in_flight = threading.get_ident(), threading.Lock(), [0]

    def evaluate(start, count):
        # Counts the helpers' chunks only: the caller's own is done when the
        # call returns, and an interrupt may end it anywhere.
        helper = threading.get_ident() != caller
        if helper:
            with lock:
                in_flight[0] += 1
        time.sleep(0.0001)
        if helper:
            with lock:
                in_flight[0] -= 1
        return count

    signal.signal(signal.SIGALRM, interrupt)
    signal.setitimer(signal.ITIMER_REAL, 0.001, 0.001)
    returned = interrupted = early = 0
    for _ in range(300):
        try:
            got = _crew.crew.run(_crew.Job(evaluate, 24, 1), 7)
            returned += got == 24
        except Interrupted:
            interrupted += 1
        with lock:
            early += in_flight[0] != 0
    signal.setitimer(signal.ITIMER_REAL, 0)
    print(returned, interrupted, early)
"""


@pytest.mark.skipif(not hasattr(signal, "setitimer"), reason="no interval timer here")
def test_a_storm_of_interrupts_never_hangs_a_call_nor_leaves_a_chunk_in_flight():
    # A handler that raises every millisecond lands anywhere in the caller:
    # in its own chunk, while it takes one, while it waits. Every call must
    # return every chunk's answer, or raise once no helper's chunk is in
    # flight. Before, a call whose count an interrupt had torn waited for
    # ever (in a child, so that a hang fails this case).
    env = dict(os.environ, PYTHONPATH=os.path.dirname(os.path.dirname(_crew.__file__)))
    try:
        result = subprocess.run([sys.executable, "-c", textwrap.dedent(STORM)], env=env,
                                capture_output=True, text=True, timeout=90)
    except subprocess.TimeoutExpired:
        result = None
    assert result is not None, "a call hung"
    assert result.returncode == 0, result.stderr
    returned, interrupted, early = map(int, result.stdout.split())
    assert returned + interrupted == 300
    assert interrupted > 0
    assert early == 0
