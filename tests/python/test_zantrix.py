"""The zantrix Python package against the library it loads.

Run with ZANTRIX_LIBRARY naming the library and the package on PYTHONPATH
(ctest's host.python does both), or with the package installed from its
wheel and no variable set (host.python.wheel). The library's registry lives as long as the process and
holds 30 names, so the cases that fill it or need a fresh library run in a
child interpreter.
"""

import array
import ctypes
import decimal
import fractions
import inspect
import math
import multiprocessing
import os
import pickle
import pickletools
import re
import shutil
import signal
import struct
import subprocess
import sys
import textwrap
import threading
import time
import typing

import numpy as np
import pytest

import zantrix

LIBRARY = os.environ.get("ZANTRIX_LIBRARY") or zantrix.load().path
PACKAGE_DIR = os.path.dirname(zantrix.__file__)


def reference(xs, ys, v):
    """The library's rule written plainly: the first i in 2..n-1 with
    v < x(i), else n; one rounding per operation, as Python's floats do."""
    n = len(xs)
    if n == 0:
        return 0.0
    if n == 1:
        return float(ys[0])
    i = next((i for i in range(2, n) if v < xs[i - 1]), n)
    x0, x1, y0, y1 = xs[i - 2], xs[i - 1], ys[i - 2], ys[i - 1]
    return y0 + (v - x0) / (x1 - x0) * (y1 - y0)


def bits(value):
    return struct.pack("<d", value)


def run_together(threads):
    """Starts the threads, then waits for each, two minutes in all at most;
    one still running then fails the test (as a daemon, it does not hold
    the test run up)."""
    for thread in threads:
        thread.daemon = True
        thread.start()
    deadline = time.monotonic() + 120
    for thread in threads:
        thread.join(timeout=max(0.0, deadline - time.monotonic()))
    assert not any(thread.is_alive() for thread in threads), "threads still running"


def run_child(code, env=None):
    """Runs code in a fresh interpreter that imports this package."""
    child_env = dict(os.environ, PYTHONPATH=os.path.dirname(PACKAGE_DIR))
    child_env.update(env or {})
    for key, value in list(child_env.items()):
        if value is None:
            del child_env[key]
    return subprocess.run([sys.executable, "-c", textwrap.dedent(code)], env=child_env,
                          capture_output=True, text=True, timeout=120)


@pytest.fixture(scope="module")
def atmosphere():
    xs = [0.0, 11.0, 20.0, 32.0, 47.0, 51.0, 71.0, 84.852]
    ys = [288.15, 216.65, 216.65, 228.65, 270.65, 270.65, 214.65, 186.946]
    return zantrix.register("atmosphere", xs, ys), xs, ys


ABSCISSAE = [-5.0, 0.0, 0.1, 4.0, 11.0, 19.99, 25.0, 47.0, 84.852, 100.0, 1e300, -math.inf,
             math.inf, 5e-324]


def test_values_are_the_librarys_bits(atmosphere):
    table, xs, ys = atmosphere
    for v in ABSCISSAE:
        assert bits(table(v)) == bits(reference(xs, ys, v)), v
    # A NaN abscissa comes back as itself, payload and sign kept.
    payload = struct.unpack("<d", struct.pack("<Q", 0x7FF80000000C0DE5))[0]
    for nan in (math.nan, -math.nan, payload):
        assert bits(table(nan)) == bits(nan), bits(nan).hex()


def nan(payload, sign=0):
    """A quiet NaN with the payload (and the sign bit) given."""
    return struct.unpack("<d", struct.pack("<Q", (sign << 63) | 0x7FF8000000000000 | payload))[0]


# Tables whose values go through every case of one number: ordinary ones,
# a NaN payload among the ordinates, zeros of both signs (a 0.0 result is
# asked of yTableArray again), one point of a NaN, no points. Each goes
# under one name (the module's registry is nearly full).
ONE_NUMBER_TABLES = [
    ("plain", [0.0, 1.0, 3.0, 7.0], [2.0, -1.0, 0.5, 8.0]),
    ("nan payload", [0.0, 1.0, 2.0], [1.0, nan(0x1234), -3.0]),
    ("zeros", [-1.0, 0.0, 1.0], [-0.0, 0.0, -0.0]),
    ("one nan", [1.0], [nan(0xBEEF, sign=1)]),
    ("empty", [], []),
]
ONE_NUMBERS = [
    0.0, -0.0, 0.5, 1.0, 1.5, 6.9999999999, -1e300, 1e300, math.inf, -math.inf, 5e-324,
    nan(0), nan(0x1234), nan(0xABCDEF, sign=1), nan(1 << 50), 0, 1, -3, 2**53 + 1,
    -(2**60) - 1, 2**1023 + 2**971, True, False, np.float64(nan(0x77)), np.float64(-0.0),
    np.float32(2.5), np.int64(2**62 + 1), fractions.Fraction(1, 3), decimal.Decimal("0.1"),
]


