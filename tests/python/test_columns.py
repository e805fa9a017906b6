"""Tables of several ordinate columns: register() with a 2-D y or a
DataFrame, and what a TableColumns gives for every kind of abscissae, every
column or one, against tables of one column holding the same points.

Run as test_zantrix.py is (ctest's host.python and host.python.wheel).
The suite's process holds 30 names, most of them taken by the other
modules: this one registers three, each again and again ("columns", the
fixture's; "column", the table of one column each result is checked
against; "columns too", every other).
"""

import ctypes
import math
import pickle
import re
import struct
import threading

import numpy as np
import pytest

import zantrix
from test_zantrix import LIBRARY, bits, reference, run_child, run_together

pandas = pytest.importorskip("pandas")

X = [0.0, 1.0, 2.0, 4.0]
Y = np.array([[0.0, 10.0, 5.0],
              [1.0, 20.0, 5.0],
              [4.0, 10.0, 5.0],
              [16.0, 0.0, 5.0]])
NAMES = ["square", "tent", "flat"]
Q = [-1.0, 0.0, 0.5, 1.5, 3.0, 4.0, 9.0]


def registered_count():
    return zantrix.load().count


def column_bits(values):
    return [bits(v) for v in values]


@pytest.fixture(scope="module")
def wide():
    """A table of three named columns."""
    return zantrix.register("columns", X, pandas.DataFrame(Y, columns=NAMES))


def alone(x, y, order="check"):
    """A table of one column holding these points."""
    return zantrix.register("column", x, y, order=order)


def test_a_2d_y_registers_one_table_of_every_column(wide):
    table = wide
    assert isinstance(table, zantrix.TableColumns)
    assert table.columns == tuple(NAMES)
    assert repr(table) == (f"<zantrix.TableColumns 'columns' number {table.number}, 4 points, "
                           "3 columns ['square', 'tent', 'flat']>")
    plain = zantrix.register("columns too", X, Y)
    assert plain.columns == (0, 1, 2)
    for j in range(3):
        assert column_bits(plain(Q)[k][j] for k in range(len(Q))) == column_bits(
            reference(X, Y[:, j], v) for v in Q)
    # A 1-D y stays as it was: a Table of one column, named as the table.
    one = alone(X, Y[:, 0])
    assert type(one) is zantrix.Table and one.columns == ("column",)


# --- what each kind of abscissae gives --------------------------------------------

def _kinds():
    series = pandas.Series([0.5, 3.0, 9.0], index=["a", "b", "c"], name="at")
    return [
        # (id, x, what every column gives, its shape or None)
        ("float", lambda: 1.5, np.ndarray, (3,)),
        ("int", lambda: 3, np.ndarray, (3,)),
        ("bool", lambda: True, np.ndarray, (3,)),
        ("numpy scalar", lambda: np.float32(0.5), np.ndarray, (3,)),
        ("0-d array", lambda: np.array(1.5), np.ndarray, (3,)),
        ("1-D array", lambda: np.array(Q), np.ndarray, (7, 3)),
        ("2-D int array", lambda: np.arange(6).reshape(2, 3), np.ndarray, (2, 3, 3)),
        ("Fortran array", lambda: np.asfortranarray(np.array(Q[:6]).reshape(2, 3)),
         np.ndarray, (2, 3, 3)),
        ("empty array", lambda: np.zeros((0, 4)), np.ndarray, (0, 4, 3)),
        ("masked array", lambda: np.ma.array(Q, mask=[k % 2 for k in range(7)]),
         np.ma.MaskedArray, (7, 3)),
        ("Series", lambda: series, pandas.DataFrame, (3, 3)),
        ("nullable Series", lambda: pandas.Series([0.5, None, 3], dtype="Float64"),
         pandas.DataFrame, (3, 3)),
        ("list", lambda: list(Q), list, None),
        ("nested list", lambda: [[0.5], [], [1.5, 3.0]], list, None),
        ("generator", lambda: (v for v in Q), list, None),
        ("empty list", lambda: [], list, None),
    ]


