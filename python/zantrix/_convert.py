"""The caller's arguments in the library's form, and the results in theirs.

- A table's name: str (UTF-8) or bytes, checked against what the library
  keeps of it.
- A table's points: any sequence, iterable, 1-D numpy array or pandas Series
  of real numbers, as contiguous doubles, counted against MAX_POINTS before
  they are copied; a missing value (a masked element, pandas' <NA>) refused.
- Abscissae to evaluate at: a numpy array of any shape and numeric dtype
  (masked or not, results written into out= if given), a pandas Series
  (nullable or not) or a list or other iterable (nested lists kept), as
  contiguous doubles with room for as many results, which are given back
  shaped as the abscissae were; or, for every column of a table of
  several, room for a row of results for each abscissa, given back as an
  array with one more axis, a DataFrame or a list of rows. An item that is
  not a real number raises TypeError naming its position before anything
  is evaluated.

numpy and pandas are looked up among the modules already imported: values
of neither need neither.
"""

from __future__ import annotations

import array
import math
import sys
from typing import Any, Iterator, List, Optional, Tuple

from ._limits import MAX_POINTS, NAME_BYTES
from ._types import Name

# --- names ----------------------------------------------------------------------


def name_bytes(name: Name) -> bytes:
    """The name as the library is given it; TypeError for a name that is
    not str or bytes, ValueError for one the library would cut."""
    if isinstance(name, str):
        raw = name.encode("utf-8")
    elif isinstance(name, bytes):
        raw = name
    else:
        raise TypeError(f"a table name is str or bytes, not {type(name).__name__}")
    # The library drops leading blanks and cuts to 30 bytes: a longer name
    # would silently share a table with every name of the same first 30.
    if len(name_key(raw)) > NAME_BYTES:
        raise ValueError(
            f"table name {name!r} is longer than {NAME_BYTES} bytes (after leading and "
            "trailing blanks); the library would cut it")
    return raw


def name_key(raw: bytes) -> bytes:
    """The bytes the library compares: no leading or trailing blanks."""
    return raw.lstrip(b" ").rstrip(b" ")


# --- a table's points -------------------------------------------------------------


def points(x: Any, y: Any) -> Tuple[Any, Any]:
    """x and y as contiguous doubles (numpy arrays or array('d'), which may
    be the caller's own arrays: to be read, never changed); ValueError for
    more points than a table holds (before copying, where x and y know their
    length), lengths that differ or a missing value, TypeError for items
    that are not numbers."""
    check_counts(known_length(x), known_length(y))
    xs = doubles(x, "x")
    ys = doubles(y, "y")
    check_counts(len(xs), len(ys))
    return xs, ys


def raw_doubles(held: Any) -> bytes:
    """A copy of the bytes of contiguous doubles."""
    return bytes(memoryview(held).cast("B"))


def doubles(values: Any, what: str) -> Any:
    """values (a sequence, iterable, 1-D numpy array or pandas Series of
    real numbers) as contiguous doubles: a numpy array (the caller's own
    where it is one already) or array('d'). ValueError for a missing value
    or another dimension, TypeError naming the first item that is not a
    number; `what` names the values in those messages."""
    if isinstance(values, (str, bytes, bytearray)):
        raise TypeError(f"{what} must be numbers, not {type(values).__name__}")
    values = present_points(values, what)
    numpy = numpy_of(values)
    if numpy is not None:
        check_numeric(values, what)
        if values.ndim != 1:
            several = ", or two-dimensional for several columns" if what == "y" else ""
            raise ValueError(f"{what} must be one-dimensional{several}, not of shape "
                             f"{values.shape}")
        return numpy.ascontiguousarray(values, dtype=numpy.float64)
    items = values if isinstance(values, (list, tuple)) else list(values)
    try:
        held = array.array("d", items)
    except TypeError:
        held = array.array("d")
        for position, item in enumerate(items):
            if isinstance(item, (str, bytes, bytearray)):
                raise _not_a_number(what, (position,), item) from None
            try:
                held.append(item)
            except TypeError:
                raise _not_a_number(what, (position,), item) from None
    return held