@pytest.mark.parametrize("name, xs, ys", ONE_NUMBER_TABLES)
def test_one_number_gives_an_arrays_bits(name, xs, ys):
    # One number goes through yTable, an array through yTableArray: the
    # same bits, NaN payloads and the sign of zero included, whichever
    # way the call is made.
    table = zantrix.register("replaced", xs, ys)
    library = zantrix.load()
    for v in ONE_NUMBERS:
        want = bits(table(np.array([float(v)]))[0])
        for got in (table(v), library.evaluate(table.number, v), zantrix.evaluate(table.number, v)):
            assert type(got) is float, v
            assert bits(got) == want, (name, v)


def test_an_integer_beyond_doubles_raises_as_in_an_array(atmosphere):
    table = atmosphere[0]
    for x in (2**1024, [2**1024], -(2**1024)):
        with pytest.raises(OverflowError):
            table(x)


def test_one_number_readers_hold_a_registration_of_their_table_off():
    # Threads evaluating one number at a time (the short way) while another
    # replaces the table: every value is one data set's, never a torn one.
    small = (np.linspace(0, 1, 3), np.full(3, 1.0))
    large = (np.linspace(0, 1, 5000), np.full(5000, 2.0))
    table = zantrix.register("replaced", *small)
    stop = threading.Event()
    seen = set()

    def reader(seed):
        values = np.random.default_rng(seed).uniform(0, 1, 1000).tolist()
        while not stop.is_set():
            seen.update(table(v) for v in values)

    def writer():
        for k in range(300):
            zantrix.register("replaced", *(large if k % 2 else small))
        stop.set()

    threads = [threading.Thread(target=reader, args=(k,)) for k in range(4)]
    threads.append(threading.Thread(target=writer))
    run_together(threads)
    assert seen <= {1.0, 2.0} and seen


@pytest.mark.parametrize("make", [
    list, tuple, lambda v: array.array("d", v), lambda v: (x for x in v), np.array,
    lambda v: np.repeat(np.array(v), 2)[::2],  # not contiguous
])
def test_every_kind_of_sequence_gives_the_same_values(atmosphere, make):
    table, xs, ys = atmosphere
    got = table(make(ABSCISSAE[:10]))
    assert [bits(v) for v in got] == [bits(reference(xs, ys, v)) for v in ABSCISSAE[:10]]


def test_results_keep_the_shape_given(atmosphere):
    table, xs, ys = atmosphere
    grid = np.linspace(-10, 100, 24).reshape(2, 3, 4)
    out = table(grid)
    assert out.shape == (2, 3, 4) and out.dtype == np.float64
    assert all(bits(o) == bits(reference(xs, ys, g)) for o, g in zip(out.flat, grid.flat))
    fortran = np.asfortranarray(grid[0])
    assert np.array_equal(table(fortran), out[0])
    assert table(np.float64(4.0)) == table(4.0) == table(4) == table(np.float32(4.0))
    single = np.array(ABSCISSAE[:10], dtype=np.float32)
    assert np.array_equal(table(single), table(single.astype(np.float64)), equal_nan=True)
    assert isinstance(table(4.0), float)
    assert table(np.array([], dtype=np.int64)).shape == (0,)
    assert table([]) == []
    nested = table([[0.0, 11.0], [20.0], []])
    assert nested == [[288.15, 216.65], [216.65], []]
    assert table(range(0, 12, 11)) == [288.15, 216.65]


def test_points_of_any_sequence_are_copied_as_doubles():
    xs = np.array([0, 1, 2, 3, 4, 5], dtype=np.int32)[::2]  # 0, 2, 4; strided ints
    ys = (v * 10.5 for v in range(3))
    table = zantrix.register("from ints", xs, ys)
    assert table([1.0, 3.0, 5.0]) == [5.25, 15.75, 26.25]
    xs[:] = 99  # the library holds its own copy
    assert table(1.0) == 5.25


