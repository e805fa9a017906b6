"""What the caller's containers say before their values are copied: how
many points they hold, and which of their values are missing (numpy's
masked arrays, pandas' nullable columns). numpy and pandas are looked up
among the modules already imported: values of neither need neither."""

from __future__ import annotations

import math
import sys
from typing import Any, Optional, Tuple


def numpy_of(value: Any) -> Any:
    """The numpy module if value is a numpy array, without importing numpy
    otherwise."""
    numpy = sys.modules.get("numpy")
    if numpy is not None and isinstance(value, numpy.ndarray):
        return numpy
    return None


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
