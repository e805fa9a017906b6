"""Tables of several ordinate columns: their points as NewTableColumns takes
them, a column picked by position or name, and the evaluation of every
column (or of one) through yTableColumns.

- Ordinates: a 2-D numpy array (masked or not) of one row per point, or a
  pandas DataFrame of one column per ordinate column (its column names
  kept). The library takes them column after column, so they are copied
  once, transposed, as the table is registered. An array's columns are
  named by their positions, 0 to columns - 1.
- A column: an integer is a position, counted from 0 (from the end when
  negative), as numpy's and DataFrame.iloc's; anything else is a name.
  A table registered from a 1-D y has one column, named as the table.
- Evaluation: yTableColumns writes a block of count rows column after
  column, and the caller's results are one row of columns after the other
  (numpy's usual layout): each block goes into a scratch block small
  enough to stay in the processor's cache and is copied from there into
  its rows, transposed. One column j is the last of the j + 1 columns a
  block gets.
"""

from __future__ import annotations

import ctypes
import sys
from typing import Any, Callable, Optional, Tuple

from . import _convert
from ._limits import MAX_POINTS

Evaluate = Callable[[int, int], int]  # (first abscissa, abscissa count) -> rows

# The doubles of results a scratch block holds (256 KiB): one yTableColumns
# call gets about this many, so that the block is still in the cache when
# it is copied into the caller's rows, and the call's own cost (about a
# microsecond) stays small against it. A block's rows are a whole multiple
# of _ALIGN_ROWS, however many the columns, as the chunks of workers=N are,
# so that blocks and chunks line up. Where a call starts does not change a
# single bit: every element, NaN payloads included, is what a table of its
# column alone gives.
_BLOCK_DOUBLES = 1 << 15
_ALIGN_ROWS = 256


def is_matrix(y: Any) -> bool:
    """Whether y registers a table of several columns: a 2-D numpy array
    or a pandas DataFrame."""
    numpy = sys.modules.get("numpy")
    if numpy is not None and isinstance(y, numpy.ndarray):
        return bool(y.ndim == 2)
    pandas = sys.modules.get("pandas")
    return pandas is not None and isinstance(y, pandas.DataFrame)


# --- registering ------------------------------------------------------------------


def points(x: Any, y: Any) -> Tuple[Any, Any, Tuple[Any, ...]]:
    """x as contiguous doubles, y (is_matrix) as a float64 array of one row
    per point (the caller's own where it is one already: to be read,
    never changed), and the columns' names.

    ValueError for a y of another number of rows than x has points, for
    more ordinates (points times columns) or points than a table holds
    (before anything is copied, where x knows its length), for duplicate
    column names and missing values; TypeError for items that are not
    numbers."""
    numpy = sys.modules["numpy"]
    frame = not isinstance(y, numpy.ndarray)
    n, columns = y.shape
    nx = _convert.known_length(x)
    _check_shape(nx, n, columns)
    labels = _labels(y) if frame else tuple(range(columns))
    rows = _frame_rows(numpy, y, labels) if frame else _array_rows(numpy, y)
    xs = _convert.doubles(x, "x")
    _check_shape(len(xs), n, columns)
    return xs, rows, labels


def _check_shape(nx: Optional[int], n: int, columns: int) -> None:
    """ValueError for more points or ordinates than a table holds, or for
    x and y of different lengths; nx None is a count not known yet."""
    _convert.check_counts(nx, None)
    if n * columns > MAX_POINTS or n > MAX_POINTS:
        raise ValueError(f"y has {n} points of {columns} columns, {n * columns} ordinates; a "
                         f"table holds at most {MAX_POINTS} (zantrix.MAX_POINTS) of either")
    if nx is not None and nx != n:
        hint = (": y holds one row per point (y.T has one row per point)" if columns == nx
                else "")
        raise ValueError(f"x has {nx} points but y has {n} rows{hint}")


def _labels(frame: Any) -> Tuple[Any, ...]:
    labels = tuple(frame.columns.tolist())
    seen = set()
    for label in labels:
        if label in seen:
            raise ValueError(f"y has two columns named {label!r}: a table's columns are "
                             "picked by name, so each name must be its own")
        seen.add(label)
    return labels


def _array_rows(numpy: Any, y: Any) -> Any:
    """A 2-D numpy array as float64 (itself where it is so); ValueError
    naming the first masked element."""
    _convert.check_numeric(y, "y")
    if isinstance(y, numpy.ma.MaskedArray):
        missing = numpy.ma.getmaskarray(y)
        if missing.any():
            row, column = numpy.unravel_index(int(numpy.argmax(missing)), missing.shape)
            raise ValueError(f"y at row {row}, column {column} is masked, a missing value: a "
                             "table's points must all be numbers")
        y = y.data
    return numpy.asarray(y, dtype=numpy.float64)