def test_a_name_registered_again_keeps_its_number_with_new_points():
    first = zantrix.register("  level", [0, 1], [0, 1])
    again = zantrix.register(b"level   ", np.array([0.0, 1.0]), np.array([0.0, 2.0]))
    assert again == first and again.number == first.number
    assert first(0.5) == 1.0
    other = zantrix.register("Level", [0, 1], [0, 3])
    assert other.number != first.number


def test_tables_of_one_and_no_points():
    assert zantrix.register("one point", [5.0], [7.0])([-1.0, math.nan, 1e9]) == [7.0] * 3
    assert zantrix.register("no points", [], np.array([]))(3.0) == 0.0


@pytest.mark.parametrize("name, x, y, error", [
    ("short y", [0, 1, 2], [0, 1], ValueError),
    ("long y", [0, 1], np.zeros(3), ValueError),
    ("matrix", np.zeros((2, 2)), np.zeros((2, 2)), ValueError),
    ("text", "abc", "abc", TypeError),
    ("nested", [[0, 1]], [[0, 1]], TypeError),
    ("words", [0, "a"], [0, 1], TypeError),
    ("numpy text", np.array(["0", "1"]), np.array([0.0, 1.0]), TypeError),
    ("numpy objects", np.array([0, 1], dtype=object), np.array([0.0, 1.0]), TypeError),
    ("a name that is thirty-one bytes", [0], [0], ValueError),
    ("\u00e9" * 16, [0], [0], ValueError),  # 32 bytes of UTF-8
])
def test_wrong_points_or_names_are_refused_before_the_call(name, x, y, error):
    known = zantrix.load().count
    with pytest.raises(error):
        zantrix.register(name, x, y)
    assert zantrix.load().count == known


@pytest.mark.parametrize("x", ["1.5", b"1.5", np.array(["1.5"]), [1.0, "2"], None])
def test_abscissae_that_are_not_numbers_are_refused(atmosphere, x):
    table, _, _ = atmosphere
    with pytest.raises(TypeError):
        table(x)


def test_names_of_thirty_bytes_with_blanks_around_are_accepted():
    table = zantrix.register("   " + "n" * 30 + "   ", [0], [1])
    assert zantrix.register("n" * 30, [0], [2]) == table


@pytest.mark.parametrize("number, error", [
    (0, zantrix.UnknownTableError),
    (-1, zantrix.UnknownTableError),
    (31, zantrix.UnknownTableError),
    (2**40, zantrix.UnknownTableError),
    (1.0, TypeError),
    (True, TypeError),
    ("1", TypeError),
    (None, TypeError),
])
def test_numbers_that_name_no_table_raise(atmosphere, number, error):
    with pytest.raises(error):
        zantrix.evaluate(number, 1.0)


def test_a_table_registered_by_other_code_is_known_at_once(atmosphere):
    # Another user of the same library registers a table directly: the
    # library's own answer says which numbers denote a table.
    raw = ctypes.CDLL(LIBRARY)
    raw.NewTable.argtypes = [ctypes.c_void_p] * 4 + [ctypes.c_int32]
    raw.NewTable.restype = ctypes.c_int32
    x = (ctypes.c_double * 2)(0.0, 1.0)
    n = ctypes.c_int32(2)
    direct = raw.NewTable(x, x, ctypes.byref(n), b"registered directly", 19)
    assert direct > 0
    assert zantrix.evaluate(direct, 0.5) == 0.5
    assert zantrix.evaluate(direct, [0.25, 2.0]) == [0.25, 2.0]
    assert zantrix.evaluate(direct, np.array([0.75])).tolist() == [0.75]


@pytest.mark.parametrize("x", ["0.5", "[0.5]", "np.array([0.5])", "[]", "np.array([])",
                               "np.zeros((0, 3))", "np.array(0.5)"])
def test_a_number_no_one_registered_raises_whatever_the_abscissae(x):
    # A fresh process, where table 2 surely denotes nothing.
    result = run_child(f"""
        import numpy as np, zantrix
        zantrix.register("only", [0, 1], [0, 1])
        try:
            zantrix.evaluate(2, {x})
        except zantrix.UnknownTableError as error:
            print("unknown:", error)
    """)
    assert result.returncode == 0, result.stderr
    assert result.stdout.startswith("unknown: no table 2"), result.stdout


