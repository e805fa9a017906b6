"""What register() takes as a table's points: at most MAX_POINTS of them,
no missing values, and abscissae in order unless told otherwise.

Run as test_zantrix.py is (ctest's host.python and host.python.wheel).
"""

import math
import pickle
import re
import struct

import numpy as np
import pytest

import zantrix
from test_zantrix import bits, reference, run_child

NAN = math.nan


def registered_count():
    return zantrix.load().count


# --- the order of the abscissae -----------------------------------------------

POINT_KINDS = {
    "list": lambda v: list(v),
    "array": lambda v: np.array(v, dtype=float),
    "generator": lambda v: (item for item in v),
}


@pytest.mark.parametrize("kind", POINT_KINDS)
@pytest.mark.parametrize("x, message", [
    ([2, 1, 0], "x[1] = 1.0 is below the previous x[0] = 2.0"),
    ([0, 1, 1, 0.5, 3], "x[3] = 0.5 is below the previous x[2] = 1.0"),
    ([0, 2, 1, NAN], "x[2] = 1.0 is below the previous x[1] = 2.0"),
    ([0, NAN, 1, 2], "x[1] is NaN"),
    ([0, 1, NAN, 0.5], "x[2] is NaN"),
    ([NAN], "x[0] is NaN"),
])
def test_abscissae_out_of_order_are_refused_naming_the_first(kind, x, message):
    # The library would take the first interval whose end lies above the
    # abscissa, in the given order: [2, 1, 0] gave 15.0 at 1.5, not 25.0.
    known = registered_count()
    with pytest.raises(ValueError, match=re.escape(message)):
        zantrix.register("out of order", POINT_KINDS[kind](x), [0.0] * len(x))
    assert registered_count() == known


@pytest.mark.parametrize("x", [[0, 1, 1, 2], [-0.0, 0.0, -0.0, 1], [-math.inf, 0, math.inf],
                               [5.0], []])
def test_abscissae_that_never_decrease_are_in_order(x):
    # Registered as given: the same bits as without the check.
    y = [float(k) for k in range(len(x))]
    table = zantrix.register("in order", np.array(x, dtype=float), y)
    q = [-1.0, -0.0, 0.0, 0.5, 1.0, 1.5, 3.0]
    as_given = zantrix.register("as given", x, y, order="unordered")(q)
    assert [bits(v) for v in table(q)] == [bits(v) for v in as_given]
    assert table.__reduce__()[1][1].tolist() == x


@pytest.mark.parametrize("make_x, make_y", [(list, list), (np.array, np.array),
                                            (np.array, list), (list, np.array)])
def test_sort_orders_the_points_stably_by_abscissa(make_x, make_y):
    # Points of equal abscissae keep their given order, as zantrix-eval's
    # --sort: 10 before 11 at x = 1 (the other way, 0.5 would give 5.5).
    x, y = [2.0, 1.0, 3.0, 1.0, 0.0], [40.0, 10.0, 90.0, 11.0, 0.0]
    given_x, given_y = make_x(x), make_y(y)
    table = zantrix.register("sorted", given_x, given_y, order="sort")
    xs, ys = [0.0, 1.0, 1.0, 2.0, 3.0], [0.0, 10.0, 11.0, 40.0, 90.0]
    q = [-1.0, 0.5, 1.0, 1.5, 2.5, 4.0]
    assert [bits(v) for v in table(q)] == [bits(reference(xs, ys, v)) for v in q]
    assert table(0.5) == 5.0 and table(1.5) == 25.5
    assert list(given_x) == x and list(given_y) == y  # the caller's arrays stay as given
    _, (_, pickled_x, pickled_y) = table.__reduce__()
    assert list(pickled_x) == xs and list(pickled_y) == ys


@pytest.mark.parametrize("make", [list, np.array])
def test_sort_refuses_a_nan_abscissa(make):
    with pytest.raises(ValueError, match=re.escape("x[2] is NaN")):
        zantrix.register("sorted", make([2.0, 1.0, NAN]), [0.0, 1.0, 2.0], order="sort")


def test_unordered_keeps_the_librarys_scan():
    table = zantrix.register("scan", [2, 1, 0], [40, 10, 0], order="unordered")
    assert table(1.5) == 15.0
    # The scan passes over the NaN, whose interval then gives that NaN.
    hole = struct.unpack("<d", struct.pack("<Q", 0x7FF8000000000777))[0]
    table = zantrix.register("scan", [0, hole, 1], [0, 1, 2], order="unordered")
    assert bits(table(2.0)) == bits(hole)


@pytest.mark.parametrize("order", ["sorted", "CHECK", "", None, True, 0])
def test_an_order_that_is_none_of_the_three_is_refused(order):
    known = registered_count()
    with pytest.raises(ValueError, match="order must be 'check', 'sort' or 'unordered'"):
        zantrix.register("any order", [0, 1], [0, 1], order=order)
    assert registered_count() == known