KINDS = _kinds()


def _flat(values):
    """The floats of a result, in order (NaN where pandas has <NA>)."""
    if isinstance(values, pandas.DataFrame):
        return [float(v) if not pandas.isna(v) else math.nan
                for v in values.to_numpy(dtype=float, na_value=math.nan).ravel()]
    if isinstance(values, pandas.Series):
        return _flat(values.to_frame())
    if isinstance(values, np.ma.MaskedArray):
        return np.ma.filled(values, math.nan).ravel().tolist()
    if isinstance(values, list):
        return [v for item in values for v in (_flat(item) if isinstance(item, list) else [item])]
    return np.asarray(values, dtype=float).ravel().tolist()


@pytest.mark.parametrize("kind, make, gives, shape", KINDS, ids=[k[0] for k in KINDS])
@pytest.mark.parametrize("workers", [1, 3])
def test_every_column_of_each_kind_is_each_one_column_tables(wide, kind, make, gives, shape,
                                                             workers):
    got = wide(make(), workers=workers)
    assert type(got) is gives
    if shape is not None:
        assert got.shape == shape
    # Row by row, each element is the bits of the one-column table of its
    # column at that abscissa.
    per_column = [alone(X, Y[:, j])(make()) for j in range(3)]
    if isinstance(got, list):
        assert len(got) == len(per_column[0])
    expected = np.stack([np.asarray(_flat(c)) for c in per_column], axis=-1).ravel().tolist()
    assert column_bits(_flat(got)) == column_bits(expected)


@pytest.mark.parametrize("kind, make, gives, shape", KINDS, ids=[k[0] for k in KINDS])
@pytest.mark.parametrize("column", [0, 1, -1, "tent", np.int64(2)])
def test_one_column_gives_what_the_one_column_table_gives(wide, kind, make, gives, shape,
                                                          column):
    position = NAMES.index(column) if isinstance(column, str) else int(column)
    got, expected = wide(make(), column=column), alone(X, Y[:, position])(make())
    assert type(got) is type(expected)
    assert column_bits(_flat(got)) == column_bits(_flat(expected))
    if hasattr(expected, "shape"):
        assert got.shape == expected.shape
    if isinstance(expected, pandas.Series):
        assert got.index.equals(expected.index) and got.name == expected.name
        assert got.dtype == expected.dtype


def test_series_give_frames_of_the_index_and_the_columns_names(wide):
    table = wide
    series = pandas.Series([0.5, 3.0, 9.0], index=["a", "b", "c"], name="at")
    frame = table(series)
    assert frame.index.tolist() == ["a", "b", "c"] and frame.columns.tolist() == NAMES
    assert frame["tent"].tolist() == [15.0, 5.0, -25.0]
    nullable = table(pandas.Series([1, None], dtype="Int64"))
    assert list(nullable.dtypes) == ["Float64"] * 3
    assert nullable.isna().to_numpy().tolist() == [[False] * 3, [True] * 3]
    plain = zantrix.register("columns too", X, Y)
    assert isinstance(plain(series).columns, pandas.RangeIndex)
    masked = table(np.ma.array([0.5, 3.0], mask=[False, True]))
    assert masked.mask.tolist() == [[False] * 3, [True] * 3]


def test_a_table_of_no_columns_gives_rows_of_none():
    table = zantrix.register("columns too", X, np.zeros((4, 0)))
    assert table.columns == ()
    assert table(np.ones((2, 5))).shape == (2, 5, 0)
    assert table(0.5).shape == (0,) and table([1, 2]) == [[], []]
    assert table(pandas.Series([1.0, 2.0])).shape == (2, 0)
    with pytest.raises(IndexError):
        table(0.5, column=0)
    nothing = zantrix.register("columns too", [], np.zeros((0, 2)))
    assert nothing([1.0, 2.0]) == [[0.0, 0.0], [0.0, 0.0]]