def test_the_same_file_loads_as_one_library(tmp_path):
    link = tmp_path / os.path.basename(LIBRARY)
    link.symlink_to(os.path.realpath(LIBRARY))
    assert zantrix.load(link) is zantrix.load() is zantrix.load(LIBRARY)


def test_a_full_registry_raises_and_changes_nothing():
    result = run_child("""
        import zantrix
        tables = [zantrix.register(f"t{k}", [0, 1], [k, k]) for k in range(1, 31)]
        assert [t.number for t in tables] == list(range(1, 31))
        try:
            zantrix.register("one too many", [0, 1], [0, 1])
        except zantrix.RegistryFullError as error:
            print("full:", error)
        assert zantrix.register("t7", [0, 1], [70, 70]).number == 7
        assert [t(0.5) for t in tables[5:8]] == [6.0, 70.0, 8.0]
        print("registered again")
    """)
    assert result.returncode == 0, result.stderr
    assert "full: cannot register 'one too many': 30 other tables" in result.stdout
    assert "registered again" in result.stdout


def test_the_library_beside_the_package_is_found(tmp_path):
    copy = tmp_path / "zantrix"
    shutil.copytree(PACKAGE_DIR, copy, ignore=shutil.ignore_patterns("__pycache__"))
    shutil.copy(LIBRARY, copy / zantrix._loading.FILE_NAMES[0])
    result = run_child("""
        import zantrix
        print(zantrix.load().path)
        print(zantrix.register("ramp", [0, 1, 2], [0, 10, 20])([0.5, 3, -1]))
    """, env={"PYTHONPATH": str(tmp_path), "ZANTRIX_LIBRARY": None})
    assert result.returncode == 0, result.stderr
    assert result.stdout.splitlines() == [str(copy / zantrix._loading.FILE_NAMES[0]),
                                          "[5.0, 30.0, -10.0]"]


def test_a_library_that_cannot_be_loaded_is_named(tmp_path):
    missing = tmp_path / "nothing-here.so"
    result = run_child("""
        import zantrix
        try:
            zantrix.load()
        except zantrix.LibraryNotFoundError as error:
            print(error)
    """, env={"ZANTRIX_LIBRARY": str(missing)})
    assert result.returncode == 0, result.stderr
    assert str(missing) in result.stdout


# --- abscissae read once, checked whole, evaluated in one call -----------------

@pytest.mark.parametrize("make, position", [
    # An iterator whose bad item used to be dropped along with what came
    # before it: the evaluation went on with what was left.
    (lambda: (float(v) if v else None for v in ["0.5", "", "1.5"]), "position 1 is None"),
    (lambda: iter([1, "2", 3]), "position 1 is '2'"),
    (lambda: [1.0, 2.0, b"3"], "position 2 is b'3'"),
    (lambda: (v for v in [0.0, 1.0, 2.0, object]), "position 3 is <class 'object'>"),
    (lambda: [[0.0, 1.0], [2.0, "x"]], "position 1, 1 is 'x'"),
    (lambda: [[0.0], 5.0, [None]], "position 2, 0 is None"),
    (lambda: [0.0, 1 + 2j], "position 1 is (1+2j)"),
])
def test_an_item_that_is_not_a_number_is_named_and_nothing_is_evaluated(atmosphere, make,
                                                                        position):
    table, _, _ = atmosphere
    with pytest.raises(TypeError, match=re.escape(position)):
        table(make())


@pytest.mark.parametrize("make", [
    lambda v: iter(v), lambda v: (x for x in v), lambda v: map(float, v),
    lambda v: {x: None for x in v}.keys(), lambda v: (x for x in [np.float32(x) for x in v]),
])
def test_iterators_are_read_once_and_give_every_value(atmosphere, make):
    table, xs, ys = atmosphere
    values = [0.0, 11.0, 20.0, 32.0, 5.5]
    assert table(make(values)) == [reference(xs, ys, v) for v in values]


@pytest.mark.parametrize("x", [
    np.float64(4.0), np.float32(4.0), np.int16(4), np.array(4.0), np.array(4, dtype=np.uint8),
    4, 4.0, True, fractions.Fraction(4), decimal.Decimal(4),
])
def test_a_single_number_of_any_kind_gives_a_float(atmosphere, x):
    table, xs, ys = atmosphere
    got = table(x)
    assert type(got) is float
    assert bits(got) == bits(reference(xs, ys, float(x)))


