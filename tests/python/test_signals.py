"""Signal handlers in the main thread: a Ctrl-C storm over workers=N calls,
and handlers that evaluate or register tables while the code they
interrupt is evaluating or registering.

Each case runs in a child interpreter with a time limit, so that a call
that hangs fails the case instead of stopping the run.
"""

import os
import subprocess
import sys
import textwrap

import pytest

import zantrix

pytestmark = pytest.mark.skipif(not hasattr(__import__("signal"), "setitimer"),
                                reason="no interval timer here")

PACKAGE_PARENT = os.path.dirname(os.path.dirname(zantrix.__file__))


def run_child(code, *args, limit=90):
    """Runs code in a fresh interpreter; its output, or a failure that says
    it hung."""
    env = dict(os.environ, PYTHONPATH=PACKAGE_PARENT)
    try:
        result = subprocess.run([sys.executable, "-c", textwrap.dedent(code), *map(str, args)],
                                env=env, capture_output=True, text=True, timeout=limit)
    except subprocess.TimeoutExpired:
        result = None
    if result is None:
        pytest.fail(f"the child hung: no end after {limit} s")
    assert result.returncode == 0, result.stderr
    return result.stdout.split()


STORM = """
    import os, random, signal, sys, threading, time
    import numpy as np
    import zantrix

    how, kind, calls = sys.argv[1], sys.argv[2], int(sys.argv[3])
    table = zantrix.register("storm", [0, 1, 2], [0, 10, 20])
    x = np.random.default_rng(1).uniform(-1, 3, 1_000_000)
    want = table(x)
    out = np.empty_like(x)
    package = os.path.dirname(zantrix.__file__)

    def interrupt(signum, frame):
        # Raises wherever it lands inside the package, never in this script.
        while frame is not None:
            if frame.f_code.co_filename.startswith(package):
                raise KeyboardInterrupt
            frame = frame.f_back

    stop = threading.Event()
    if how == "thread":  # Ctrl-C from another thread every 1 to 20 ms
        signal.signal(signal.SIGINT, interrupt)

        def press():
            pace = random.Random(2)
            while not stop.wait(pace.uniform(0.001, 0.02)):
                os.kill(os.getpid(), signal.SIGINT)

        presser = threading.Thread(target=press)
        presser.start()
    else:  # an interval timer, every half millisecond
        signal.signal(signal.SIGALRM, interrupt)
        signal.setitimer(signal.ITIMER_REAL, 0.0005, 0.0005)

    if kind == "register":  # another thread evaluates the table throughout
        def evaluate_until_stopped():
            while not stop.is_set():
                table(x)

        reader = threading.Thread(target=evaluate_until_stopped, daemon=True)
        reader.start()
    returned = interrupted = late = 0
    for _ in range(calls):
        if kind == "register":
            try:
                zantrix.register("storm", [0, 1, 2], [0, 10, 20])
                returned += 1
            except KeyboardInterrupt:
                interrupted += 1
            continue
        if kind == "float":
            try:
                value = table(0.5)
                returned += 1
                assert value == 5.0
            except KeyboardInterrupt:
                interrupted += 1
            continue
        out.fill(np.nan)
        try:
            table(x, workers=8, out=out)
            returned += 1
            assert np.array_equal(out, want)
        except KeyboardInterrupt:
            interrupted += 1
            # Nothing may be written into out once the call has raised.
            seen = out.copy()
            time.sleep(0.002)
            late += not np.array_equal(seen, out, equal_nan=True)
    stop.set()
    signal.setitimer(signal.ITIMER_REAL, 0)
    if how == "thread":
        presser.join()
    if kind == "register":
        reader.join(10)
        late += reader.is_alive()  # held off for ever by a registration gone

    # No evaluation is left counted in the table's gate: another thread's
    # registration goes through, and the table gives the new points.
    other = threading.Thread(target=zantrix.register, args=("storm", [0, 1], [0, 1]),
                             daemon=True)
    other.start()
    other.join(10)
    # Nor is a helper thread lost (taken off the idle list, never woken):
    # every helper alive goes back to the idle list.
    from zantrix import _crew
    for _ in range(1000):
        helpers = sum(thread.name == "zantrix helper" for thread in threading.enumerate())
        if len(_crew.crew._idle) == helpers:
            break
        time.sleep(0.01)
    print(returned, interrupted, late, not other.is_alive() and table(0.5) == 0.5,
          helpers - len(_crew.crew._idle))
"""