def _frame_rows(numpy: Any, frame: Any, labels: Tuple[Any, ...]) -> Any:
    """A DataFrame's columns as one float64 array of one row per point,
    each column read as a 1-D y is (a nullable one without <NA>, objects
    that are numbers)."""
    by_column = numpy.empty((len(labels), len(frame)))  # column after column
    for position, label in enumerate(labels):
        column = frame.iloc[:, position]
        what = f"y's column {label!r}"
        values = _convert.present_points(column, what)
        if values is column:
            values = column.to_numpy()
            if values.dtype.kind == "O":
                values = _convert.doubles(values.tolist(), what)
            else:
                _convert.check_numeric(values, what)
        by_column[position] = values
    return by_column.T


def column_major(rows: Any) -> bytes:
    """The ordinates as NewTableColumns reads them: column after column."""
    return bytes(rows.T.tobytes())


# --- picking a column ---------------------------------------------------------------


def position(column: Any, labels: Tuple[Any, ...], table: Any) -> int:
    """The position of `column` among the columns named `labels`: an
    integer is a position (from the end when negative), anything else a
    name. IndexError for a position beyond the columns, KeyError for a name
    no column has, TypeError for a bool or a name that is no label."""
    if isinstance(column, bool):
        raise TypeError("a column is an integer position or a column's name, not bool")
    index = getattr(column, "__index__", None)
    count = len(labels)
    if index is not None:
        at = int(index())
        if not -count <= at < count:
            raise IndexError(f"column {at} is beyond the {count} columns of table {table!r}")
        return at % count
    try:
        hash(column)
    except TypeError:
        raise TypeError("a column is an integer position or a column's name, not "
                        f"{type(column).__name__}") from None
    try:
        return labels.index(column)
    except ValueError:
        raise KeyError(f"table {table!r} has no column named {column!r}; its columns: "
                       f"{_shown(labels)}") from None


def _shown(labels: Tuple[Any, ...]) -> str:
    shown = ", ".join(map(repr, labels[:12]))
    return shown + (", ..." if len(labels) > 12 else "")


# --- evaluating ------------------------------------------------------------------------


def block_rows(columns: int) -> int:
    """The rows of a scratch block of that many columns."""
    rows = _BLOCK_DOUBLES // max(columns, 1)
    return max(_ALIGN_ROWS, rows - rows % _ALIGN_ROWS)


def _by_blocks(export: Any, number: int, x: int, columns: int, scratch_at: int,
               block: int, take: Callable[[int, int], None]) -> Evaluate:
    """evaluate(start, count): yTableColumns on abscissae start.. of x, at
    most `block` of them a call, into the scratch block at scratch_at (block
    rows of `columns` columns), take(start, length) moving each call's
    results out; the number of rows evaluated (short of count when the
    library says the number denotes no table)."""
    def evaluate(start: int, count: int) -> int:
        cells = _Cells(number=number, columns=columns)
        address = ctypes.addressof(cells)
        number_at, count_at = address + _Cells.number.offset, address + _Cells.count.offset
        columns_at = address + _Cells.columns.offset
        done, end = 0, start + count
        while start < end:
            length = min(block, end - start)
            cells.count = length
            if export(x + 8 * start, number_at, count_at, columns_at, scratch_at) != length:
                return done
            take(start, length)
            start += length
            done += length
        return done
    return evaluate


def every_column(export: Any, number: int, x: int, rows: Any, columns: int) -> Evaluate:
    """evaluate(start, count): yTableColumns on abscissae start.. of x into
    rows[start:start + count], a C-contiguous float64 array of `columns`
    columns, block after block; as _by_blocks's."""
    def evaluate(start: int, count: int) -> int:
        block = min(block_rows(columns), count)
        scratch = sys.modules["numpy"].empty(block * columns)

        def take(at: int, length: int) -> None:
            rows[at:at + length] = scratch[:length * columns].reshape(columns, length).T

        return _by_blocks(export, number, x, columns, scratch.ctypes.data, block,
                          take)(start, count)
    return evaluate


def one_column(export: Any, number: int, x: int, y: int, column: int) -> Evaluate:
    """evaluate(start, count): column `column` (from 0, above 0) of
    yTableColumns on abscissae start.. of x into the contiguous doubles
    from y + 8 * start, block after block; as _by_blocks's."""
    columns = column + 1

    def evaluate(start: int, count: int) -> int:
        block = min(block_rows(columns), count)
        scratch = (ctypes.c_double * (block * columns))()
        scratch_at = ctypes.addressof(scratch)

        def take(at: int, length: int) -> None:
            ctypes.memmove(y + 8 * at, scratch_at + 8 * column * length, 8 * length)

        return _by_blocks(export, number, x, columns, scratch_at, block, take)(start, count)
    return evaluate


class _Cells(ctypes.Structure):
    """One evaluation's integer arguments, passed by address."""
    _fields_ = [("number", ctypes.c_int32), ("count", ctypes.c_int32),
                ("columns", ctypes.c_int32)]