@pytest.mark.parametrize("dtype", [np.float64, np.float32, np.int8, np.int32, np.uint16, np.int64])
@pytest.mark.parametrize("layout", ["C", "F", "strided", "reversed"])
def test_arrays_of_any_dtype_and_layout_keep_shape_and_values(atmosphere, dtype, layout):
    table, xs, ys = atmosphere
    grid = np.arange(-6, 90, 4).astype(dtype).reshape(4, 6)
    given = {"C": grid, "F": np.asfortranarray(grid), "strided": grid[:, ::2],
             "reversed": grid[::-1, ::-1]}[layout]
    out = table(given)
    assert out.shape == given.shape and out.dtype == np.float64
    assert [bits(v) for v in out.flat] == [bits(reference(xs, ys, float(g))) for g in given.flat]


@pytest.mark.parametrize("size", [0, 1, 7, 4095, 4096 * 3 + 1, 100_003])
@pytest.mark.parametrize("workers", [1, 2, 3, 8])
def test_workers_share_an_array_and_give_the_same_bits(atmosphere, size, workers):
    table, _, _ = atmosphere
    q = np.random.default_rng(size).uniform(-10, 100, size)
    assert table(q, workers=workers).tobytes() == table(q).tobytes()
    assert table(q.tolist(), workers=workers) == table(q).tolist()


@pytest.mark.parametrize("workers", [1, 3])
@pytest.mark.parametrize("where", ["fresh", "in place"])
def test_results_go_into_out_and_out_is_returned(atmosphere, workers, where):
    table, _, _ = atmosphere
    q = np.random.default_rng(5).uniform(-10, 100, (3, 9000))
    expected = table(q).tobytes()
    out = q if where == "in place" else np.full(q.shape, np.nan)
    got = table(q, workers=workers, out=out)
    assert got is out and out.tobytes() == expected


@pytest.mark.parametrize("x, out, error", [
    ([1.0, 2.0], np.zeros(2), TypeError),                       # abscissae not an array
    (np.ma.array([1.0, 2.0]), np.zeros(2), TypeError),          # a masked array's mask
    (np.zeros(2), [0.0, 0.0], TypeError),                       # out not an array
    (np.zeros(2), np.zeros(2, np.float32), TypeError),
    (np.zeros(2), np.zeros(3), ValueError),                     # another shape
    (np.zeros((2, 2)), np.zeros((2, 2), order="F"), ValueError),
    (np.zeros(2), np.zeros(4)[::2], ValueError),
    (np.zeros(2), np.frombuffer(bytes(16)), ValueError),        # read-only
])
def test_a_wrong_out_is_refused_before_anything_is_written(atmosphere, x, out, error):
    table, _, _ = atmosphere
    before = np.array(out, copy=True) if isinstance(out, np.ndarray) else None
    with pytest.raises(error):
        table(x, out=out)
    if before is not None:
        assert out.tobytes() == before.tobytes()


def test_an_out_that_overlaps_the_abscissae_otherwise_than_exactly_is_refused(atmosphere):
    table, _, _ = atmosphere
    memory = np.arange(10.0)
    with pytest.raises(ValueError, match="overlaps"):
        table(memory[:8], out=memory[2:])
    assert memory.tolist() == list(np.arange(10.0))


@pytest.mark.parametrize("workers, error", [(0, ValueError), (-1, ValueError), (1.5, TypeError)])
def test_wrong_worker_counts_are_refused(atmosphere, workers, error):
    table, _, _ = atmosphere
    with pytest.raises(error):
        table([1.0], workers=workers)


@pytest.mark.parametrize("name", [0, 3, None, 1.5, bytearray(b"level"), ["level"]])
def test_names_are_str_or_bytes_only(name):
    # 0 used to replace the table named '' and 3 to register b'\0\0\0'.
    known = zantrix.load().count
    with pytest.raises(TypeError, match="str or bytes"):
        zantrix.register(name, [0, 1], [0, 1])
    assert zantrix.load().count == known


def test_a_table_says_its_name_number_and_points():
    table = zantrix.register("described", [0, 1, 2, 3], [0, 1, 2, 3])
    assert repr(table) == f"<zantrix.Table 'described' number {table.number}, 4 points>"


# --- threads -------------------------------------------------------------------