@pytest.mark.parametrize("how, kind, calls", [
    ("thread", "array", 150),   # workers=8 on 10^6 abscissae
    ("timer", "array", 150),
    ("timer", "float", 100_000),
    ("timer", "register", 300),  # while another thread evaluates the table
])
def test_a_ctrl_c_storm_never_hangs_a_call_nor_keeps_a_table(how, kind, calls):
    # Each call returns with every result, or raises KeyboardInterrupt and
    # writes nothing afterwards; before, one workers=8 call in the first few
    # dozen waited for ever for a chunk count that the interrupt had torn,
    # and an interrupt landing right after a float's evaluation entered its
    # table's gate left the table counted as read, so that a registration
    # from another thread waited for ever; one landing while a registration
    # waited for an evaluation left the table closed to evaluations.
    returned, interrupted, late, free, lost = run_child(STORM, how, kind, calls)
    assert int(returned) + int(interrupted) == calls
    assert int(interrupted) > 0
    assert int(late) == 0
    assert free == "True"
    assert int(lost) == 0


RELOAD = """
    import signal, sys, threading, time
    import numpy as np
    import zantrix

    what, workers = sys.argv[1], int(sys.argv[2])
    table = zantrix.register("calibration", [0, 1], [0, 1])
    x = np.linspace(0, 1, 2_000_001)
    slope, inside, latest = 1, 0, {}

    def reload(signum, frame):
        # A program that reloads its calibration when told to.
        global slope, inside
        inside += zantrix.load()._gates.writers.holding(threading.get_ident())
        slope += 1
        name = {"replaced": "calibration", "added": f"added {slope % 25}"}.get(what, "spare")
        latest[name] = zantrix.register(name, [0, 1], [0, slope]), slope

    def evaluate_until_stopped():
        while not stop.is_set():
            table(x)

    if what == "registering":  # the main thread registers while another evaluates
        stop = threading.Event()
        reader = threading.Thread(target=evaluate_until_stopped, daemon=True)
        reader.start()
    signal.signal(signal.SIGALRM, reload)
    # At least 20 rounds, more until a few reloads have landed inside a call
    # of the main thread's (where the timer fires is up to the scheduler).
    for i in range(2000):
        if i >= 20 and inside >= 3:
            break
        before = slope
        if what == "registering":
            # Registering while the other thread reads the table waits for
            # that read, which gives the timer a registration to land in.
            writers, held = zantrix.load()._gates.writers, time.monotonic() + 1
            while not writers.reading(reader.ident) and time.monotonic() < held:
                time.sleep(0.0001)
        signal.setitimer(signal.ITIMER_REAL, 0.0002 + 0.0001 * (i % 8))
        if what == "registering":
            zantrix.register("calibration", [0, 1], [0, 1])
        else:
            y = table(x, workers=workers)
        signal.setitimer(signal.ITIMER_REAL, 0)
        if what != "registering":
            # One data set throughout: the table's old points, or the new.
            assert y[-1] in ((before, slope) if what == "replaced" else (1,))
            assert np.array_equal(y, x * y[-1])
        # Once the interrupted call is done, every table has the handler's points.
        assert all(made(1.0) == k for made, k in latest.values())
    if what == "registering":
        stop.set()
        reader.join()
    print(slope - 1, inside)
"""


@pytest.mark.parametrize("what, workers", [
    ("replaced", 1),     # the handler replaces the table being evaluated
    ("replaced", 8),     # ... while helper threads read it
    ("added", 8),        # the handler registers new names
    ("registering", 1),  # the handler registers while the main thread does
])
def test_a_signal_handler_registers_tables_whatever_it_interrupts(what, workers):
    # Before, the handler's registration waited for the evaluation or
    # registration it had interrupted, in the same thread: for ever.
    reloads, inside = map(int, run_child(RELOAD, what, workers))
    assert reloads > 0
    assert inside > 0  # some came while the main thread held a table


EVALUATE = """
    import signal
    import zantrix

    table = zantrix.register("ramp", [0, 1], [0, 1])
    other = zantrix.register("double", [0, 1], [0, 2])
    wrong = []

    def sample(signum, frame):
        value = other(0.25)
        if value != 0.5:
            wrong.append(value)

    signal.signal(signal.SIGALRM, sample)
    signal.setitimer(signal.ITIMER_REAL, 0.0001, 0.0001)
    for i in range(200_000):
        v = i / 200_000
        got = table(v)
        if got != v:
            wrong.append((v, got))
    signal.setitimer(signal.ITIMER_REAL, 0)
    print(len(wrong), wrong[:3])
"""