def check_counts(nx: Optional[int], ny: Optional[int]) -> None:
    """ValueError for more points than a table holds, or for x and y of
    different lengths; None is a count not known yet."""
    for what, count in (("x", nx), ("y", ny)):
        if count is not None and count > MAX_POINTS:
            raise ValueError(f"{what} has {count} points; a table holds at most {MAX_POINTS} "
                             "(zantrix.MAX_POINTS)")
    if nx is not None and ny is not None and nx != ny:
        raise ValueError(f"x has {nx} points but y has {ny}")


def known_length(values: Any) -> Optional[int]:
    """How many items values holds, where that is known without reading
    them (a list, a range, an array: anything with a len()); None for an
    iterator or generator."""
    if isinstance(values, (str, bytes, bytearray)) or not hasattr(values, "__len__"):
        return None
    try:
        return len(values)
    except TypeError:  # a 0-d array, say: it is refused elsewhere
        return None


def present_points(values: Any, what: str) -> Any:
    """For a numpy masked array or a pandas nullable column (Series or
    array): its values as a plain numpy array, or ValueError naming the
    first missing one, since a table's points must all be numbers. Other
    values are given back as they are."""
    numpy = sys.modules.get("numpy")
    if numpy is not None and isinstance(values, numpy.ma.MaskedArray):
        missing, plain, shown = numpy.ma.getmaskarray(values), values.data, "masked"
    else:
        column = nullable_column(values)
        if column is None:
            return values
        (plain, missing), shown = column, "<NA>"
        numpy = sys.modules["numpy"]
    if missing.ndim == 1 and missing.any():
        position = int(numpy.argmax(missing))
        raise ValueError(f"{what} at position {position} is {shown}, a missing value: a "
                         "table's points must all be numbers")
    return plain


# --- abscissae and their results ----------------------------------------------------


class Abscissae:
    """Abscissae as the library reads them: `size` contiguous doubles at
    address `x`, and room for as many results at address `y`; results()
    gives those in the form the caller's abscissae call for. It holds the
    arrays the addresses point into.

    Made without room (room=False), it is for every column of a table of
    several: rows_room(columns) makes room for a row of results per
    abscissa, rows() gives them in the caller's form."""

    __slots__ = ("x", "y", "size")

    x: int
    y: int
    size: int

    def results(self) -> Any:
        raise NotImplementedError

    def rows_room(self, numpy: Any, columns: int) -> Any:
        """A C-contiguous float64 array of `size` rows and `columns`
        columns, to write the results into (out=, where given, seen so);
        TypeError or ValueError for an out= they cannot go into."""
        return numpy.empty((self.size, columns))

    def rows(self, numpy: Any, values: Any, labels: Tuple[Any, ...]) -> Any:
        """The results written into rows_room's array, in the caller's
        form; labels: the columns' names."""
        raise NotImplementedError


def abscissae(x: Any, numpy: Any, out: Any, room: bool = True) -> Abscissae:
    """x, which is not a single number, as the library reads it (numpy:
    numpy_of(x)); TypeError for what no table takes, TypeError or
    ValueError for an out= the results cannot go into (with room=False:
    for rows_room to check)."""
    if numpy is not None:
        return _Array(numpy, x, out, room)
    if isinstance(x, (str, bytes, bytearray)):
        raise TypeError(f"abscissae must be numbers, not {type(x).__name__}")
    pandas = sys.modules.get("pandas")
    if pandas is not None:
        if isinstance(x, pandas.DataFrame):
            raise TypeError("a DataFrame has several columns: evaluate one column, "
                            "e.g. table(frame['x'])")
        if isinstance(x, pandas.Series):
            return _Column(pandas, x, room)
    if not hasattr(x, "__iter__"):
        raise TypeError(f"abscissae must be numbers, not {type(x).__name__}")
    return _Listed(x, room)