# --- picking a column --------------------------------------------------------------

@pytest.mark.parametrize("column, error", [
    (3, IndexError), (-4, IndexError), ("Tent", KeyError), ("0", KeyError),
    (True, TypeError), ([1], TypeError), (1.5, KeyError),
])
def test_a_column_the_table_does_not_have_is_refused(wide, column, error):
    with pytest.raises(error):
        wide([0.5], column=column)


def test_integers_are_positions_and_other_labels_names():
    frame = pandas.DataFrame(Y, columns=[20, 10, ("a", 1)])
    table = zantrix.register("columns too", X, frame)
    assert table.columns == (20, 10, ("a", 1))
    assert table(1.5, column=1) == 15.0  # position 1, not the column named 1
    assert table(1.5, column=("a", 1)) == 5.0
    with pytest.raises(IndexError):
        table(1.5, column=20)
    assert table(pandas.Series([1.5])).columns.tolist() == [20, 10, ("a", 1)]


def test_a_table_of_one_column_takes_its_position_and_its_name():
    table = alone(X, Y[:, 1])
    for column in (0, -1, "column", None):
        assert table([1.5, 3.0], column=column) == table([1.5, 3.0]) == [15.0, 5.0]
    for column, error in ((1, IndexError), ("tent", KeyError)):
        with pytest.raises(error):
            table(1.5, column=column)


def test_tables_follow_what_their_name_holds_now():
    # A Table gives one column (the first unless told), a TableColumns
    # every column, of whatever its number holds when it is called.
    one = zantrix.register("columns too", X, Y[:, 1])
    every = zantrix.register("columns too", X, Y)
    assert one.number == every.number and one != every
    assert one(1.5) == 2.5 and one(1.5, column=2) == 5.0
    assert every(1.5).tolist() == [2.5, 15.0, 5.0]
    zantrix.register("columns too", X, Y[:, 1])
    assert every(1.5).tolist() == [15.0] and every.columns == ("columns too",)
    zantrix.register("columns too", X, Y[:, :2])
    assert every(np.ones((2, 2))).shape == (2, 2, 2)


# --- registering --------------------------------------------------------------------

@pytest.mark.parametrize("x, y, error, message", [
    (X, Y[:3], ValueError, "x has 4 points but y has 3 rows"),
    ([0, 1, 2], np.zeros((4, 3)), ValueError, "y.T has one row per point"),
    (X, np.zeros((4, 3, 1)), ValueError, "two-dimensional for several columns"),
    (np.zeros((4, 1)), Y, ValueError, "x must be one-dimensional"),
    (X, np.ma.array(Y, mask=np.eye(4, 3, 1)), ValueError, "y at row 0, column 1 is masked"),
    (X, pandas.DataFrame({"a": [0.0, 1.0, 2.0, 3.0], "b": pandas.array([0, 1, None, 3])}),
     ValueError, "y's column 'b' at position 2 is <NA>"),
    (X, pandas.DataFrame(Y, columns=["a", "b", "a"]), ValueError, "two columns named 'a'"),
    (X, pandas.DataFrame({"a": [0.0, 1.0, 2.0, 3.0], "b": [0, 1, "2", 3]}), TypeError,
     "y's column 'b' at position 2 is '2'"),
    (X, pandas.DataFrame({"a": pandas.date_range("2000", periods=4)}), TypeError,
     "y's column 'a' must be numbers"),
    (X, np.array([["0"] * 2] * 4), TypeError, "y must be numbers"),
    ([0, 1, 0.5, 2], Y, ValueError, "x[2] = 0.5 is below the previous x[1] = 1.0"),
])
def test_wrong_points_of_several_columns_are_refused_before_the_call(x, y, error, message):
    known = registered_count()
    with pytest.raises(error, match=re.escape(message)):
        zantrix.register("columns too", x, y)
    assert registered_count() == known


