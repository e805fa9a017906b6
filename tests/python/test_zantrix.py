"""The zantrix Python package against the library it loads.

Run with ZANTRIX_LIBRARY naming the library and the package on PYTHONPATH
(ctest does both). The library's registry lives as long as the process and
holds 30 names, so the cases that fill it or need a fresh library run in a
child interpreter.
"""

import array
import ctypes
import math
import os
import shutil
import struct
import subprocess
import sys
import textwrap

import numpy as np
import pytest

import zantrix

LIBRARY = os.environ["ZANTRIX_LIBRARY"]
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
    assert math.isnan(table(math.nan))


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
    assert table(np.array(4.0)).shape == ()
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


def test_a_number_is_known_once_this_package_saw_it_or_a_higher_one(atmosphere):
    library = zantrix.load()
    # Another user of the same library registers a table directly.
    raw = ctypes.CDLL(LIBRARY)
    raw.NewTable.argtypes = [ctypes.c_void_p] * 4 + [ctypes.c_int32]
    raw.NewTable.restype = ctypes.c_int32
    x = (ctypes.c_double * 2)(0.0, 1.0)
    n = ctypes.c_int32(2)
    direct = raw.NewTable(x, x, ctypes.byref(n), b"registered directly", 19)
    assert direct == library.count + 1
    with pytest.raises(zantrix.UnknownTableError):
        zantrix.evaluate(direct, 0.5)
    later = zantrix.register("registered later", [0, 1], [0, 1])
    assert later.number == direct + 1
    assert zantrix.evaluate(direct, 0.5) == 0.5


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
    shutil.copy(LIBRARY, copy / zantrix._FILE_NAMES[0])
    result = run_child("""
        import zantrix
        print(zantrix.load().path)
        print(zantrix.register("ramp", [0, 1, 2], [0, 10, 20])([0.5, 3, -1]))
    """, env={"PYTHONPATH": str(tmp_path), "ZANTRIX_LIBRARY": None})
    assert result.returncode == 0, result.stderr
    assert result.stdout.splitlines() == [str(copy / zantrix._FILE_NAMES[0]),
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