SAMPLE = """
    import signal, threading
    import numpy as np
    import zantrix

    table = zantrix.register("ramp", [0, 1], [0, 1])
    other = zantrix.register("double", [0, 1], [0, 2])
    x = np.linspace(0, 1, 50_001)
    wrong = []

    def sample(signum, frame):
        # A handler that samples both tables, in parallel too.
        if not (np.array_equal(table(x[:16_384], workers=8), x[:16_384])
                and np.array_equal(other(x[:16_384], workers=8), 2 * x[:16_384])
                and other(0.25) == 0.5):
            wrong.append("handler")

    def register_again():
        while not stop.is_set():
            zantrix.register("ramp", [0, 1], [0, 1])
            zantrix.register("double", [0, 1], [0, 2])

    stop = threading.Event()
    registering = threading.Thread(target=register_again, daemon=True)
    registering.start()
    signal.signal(signal.SIGALRM, sample)
    for i in range(300):
        signal.setitimer(signal.ITIMER_REAL, 0.00002 * (1 + i % 20))  # one each
        if not np.array_equal(table(x, workers=8), x):
            wrong.append("main")
    signal.setitimer(signal.ITIMER_REAL, 0)
    stop.set()
    registering.join()
    print(len(wrong))
"""


def test_a_signal_handler_evaluates_tables_while_the_main_thread_does_with_workers():
    # The handler lands anywhere in the main thread's workers=8 calls, also
    # where it takes idle helpers, while another thread registers both
    # tables again and again. Before, its evaluation of the table the main
    # thread was evaluating waited for that registration, which waited for
    # the main thread's evaluation; and where the main thread held the lock
    # of the idle helpers, or an evaluation held off waited for the
    # registrations' lock, the handler's call could wait for ever too.
    assert run_child(SAMPLE) == ["0"]


def test_a_signal_handler_evaluating_a_table_leaves_the_interrupted_value_alone():
    # The handler's evaluation of one float used the interrupted one's cells
    # (the thread's own, made once): the main thread got the handler's value.
    assert run_child(EVALUATE)[0] == "0"


RELOADS = """
    import signal, sys
    import numpy as np
    import zantrix

    main = sys.argv[1]
    table = zantrix.register("calibration", [0, 1], [0, 1])
    x = np.linspace(0, 1, 20_001)
    slope = 1

    def reload(signum, frame):
        global slope
        slope += 1
        zantrix.register("calibration", [0, 1], [0, slope])

    signal.signal(signal.SIGALRM, reload)
    signal.setitimer(signal.ITIMER_REAL, 0.0005, 0.0005)
    for _ in range(20_000):
        if main == "evaluates":
            y = table(x)
            assert np.array_equal(y, x * y[-1])  # one data set throughout
        else:
            zantrix.register("other", [0, 1], [0, 1])
    signal.setitimer(signal.ITIMER_REAL, 0)
    print(slope - 1, table(1.0) == slope)
"""


@pytest.mark.parametrize("main", ["evaluates", "registers"])
def test_reloads_at_a_fast_pace_end_with_the_last_one(main):
    # A handler every half millisecond lands in the main thread's
    # evaluations or registrations (its registration deferred), between
    # them, and while the main thread does deferred registrations: the last
    # one's points are the table's, and none is done out of order, nor waits
    # for the main thread. Before, a handler landing just after a deferred
    # registration was done did the queue again under the thread doing it,
    # which then found it empty (IndexError); one landing as a registration
    # ended, its lock not yet let go, waited for that lock.
    reloads, last = run_child(RELOADS, main)
    assert int(reloads) > 0
    assert last == "True"


HELD = """
    import pickle
    import numpy as np
    import zantrix

    table = zantrix.register("being read", [0, 1], [0, 1])
    library = table.library
    xs, ys = np.array([0.0, 1.0]), np.array([0.0, 2.0])
    # As a signal handler finds its thread: inside an evaluation of a table.
    gate, read = library._gates.by_number[table.number], zantrix._gates.Read()
    gate.enter(read)
    try:
        first = zantrix.register("first", xs, ys)
        ys[:] = [0.0, 3.0]  # once register returned, the arrays are the caller's again
        second = zantrix.register("second", xs, ys)
        deferred = sum(map(len, library._deferred.values()))
    finally:
        gate.leave(read)
    table(0.5)  # the next call does the deferred registrations first
    print(deferred, first(1.0), second(1.0), pickle.loads(pickle.dumps(first))(1.0))
"""


def test_a_deferred_registration_keeps_the_points_it_was_given():
    # A registration deferred until its thread's evaluation ends read the
    # caller's numpy arrays only then: changed in between, the table got
    # the later values.
    assert run_child(HELD) == ["2", "2.0", "3.0", "2.0"]