def test_readers_see_one_whole_data_set_while_another_thread_replaces_it():
    # Two data sets of different sizes (the library gets new arrays for
    # each) and constant values: every call must give one value throughout.
    small = (np.linspace(0, 1, 3), np.full(3, 1.0))
    large = (np.linspace(0, 1, 5000), np.full(5000, 2.0))
    table = zantrix.register("replaced", *small)
    q = np.random.default_rng(5).uniform(0, 1, 20_000)
    stop = threading.Event()
    seen, faults = set(), []

    def reader(as_list):
        while not stop.is_set():
            out = table(q.tolist() if as_list else q, workers=2)
            values = set(np.asarray(out).tolist())
            if len(values) != 1:
                faults.append(sorted(values)[:4])
            seen.update(values)

    def writer():
        for k in range(400):
            zantrix.register("replaced", *(large if k % 2 else small))
        stop.set()

    threads = [threading.Thread(target=reader, args=(k % 2,)) for k in range(4)]
    threads.append(threading.Thread(target=writer))
    run_together(threads)
    assert not faults
    assert seen <= {1.0, 2.0}


def hold_gate(gate, how):
    """Reads the gate from this thread until the returned function ends
    the read: through the gate's set, as array evaluations do, or by a
    mark, as one float through yTable does."""
    if how == "set":
        read = zantrix._gates.Read()
        gate.enter(read)
        return lambda: (gate.leave(read), gate.ring())
    mark = zantrix.load()._gates.writers.enlist(zantrix._gates.Mark())
    mark.gate = gate
    return lambda: (setattr(mark, "gate", None), gate.ring())


@pytest.mark.parametrize("how", ["set", "mark"])
def test_evaluations_go_on_together_and_on_other_tables_while_one_is_replaced(how):
    # A registration waits for the evaluations of its own table in flight,
    # not for those of others: hold one table busy from a reader that waits
    # (inside the gate) and register another.
    busy = zantrix.register("busy", [0, 1], [0, 1])
    other = zantrix.register("other", [0, 1], [0, 1])
    end_read = hold_gate(busy.library._gates.by_number[busy.number], how)
    try:
        assert busy.library._gates.writers.reading(threading.get_ident())
        # Another reader of the same table does not wait for the first.
        results = []
        reader = threading.Thread(target=lambda: results.append(busy([0.5, 0.25])))
        reader.start()
        reader.join(30)
        assert results == [[0.5, 0.25]]
        done = threading.Event()
        thread = threading.Thread(target=lambda: (zantrix.register("other", [0, 1], [0, 5]),
                                                  done.set()))
        thread.start()
        assert done.wait(30)
        assert other(1.0) == 5.0
        replacing = threading.Thread(target=zantrix.register, args=("busy", [0, 1], [0, 9]))
        replacing.start()
        replacing.join(0.2)
        assert replacing.is_alive()  # waits for the reader in flight
        assert other(1.0) == 5.0
    finally:
        end_read()
    replacing.join(30)
    assert busy(1.0) == 9.0


def test_an_interrupt_lands_within_a_long_call_on_one_thread():
    # Python runs Ctrl-C's handler only once a foreign call returns: the
    # call goes through a long array in short chunks, so that it lands
    # within one of them instead of at the end.
    if not hasattr(signal, "setitimer"):
        pytest.skip("no setitimer here")
    rng = np.random.default_rng(9)
    xs = np.cumsum(rng.uniform(0.5, 1.5, 4 * 10**6))
    table = zantrix.register("long call", xs, np.sin(xs))
    sample = rng.uniform(0, xs[-1], 2**20)
    began = time.perf_counter()
    table(sample, out=sample)
    each = (time.perf_counter() - began) / sample.size
    # A call of about 3 s here (at most 6 * 10^7 abscissae, 480 MB).
    size = min(int(3.0 / each), 6 * 10**7)
    whole = size * each
    q = rng.uniform(0, xs[-1], size)

    def interrupt(signum, frame):
        raise KeyboardInterrupt

    previous = signal.signal(signal.SIGALRM, interrupt)
    try:
        signal.setitimer(signal.ITIMER_REAL, 0.2)
        began = time.perf_counter()
        with pytest.raises(KeyboardInterrupt):
            table(q, out=q)
        landed = time.perf_counter() - began
    finally:
        signal.setitimer(signal.ITIMER_REAL, 0)
        signal.signal(signal.SIGALRM, previous)
    assert landed < min(1.0, whole / 2), (landed, whole)
    # The interrupted call let go of the table.
    assert zantrix.register("long call", [0, 1], [0, 2])(0.5) == 1.0


# --- pickling and other processes ---------------------------------------------

