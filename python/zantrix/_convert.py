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
  shaped as the abscissae were. An item that is not a real number raises
  TypeError naming its position before anything is evaluated.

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
    _check_counts(known_length(x), known_length(y))
    xs = _doubles(x, "x")
    ys = _doubles(y, "y")
    _check_counts(len(xs), len(ys))
    return xs, ys


def raw_doubles(held: Any) -> bytes:
    """A copy of the bytes of contiguous doubles."""
    return bytes(memoryview(held).cast("B"))


def _doubles(values: Any, what: str) -> Any:
    if isinstance(values, (str, bytes, bytearray)):
        raise TypeError(f"{what} must be numbers, not {type(values).__name__}")
    values = present_points(values, what)
    numpy = numpy_of(values)
    if numpy is not None:
        check_numeric(values, what)
        if values.ndim != 1:
            raise ValueError(f"{what} must be one-dimensional, not of shape {values.shape}")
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


def _check_counts(nx: Optional[int], ny: Optional[int]) -> None:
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
    arrays the addresses point into."""

    __slots__ = ("x", "y", "size")

    x: int
    y: int
    size: int

    def results(self) -> Any:
        raise NotImplementedError


def abscissae(x: Any, numpy: Any, out: Any) -> Abscissae:
    """x, which is not a single number, as the library reads it (numpy:
    numpy_of(x)); TypeError for what no table takes, TypeError or
    ValueError for an out= the results cannot go into."""
    if numpy is not None:
        return _Array(numpy, x, out)
    if isinstance(x, (str, bytes, bytearray)):
        raise TypeError(f"abscissae must be numbers, not {type(x).__name__}")
    pandas = sys.modules.get("pandas")
    if pandas is not None:
        if isinstance(x, pandas.DataFrame):
            raise TypeError("a DataFrame has several columns: evaluate one column, "
                            "e.g. table(frame['x'])")
        if isinstance(x, pandas.Series):
            return _Column(pandas, x)
    if not hasattr(x, "__iter__"):
        raise TypeError(f"abscissae must be numbers, not {type(x).__name__}")
    return _Listed(x)


class _Array(Abscissae):
    """A numpy array: a float64 array of its shape (a float for a 0-d one),
    out itself where given, a masked array with x's mask for a masked one."""

    __slots__ = ("_numpy", "_given", "_source", "_result", "_out")

    def __init__(self, numpy: Any, x: Any, out: Any) -> None:
        check_numeric(x, "abscissae")
        masked = isinstance(x, numpy.ma.MaskedArray)
        source = numpy.asarray(x.data if masked else x, dtype=numpy.float64, order="C")
        if out is None:
            result = numpy.empty(source.shape, dtype=numpy.float64)
        else:
            result = _checked_out(numpy, out, source)
        self._numpy, self._given, self._out = numpy, x if masked else None, out
        self._source, self._result = source, result
        self.x, self.y, self.size = source.ctypes.data, result.ctypes.data, source.size

    def results(self) -> Any:
        if self._out is not None:
            return self._out
        result = self._result
        if self._given is not None:
            numpy = self._numpy
            return numpy.ma.array(result, mask=numpy.ma.getmaskarray(self._given).copy())
        return float(result) if result.ndim == 0 else result


class _Column(Abscissae):
    """A pandas Series: a Series of its index and name. A nullable column
    (Int64, Float64, boolean ...) gives a Float64 one, <NA> where x has
    <NA>."""

    __slots__ = ("_pandas", "_series", "_values", "_missing")

    def __init__(self, pandas: Any, x: Any) -> None:
        import numpy

        nullable = nullable_column(x)
        if nullable is None:
            values, self._missing = _Array(numpy, x.to_numpy(), None), None
        else:
            values, self._missing = _Array(numpy, nullable[0], None), nullable[1]
        self._pandas, self._series, self._values = pandas, x, values
        self.x, self.y, self.size = values.x, values.y, values.size

    def results(self) -> Any:
        result = self._values.results()
        if self._missing is not None:
            result = self._pandas.arrays.FloatingArray(result, self._missing)
        return self._pandas.Series(result, index=self._series.index, name=self._series.name)


class _Listed(Abscissae):
    """A list or other iterable, read once: a list of floats, nested as x
    is."""

    __slots__ = ("_flat", "_shape", "_out")

    def __init__(self, x: Any) -> None:
        items = x if isinstance(x, list) else list(x)
        try:
            flat = array.array("d", items)
            shape = None
        except TypeError:
            flat = array.array("d")
            shape = _gather(items, (), flat)
        out = array.array("d", bytes(8 * len(flat)))
        self._flat, self._shape, self._out = flat, shape, out
        self.x, self.y, self.size = flat.buffer_info()[0], out.buffer_info()[0], len(flat)

    def results(self) -> Any:
        if self._shape is None:
            return self._out.tolist()
        return _rebuild(self._shape, iter(self._out))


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


def _rebuild(shape: List[Any], values: Iterator[float]) -> List[Any]:
    return [next(values) if part is None else _rebuild(part, values) for part in shape]


def _checked_out(numpy: Any, out: Any, source: Any) -> Any:
    """out, if the library may write source's results into it."""
    if not isinstance(out, numpy.ndarray) or isinstance(out, numpy.ma.MaskedArray):
        raise TypeError(f"out must be a numpy array, not {type(out).__name__}")
    if out.dtype != numpy.float64:
        raise TypeError(f"out must be float64, not {out.dtype}")
    if out.shape != source.shape:
        raise ValueError(f"out has shape {out.shape}, the abscissae {source.shape}")
    if not out.flags.c_contiguous or not out.flags.writeable:
        raise ValueError("out must be C-contiguous and writeable")
    # The library reads each block of abscissae before it writes its
    # results, so the very same memory is fine; any other overlap is not.
    same = out.ctypes.data == source.ctypes.data
    if not same and out.size and numpy.shares_memory(out, source):
        raise ValueError("out overlaps the abscissae other than exactly")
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