def test_tables_unpickle_with_the_points_and_order_they_were_registered_with():
    # An unordered table unpickles as it was (not refused by the check);
    # a sorted one carries its sorted points.
    unordered = zantrix.register("kept unordered", [2, 1, 0], [40, 10, 0], order="unordered")
    ordered = zantrix.register("kept sorted", [2, 1, 0], [40, 10, 0], order="sort")
    data = pickle.dumps([unordered, ordered])
    result = run_child(f"""
        import pickle, zantrix
        unordered, ordered = pickle.loads({data!r})
        print(unordered(1.5), ordered(1.5))
    """)
    assert result.returncode == 0, result.stderr
    assert result.stdout.split() == ["15.0", "25.0"]


# --- how many points ------------------------------------------------------------

def test_the_most_points_are_checked_before_anything_is_copied():
    # Beyond MAX_POINTS the library cannot store the table and ends the
    # process. Arrays that take no memory (np.broadcast_to, range) show
    # that nothing is copied: a child with 1 GB of address space would
    # fail to copy 2 GB.
    result = run_child("""
        import resource
        resource.setrlimit(resource.RLIMIT_AS, (1 << 30, 1 << 30))
        import numpy as np, zantrix
        most = zantrix.MAX_POINTS
        def many(n):
            return np.broadcast_to(np.float64(0.0), (n,))
        for x, y in [(many(most + 1), many(most + 1)), (range(most + 1), [0.0]),
                     ([0.0], range(most + 1)), (many(most), many(most - 1))]:
            try:
                zantrix.register("big", x, y)
            except BaseException as error:
                print(type(error).__name__, error)
        print(zantrix.load().count)
    """)
    assert result.returncode == 0, result.stderr
    assert result.stdout.splitlines() == [
        "ValueError x has 268435456 points; a table holds at most 268435455 "
        "(zantrix.MAX_POINTS)",
        "ValueError x has 268435456 points; a table holds at most 268435455 "
        "(zantrix.MAX_POINTS)",
        "ValueError y has 268435456 points; a table holds at most 268435455 "
        "(zantrix.MAX_POINTS)",
        "ValueError x has 268435455 points but y has 268435454",
        "0",
    ]


# --- missing values and booleans ------------------------------------------------

def _series(values, dtype):
    pandas = pytest.importorskip("pandas")
    return pandas.Series(values, dtype=dtype)


def _pandas_array(values, dtype):
    pandas = pytest.importorskip("pandas")
    return pandas.array(values, dtype=dtype)


MISSING = [
    ("Float64 series", lambda: _series([0.0, None, 2.0], "Float64"), "position 1 is <NA>"),
    ("Int64 series", lambda: _series([0, 1, None], "Int64"), "position 2 is <NA>"),
    ("boolean series", lambda: _series([None, True, False], "boolean"), "position 0 is <NA>"),
    ("Float64 array", lambda: _pandas_array([0.0, None, 2.0], "Float64"), "position 1 is <NA>"),
    ("masked array", lambda: np.ma.array([0.0, 1.0, 2.0], mask=[False, True, False]),
     "position 1 is masked"),
]


@pytest.mark.parametrize("which", ["x", "y"])
@pytest.mark.parametrize("kind, make, message", MISSING, ids=[case[0] for case in MISSING])
def test_missing_points_are_refused(kind, make, message, which):
    # A masked element used to go in with whatever lay under the mask.
    known = registered_count()
    points = {"x": [0.0, 1.0, 2.0], "y": [0.0, 1.0, 2.0]}
    points[which] = make()
    with pytest.raises(ValueError, match=re.escape(f"{which} at {message}")):
        zantrix.register("missing", points["x"], points["y"])
    assert registered_count() == known


@pytest.mark.parametrize("make", [
    lambda: _series([0.0, 1.0, 2.0], "Float64"), lambda: _series([0, 1, 2], "Int64"),
    lambda: _pandas_array([0, 1, 2], "UInt8"), lambda: np.ma.array([0.0, 1.0, 2.0]),
    lambda: np.ma.array([0.0, 1.0, 2.0], mask=[False] * 3),
])
def test_nullable_and_masked_points_without_missing_values_register(make):
    table = zantrix.register("nothing missing", make(), make())
    assert table([0.5, 1.5, 3.0]) == [0.5, 1.5, 3.0]


def test_boolean_arrays_count_as_zero_and_one_as_bools_do():
    table = zantrix.register("bools", np.array([False, True]), [10.0, 20.0])
    assert table == zantrix.register("bools", [False, True], [10.0, 20.0])
    flags = np.array([[True, False], [False, True]])
    assert table(flags).tolist() == [[table(True), table(False)], [table(False), table(True)]]
    assert table(np.ma.array(flags, mask=[[0, 1], [0, 0]])).compressed().tolist() == [
        20.0, 10.0, 20.0]