def _evaluate_part(args):
    table, part = args
    return table(part)


def test_a_table_pickles_to_a_spawn_pool_and_gives_the_same_bits():
    xs = np.cumsum(np.random.default_rng(3).uniform(0.5, 1.5, 1000))
    ys = np.sin(xs)
    table = zantrix.register("sent away", xs, ys)
    copy = pickle.loads(pickle.dumps(table))
    assert copy == table and copy.name == "sent away"
    q = np.random.default_rng(4).uniform(-10, 1100, 40_000)
    parts = np.array_split(q, 8)
    with multiprocessing.get_context("spawn").Pool(2) as pool:
        results = pool.map(_evaluate_part, [(table, part) for part in parts])
    assert np.concatenate(results).tobytes() == table(q).tobytes()


def test_a_table_pickled_after_new_points_carries_the_new_points():
    table = zantrix.register(b"moving", [0, 1], [0, 1])
    zantrix.register(b"moving", [0, 1], [0, 7])
    data = pickle.dumps(table)
    result = run_child(f"""
        import pickle, zantrix
        table = pickle.loads({data!r})
        print(table.name, table.number, table(1.0))
    """)
    assert result.returncode == 0, result.stderr
    assert result.stdout.split() == ["b'moving'", "1", "7.0"]


def test_unpickling_into_a_full_registry_raises_there():
    data = pickle.dumps(zantrix.register("latecomer", [0, 1], [0, 1]))
    result = run_child(f"""
        import pickle, zantrix
        for k in range(30):
            zantrix.register(f"t{{k}}", [0], [k])
        try:
            pickle.loads({data!r})
        except zantrix.RegistryFullError as error:
            print("full:", error)
    """)
    assert result.returncode == 0, result.stderr
    assert result.stdout.startswith("full: cannot register 'latecomer'")


# --- pandas and masked arrays --------------------------------------------------

def test_a_masked_array_gives_a_masked_result_with_the_same_mask(atmosphere):
    table, xs, ys = atmosphere
    q = np.ma.array([[0.0, 5.0], [11.0, 1e9]], mask=[[False, True], [False, True]])
    out = table(q)
    assert isinstance(out, np.ma.MaskedArray)
    assert out.mask.tolist() == q.mask.tolist()
    assert out.compressed().tolist() == [reference(xs, ys, 0.0), reference(xs, ys, 11.0)]
    q.mask[0, 0] = True  # the result's mask is its own
    assert not out.mask[0, 0]


def test_a_series_gives_a_series_with_its_index_and_name(atmosphere):
    pandas = pytest.importorskip("pandas")
    table, xs, ys = atmosphere
    series = pandas.Series([0.0, 11.0, 47.0], index=["a", "b", "c"], name="altitude")
    out = table(series)
    assert isinstance(out, pandas.Series)
    assert out.index.tolist() == ["a", "b", "c"] and out.name == "altitude"
    assert out.tolist() == [reference(xs, ys, v) for v in series]
    assert table(pandas.Series([1, 2], dtype="int32")).tolist() == table([1, 2])
    with pytest.raises(TypeError, match="column"):
        table(pandas.DataFrame({"altitude": [0.0, 1.0], "t": [1.0, 2.0]}))
    with pytest.raises(TypeError):
        table(pandas.Series(["0", "1"]))


@pytest.mark.parametrize("dtype, values", [
    ("Float64", [0.0, None, 11.0, 47.5, None]),
    ("Float32", [None, 0.5, 11.0, 47.5, 84.0]),
    ("Int64", [0, 11, None, 47, -5]),
    ("UInt8", [0, 11, 20, 47, None]),
    ("boolean", [True, None, False, True, False]),
])
@pytest.mark.parametrize("workers", [1, 2])
def test_a_nullable_series_gives_float64_with_na_where_na_went_in(atmosphere, dtype, values,
                                                                     workers):
    pandas = pytest.importorskip("pandas")
    table, xs, ys = atmosphere
    series = pandas.Series(values, dtype=dtype, index=list("abcde"), name="altitude")
    out = table(series, workers=workers)
    assert isinstance(out, pandas.Series) and out.dtype == "Float64"
    assert out.index.tolist() == list("abcde") and out.name == "altitude"
    assert out.isna().tolist() == [v is None for v in values]
    present = [float(v) for v in values if v is not None]
    assert out.dropna().tolist() == [reference(xs, ys, v) for v in present]
    assert table(series.dropna()).dtype == "Float64"  # by dtype, not by what is missing