def test_columns_of_numbers_of_any_kind_register():
    frame = pandas.DataFrame({
        "float": [0.0, 1.0, 2.0, 3.0], "int": [0, 2, 4, 6],
        "Int64": pandas.array([0, 1, 2, 3], dtype="Int64"), "bool": [False, True, True, False],
        "objects": pandas.Series([0, 1.5, 2, 3], dtype=object)})
    table = zantrix.register("columns too", X, frame)
    assert table(1.5).tolist() == [1.5, 3.0, 1.5, 1.0, 1.75]
    fortran = zantrix.register("columns too", np.array(X), np.asfortranarray(Y))
    q = np.array(Q)
    assert fortran(q).tobytes() == zantrix.register("columns too", X, Y)(q).tobytes()


def test_the_most_ordinates_are_checked_before_anything_is_copied():
    # Points times columns, beyond MAX_POINTS, cannot be stored; arrays
    # that take no memory show that nothing is copied (the child has 1 GB
    # of address space, a copy would take 2 GB).
    result = run_child("""
        import resource
        resource.setrlimit(resource.RLIMIT_AS, (1 << 30, 1 << 30))
        import numpy as np, zantrix
        most = zantrix.MAX_POINTS
        def many(n, columns):
            return np.broadcast_to(np.float64(0.0), (n, columns))
        for x, y in [(range(most // 2 + 1), many(most // 2 + 1, 2)),
                     (range(most + 1), many(most + 1, 0)), (range(3), many(2, 2)),
                     (range(most // 3), many(most // 3 - 1, 3))]:
            try:
                zantrix.register("big", x, y)
            except BaseException as error:
                print(type(error).__name__, error)
        print(zantrix.load().count)
    """)
    assert result.returncode == 0, result.stderr
    assert result.stdout.splitlines() == [
        "ValueError y has 134217728 points of 2 columns, 268435456 ordinates; a table holds "
        "at most 268435455 (zantrix.MAX_POINTS) of either",
        "ValueError x has 268435456 points; a table holds at most 268435455 "
        "(zantrix.MAX_POINTS)",
        "ValueError x has 3 points but y has 2 rows",
        "ValueError x has 89478485 points but y has 89478484 rows",
        "0",
    ]


def test_a_library_without_the_exports_of_several_columns_keeps_one_column_tables():
    result = run_child("""
        import numpy as np, zantrix
        library = zantrix.load()
        library._exports.newtablecolumns = None
        try:
            zantrix.register("wide", [0, 1], np.zeros((2, 2)))
        except zantrix.ZantrixError as error:
            print(type(error).__name__, error)
        print(library.count, zantrix.register("narrow", [0, 1], [0, 2])(0.5))
    """)
    assert result.returncode == 0, result.stderr
    lines = result.stdout.splitlines()
    assert lines[0].startswith("ZantrixError the library ") and "no NewTableColumns" in lines[0]
    assert lines[1:] == ["0 1.0"]


# --- out= -----------------------------------------------------------------------------

@pytest.mark.parametrize("workers", [1, 3])
def test_every_column_goes_into_out(wide, workers):
    table = wide
    q = np.random.default_rng(2).uniform(-1, 5, (3, 9000))
    out = np.full(q.shape + (3,), np.nan)
    assert table(q, out=out, workers=workers) is out
    assert out.tobytes() == table(q).tobytes()
    one = np.full(q.shape, np.nan)
    assert table(q, out=one, column="tent") is one
    assert one.tobytes() == table(q)[..., 1].tobytes()
    assert table(q, out=q, column=2) is q  # in place, as for one column
    assert (q == 5.0).all()