class _Array(Abscissae):
    """A numpy array: a float64 array of its shape (a float for a 0-d one),
    out itself where given, a masked array with x's mask for a masked one.
    Every column: an array of its shape and one more axis, of the columns
    (a 1-D one for a 0-d array), out itself where given, a masked array
    with x's mask along every column for a masked one."""

    __slots__ = ("_numpy", "_given", "_source", "_result", "_out")

    def __init__(self, numpy: Any, x: Any, out: Any, room: bool = True) -> None:
        check_numeric(x, "abscissae")
        masked = isinstance(x, numpy.ma.MaskedArray)
        source = numpy.asarray(x.data if masked else x, dtype=numpy.float64, order="C")
        result: Any
        if not room:
            result = None
        elif out is None:
            result = numpy.empty(source.shape, dtype=numpy.float64)
        else:
            result = _checked_out(numpy, out, source, source.shape)
        self._numpy, self._given, self._out = numpy, x if masked else None, out
        self._source, self._result = source, result
        self.x, self.size = source.ctypes.data, source.size
        self.y = 0 if result is None else result.ctypes.data

    def results(self) -> Any:
        if self._out is not None:
            return self._out
        result = self._result
        if self._given is not None:
            numpy = self._numpy
            return numpy.ma.array(result, mask=numpy.ma.getmaskarray(self._given).copy())
        return float(result) if result.ndim == 0 else result

    def rows_room(self, numpy: Any, columns: int) -> Any:
        source = self._source
        shape = source.shape + (columns,)
        if self._out is None:
            self._result = numpy.empty(shape)
        else:
            self._result = _checked_out(numpy, self._out, source, shape)
        return self._result.reshape(self.size, columns)  # a view: C-contiguous

    def rows(self, numpy: Any, values: Any, labels: Tuple[Any, ...]) -> Any:
        if self._out is not None:
            return self._out
        result = self._result
        if self._given is not None:
            mask = numpy.ma.getmaskarray(self._given)[..., None]
            return numpy.ma.array(result, mask=numpy.broadcast_to(mask, result.shape).copy())
        return result


class _Column(Abscissae):
    """A pandas Series: a Series of its index and name. A nullable column
    (Int64, Float64, boolean ...) gives a Float64 one, <NA> where x has
    <NA>."""

    __slots__ = ("_pandas", "_series", "_values", "_missing")

    def __init__(self, pandas: Any, x: Any, room: bool = True) -> None:
        import numpy

        nullable = nullable_column(x)
        if nullable is None:
            values, self._missing = _Array(numpy, x.to_numpy(), None, room), None
        else:
            values, self._missing = _Array(numpy, nullable[0], None, room), nullable[1]
        self._pandas, self._series, self._values = pandas, x, values
        self.x, self.y, self.size = values.x, values.y, values.size

    def results(self) -> Any:
        result = self._values.results()
        if self._missing is not None:
            result = self._pandas.arrays.FloatingArray(result, self._missing)
        return self._pandas.Series(result, index=self._series.index, name=self._series.name)

    def rows(self, numpy: Any, values: Any, labels: Tuple[Any, ...]) -> Any:
        """A DataFrame of x's index, a column of each name (Float64 ones,
        <NA> in every column where x has <NA>, for a nullable x)."""
        pandas = self._pandas
        names = (pandas.RangeIndex(len(labels)) if labels == tuple(range(len(labels)))
                 else pandas.Index(list(labels)))
        index = self._series.index
        if self._missing is None:
            return pandas.DataFrame(values, index=index, columns=names)
        missing = self._missing
        frame = pandas.DataFrame(
            {j: pandas.arrays.FloatingArray(numpy.ascontiguousarray(values[:, j]),
                                            missing.copy()) for j in range(len(labels))},
            index=index)
        frame.columns = names
        return frame


class _Listed(Abscissae):
    """A list or other iterable, read once: a list of floats, nested as x
    is."""

    __slots__ = ("_flat", "_shape", "_out")

    def __init__(self, x: Any, room: bool = True) -> None:
        items = x if isinstance(x, list) else list(x)
        try:
            flat = array.array("d", items)
            shape = None
        except TypeError:
            flat = array.array("d")
            shape = _gather(items, (), flat)
        out = array.array("d", bytes(8 * len(flat) if room else 0))
        self._flat, self._shape, self._out = flat, shape, out
        self.x, self.y, self.size = flat.buffer_info()[0], out.buffer_info()[0], len(flat)

    def results(self) -> Any:
        if self._shape is None:
            return self._out.tolist()
        return _rebuild(self._shape, iter(self._out))

    def rows(self, numpy: Any, values: Any, labels: Tuple[Any, ...]) -> Any:
        """A list of rows (lists of floats), nested as x is."""
        rows = values.tolist()
        if self._shape is None:
            return rows
        return _rebuild(self._shape, iter(rows))