def test_pandas_stays_optional():
    result = run_child("""
        import sys, zantrix
        print(zantrix.register("plain", [0, 1], [0, 2])([0.5, 1.0]), "pandas" in sys.modules)
    """)
    assert result.returncode == 0, result.stderr
    assert result.stdout.split() == ["[1.0,", "2.0]", "False"]


# --- what a user reads --------------------------------------------------------

def test_every_public_name_has_type_hints_and_a_docstring():
    assert os.path.exists(os.path.join(PACKAGE_DIR, "py.typed"))
    functions = [getattr(zantrix, name) for name in zantrix.__all__
                 if inspect.isfunction(getattr(zantrix, name))]
    functions += [zantrix.Table.__call__, zantrix.TableColumns.__call__, zantrix.Library.register,
                  zantrix.Library.evaluate]
    for function in functions:
        hints = typing.get_type_hints(function)
        assert "return" in hints, function
        assert set(inspect.signature(function).parameters) - {"self"} <= set(hints), function
        assert function.__doc__ and len(function.__doc__) > 40, function
    assert "float" in zantrix.Table.__call__.__doc__


def test_the_limits_and_version_are_the_headers():
    header = os.path.join(os.path.dirname(__file__), "..", "..", "include", "zantrix.h")
    with open(header, encoding="utf-8") as text:
        defines = dict(re.findall(r"^#define (ZANTRIX_\w+) (\S+)$", text.read(), re.M))
    assert zantrix.MAX_TABLES == int(defines["ZANTRIX_MAX_TABLES"])
    assert zantrix.NAME_BYTES == int(defines["ZANTRIX_NAME_BYTES"])
    assert zantrix.MAX_POINTS == int(defines["ZANTRIX_MAX_POINTS"])
    assert zantrix.__version__ == defines["ZANTRIX_VERSION_STRING"].strip('"')


def test_pickles_and_tracebacks_name_the_package_not_its_modules():
    # A pickle refers to the function that rebuilds a Table by module and
    # name: pickles made earlier, or in a process of another release, name
    # zantrix._unpickle_table, whichever module defines it.
    table = zantrix.register("named", [0, 1], [0, 1])
    strings = [argument for opcode, argument, _ in pickletools.genops(pickle.dumps(table))
               if isinstance(argument, str)]
    assert strings[:2] == ["zantrix", "_unpickle_table"]
    assert {getattr(zantrix, name).__module__ for name in zantrix.__all__
            if callable(getattr(zantrix, name))} == {"zantrix"}


def test_unpickling_the_same_points_again_keeps_the_table_as_it_is():
    table = zantrix.register("kept", [0, 1], [0, 1])
    data = pickle.dumps(table)
    result = run_child(f"""
        import pickle, zantrix
        first = pickle.loads({data!r})
        gate, read = first.library._gates.by_number[first.number], zantrix._gates.Read()
        gate.enter(read)  # a reader in flight: registering again would be deferred
        try:
            second = pickle.loads({data!r})
            deferred = sum(map(len, first.library._deferred.values()))
        finally:
            gate.leave(read)
        print(second == first, second(0.5), deferred)
    """)
    assert result.returncode == 0, result.stderr
    assert result.stdout.split() == ["True", "0.5", "0"]


def test_a_dask_array_on_a_cluster_of_processes_gives_the_local_bits():
    pytest.importorskip("dask.array")
    pytest.importorskip("distributed")
    # As python/README.md shows it: the table goes to each worker process
    # pickled, with the task that needs it.
    result = run_child("""
        import numpy as np, zantrix
        import dask.array as da
        from distributed import Client, LocalCluster

        if __name__ == "__main__":
            xs = np.cumsum(np.random.default_rng(3).uniform(0.5, 1.5, 1000))
            table = zantrix.register("on the cluster", xs, np.sin(xs))
            with LocalCluster(n_workers=2, threads_per_worker=2, processes=True,
                              dashboard_address=None) as cluster, Client(cluster):
                q = da.random.RandomState(7).uniform(-10, 1100, size=10**7, chunks=10**6)
                got = q.map_blocks(table, dtype=float).compute()
                print(got.shape, got.tobytes() == table(q.compute()).tobytes())
    """)
    assert result.returncode == 0, result.stderr
    assert result.stdout.split() == ["(10000000,)", "True"]