@pytest.mark.parametrize("x, out, error", [
    (np.zeros(2), np.zeros(2), ValueError),                   # the abscissae's shape
    (np.zeros(2), np.zeros((3, 2)), ValueError),              # columns first
    (np.zeros(2), np.zeros((2, 3), order="F"), ValueError),   # not C-contiguous
    (np.zeros(2), np.zeros((2, 3), np.float32), TypeError),
    (np.zeros(2), np.zeros((2, 4)), ValueError),
    ([0.0, 1.0], np.zeros((2, 3)), TypeError),
    (0.5, np.zeros(3), TypeError),
])
def test_a_wrong_out_for_every_column_is_refused_before_anything_is_written(wide, x, out,
                                                                            error):
    before = out.tobytes()
    with pytest.raises(error):
        wide(x, out=out)
    assert out.tobytes() == before


def test_out_may_not_overlap_the_abscissae(wide):
    memory = np.zeros(12)
    with pytest.raises(ValueError, match="overlaps"):
        wide(memory[:4], out=memory.reshape(4, 3))
    with pytest.raises(ValueError, match="overlaps"):
        wide(memory[4:6], out=memory[:6].reshape(2, 3))
    assert not memory.any()


# --- every column, bit for bit ---------------------------------------------------------

def _payload_nan(payload, sign=0):
    return struct.unpack("<d", struct.pack("<Q", (sign << 63) | (0x7FF8 << 48) | payload))[0]


def _random_table(rng):
    """Points of a random size and order, with repeated abscissae, and
    ordinates with infinities and NaNs of several payloads."""
    n = int(rng.choice([0, 1, 2, 3, int(rng.integers(4, 300)), 5000]))
    columns = int(rng.integers(1, 10))
    x = np.round(rng.uniform(-50, 50, n), int(rng.integers(0, 3)))
    order = str(rng.choice(["check", "sort", "unordered"]))
    if order == "check":
        x.sort()
    y = rng.normal(0, 100, (n, columns))
    special = rng.random((n, columns))
    y[special < 0.03] = math.inf
    y[(special >= 0.03) & (special < 0.06)] = _payload_nan(0x1234)
    y[(special >= 0.06) & (special < 0.08)] = _payload_nan(0xBEEF, sign=1)
    return x, y, order


def _random_abscissae(rng, x):
    size = int(rng.choice([1, 17, 4096 + 3, 70_000]))
    low, high = (x.min(), x.max()) if x.size else (-1.0, 1.0)
    q = rng.uniform(low - 5, high + 5, size)
    q[rng.random(size) < 0.05] = _payload_nan(0x42)
    knots = rng.random(size) < 0.2
    if x.size:
        q[knots] = rng.choice(x, int(knots.sum()))  # on the table's abscissae exactly
    if rng.random() < 0.3:
        q.sort()  # sorted runs take the library's other way through
    return q


def _whole_call(number, q, columns):
    """yTableColumns on all of q in one call, straight into a column-major
    array: the library's own bits, for the package's way to be checked
    against."""
    raw = ctypes.CDLL(LIBRARY)
    raw.yTableColumns.argtypes = [ctypes.c_void_p] * 5
    raw.yTableColumns.restype = ctypes.c_int32
    out = np.empty((columns, q.size))
    cells = [ctypes.c_int32(v) for v in (number, q.size, columns)]
    assert raw.yTableColumns(q.ctypes.data, *map(ctypes.byref, cells), out.ctypes.data) == q.size
    return out


@pytest.mark.parametrize("seed", range(24))
def test_every_column_is_its_one_column_table_bit_for_bit(seed):
    rng = np.random.default_rng(seed)
    x, y, order = _random_table(rng)
    table = zantrix.register("columns too", x, y, order=order)
    q = _random_abscissae(rng, x)
    columns = y.shape[1]
    whole = _whole_call(table.number, q, columns)
    expected = [alone(x, y[:, j].copy(), order)(q) for j in range(columns)]
    for workers in (1, 8):
        got = table(q, workers=workers)
        assert got.shape == q.shape + (columns,)
        # However the package cuts the array (blocks, chunks, threads), the
        # bits of one call on the whole of it, NaN payloads included.
        assert got.T.tobytes() == whole.tobytes(), workers
        for j in range(columns):
            # A table of that column alone: the same bits, NaN payloads
            # included, where two NaN operands meet too.
            assert np.ascontiguousarray(got[:, j]).tobytes() == expected[j].tobytes(), (workers, j)
            assert table(q, workers=workers, column=j).tobytes() == expected[j].tobytes()
    rows = table(q[:50].tolist())
    assert column_bits(v for row in rows for v in row) == column_bits(whole[:, :50].T.ravel())