def _gather(items: List[Any], position: Tuple[int, ...],
            flat: "array.array[float]") -> List[Any]:
    """Appends the numbers of a nested list to flat, depth first; gives the
    shape to rebuild the results with (None for a number, a list for a
    list). Raises TypeError naming the first item that is neither."""
    shape: List[Any] = []
    for index, item in enumerate(items):
        where = position + (index,)
        if isinstance(item, (str, bytes, bytearray)) or item is None:
            raise _not_a_number("abscissa", where, item)
        try:
            flat.append(item)
            shape.append(None)
            continue
        except TypeError:
            pass
        if not hasattr(item, "__iter__"):
            raise _not_a_number("abscissa", where, item)
        inner = item if isinstance(item, list) else list(item)
        shape.append(_gather(inner, where, flat))
    return shape


def _rebuild(shape: List[Any], values: Iterator[Any]) -> List[Any]:
    return [next(values) if part is None else _rebuild(part, values) for part in shape]


def _checked_out(numpy: Any, out: Any, source: Any, shape: Tuple[int, ...]) -> Any:
    """out, if source's results, of that shape, may be written into it."""
    if not isinstance(out, numpy.ndarray) or isinstance(out, numpy.ma.MaskedArray):
        raise TypeError(f"out must be a numpy array, not {type(out).__name__}")
    if out.dtype != numpy.float64:
        raise TypeError(f"out must be float64, not {out.dtype}")
    if out.shape != shape:
        if shape == source.shape:
            raise ValueError(f"out has shape {out.shape}, the abscissae {source.shape}")
        raise ValueError(f"out has shape {out.shape}, the results {shape} (the abscissae's "
                         "and one more axis, of the columns)")
    if not out.flags.c_contiguous or not out.flags.writeable:
        raise ValueError("out must be C-contiguous and writeable")
    # The library reads each block of abscissae before it writes its
    # results, so the very same memory is fine for one result an abscissa;
    # any other overlap is not.
    same = out.ctypes.data == source.ctypes.data and shape == source.shape
    if not same and out.size and numpy.shares_memory(out, source):
        raise ValueError("out overlaps the abscissae other than exactly" if shape == source.shape
                         else "out overlaps the abscissae")
    return out


# --- what the caller's containers are -----------------------------------------------


def numpy_of(value: Any) -> Any:
    """The numpy module if value is a numpy array, without importing numpy
    otherwise."""
    numpy = sys.modules.get("numpy")
    if numpy is not None and isinstance(value, numpy.ndarray):
        return numpy
    return None


def check_numeric(values: Any, what: str) -> None:
    """TypeError for a numpy array of anything but numbers."""
    # numpy would read text such as "1.5" as a number: refuse all but
    # integers and reals, as for sequences. Booleans count as 0 and 1, as
    # a Python True or False does.
    if values.dtype.kind not in "biuf":
        raise TypeError(f"{what} must be numbers, not an array of {values.dtype}")


def _not_a_number(what: str, position: Tuple[int, ...], item: Any) -> TypeError:
    where = ", ".join(map(str, position))
    return TypeError(f"{what} at position {where} is {item!r}, not a real number")


def _pandas_masked(values: Any) -> Any:
    """The pandas nullable array (Int64, Float64, boolean ...) of a Series
    or the array itself; None for anything else."""
    pandas = sys.modules.get("pandas")
    if pandas is None:
        return None
    masked = tuple(kind for kind in (getattr(pandas.arrays, name, None) for name in (
        "IntegerArray", "FloatingArray", "BooleanArray")) if kind is not None)
    inner = values.array if isinstance(values, pandas.Series) else values
    return inner if isinstance(inner, masked) else None


def nullable_column(values: Any) -> Optional[Tuple[Any, Any]]:
    """For a pandas Series of a nullable dtype (Int64, Float64, boolean
    ...): its values as float64 (NaN where missing) and a boolean array
    that is true where a value is missing (<NA>). None for anything else."""
    inner = _pandas_masked(values)
    if inner is None:
        return None
    import numpy

    missing = numpy.asarray(inner.isna(), dtype=bool)
    return inner.to_numpy(dtype=numpy.float64, na_value=math.nan), missing