@pytest.mark.parametrize("workers", [1, 8])
@pytest.mark.parametrize("size", [4097, 70_001])
def test_where_two_nans_meet_the_bits_are_still_one_whole_calls(workers, size):
    # Every element a NaN abscissa on a NaN ordinate: the abscissa's NaN
    # comes out of every column, however the array is cut.
    y = np.array([[_payload_nan(0xBEEF, sign=1), 1.0, 2.0], [3.0, 4.0, _payload_nan(0x1234)]])
    table = zantrix.register("columns too", [0.0, 1.0], y)
    q = np.full(size, _payload_nan(0x42))
    whole = _whole_call(table.number, q, 3)
    quiet = np.asarray(q[:1]).view(np.uint64) | np.uint64(0x0008000000000000)
    assert (whole.view(np.uint64) == quiet).all()
    assert table(q, workers=workers).T.tobytes() == whole.tobytes()
    assert table(q, workers=workers, column=2).tobytes() == whole[2].tobytes()


# --- pickling and threads ---------------------------------------------------------------

def test_a_table_of_columns_pickles_with_its_names_and_order():
    frame = pandas.DataFrame(Y[::-1].copy(), columns=NAMES)
    table = zantrix.register("columns too", X[::-1], frame, order="sort")
    unordered = zantrix.register("column", X[::-1], Y, order="unordered")
    q = [0.5, 1.5, 3.0]
    expected = (table(q, column="tent"), unordered(1.5).tolist())
    assert expected[1] != [2.5, 15.0, 5.0]  # the library's scan, as registered
    data = pickle.dumps([table, unordered])
    # Pickled after its name got fewer columns: the table its number holds.
    zantrix.register("columns too", X, Y[:, :2])
    later = pickle.dumps(table)
    result = run_child(f"""
        import pickle, zantrix
        table, unordered = pickle.loads({data!r})
        print(type(table).__name__, table.columns, table({q!r}, column="tent"))
        print(unordered.columns, unordered(1.5).tolist())
        again = pickle.loads({data!r})[0]
        print(again == table, zantrix.load().count)
        later = pickle.loads({later!r})
        print(later.number == table.number, later.columns, table(1.5).tolist())
    """)
    assert result.returncode == 0, result.stderr
    assert result.stdout.splitlines() == [
        f"TableColumns ('square', 'tent', 'flat') {expected[0]!r}",
        f"(0, 1, 2) {expected[1]!r}",
        "True 2",
        "True (0, 1) [2.5, 15.0]",
    ]


def test_readers_see_one_whole_table_of_columns_while_another_thread_replaces_it():
    # Two data sets of different column counts and sizes, each constant:
    # every call gives one of them whole, in its own shape.
    small = (np.linspace(0, 1, 3), np.full((3, 2), 1.0))
    large = (np.linspace(0, 1, 5000), np.full((5000, 5), 2.0))
    table = zantrix.register("columns too", *small)
    q = np.random.default_rng(5).uniform(0, 1, 20_000)
    stop = threading.Event()
    faults = []

    def reader(workers):
        while not stop.is_set():
            out = table(q, workers=workers)
            seen = (out.shape[1:], np.unique(out).tolist())
            if seen not in (((2,), [1.0]), ((5,), [2.0])):
                faults.append(seen)

    def writer():
        for k in range(300):
            zantrix.register("columns too", *(large if k % 2 else small))
        stop.set()

    threads = [threading.Thread(target=reader, args=(1 + k % 3,)) for k in range(4)]
    threads.append(threading.Thread(target=writer))
    run_together(threads)
    assert not faults
