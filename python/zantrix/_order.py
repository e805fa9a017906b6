"""The order of a table's abscissae, checked or made before registration.

The library takes the first interval, in the given order, whose end lies
above the abscissa: on abscissae that decrease somewhere that is not the
interval a sorted table would use, and the answer is silently another.
So registration asks for the order it should keep:

- "check" (the default): abscissae must not decrease (equal neighbours are
  fine, they make a step); a decrease or a NaN abscissa is a ValueError
  naming the first point out of order;
- "sort": the points are sorted by abscissa, stably (points of equal
  abscissae keep their given order); a NaN abscissa has no place in that
  order and is a ValueError;
- "unordered": the points go to the library as given, and the library's
  scan decides.

zantrix-eval's --sort and --unordered options mean the same.
"""

from __future__ import annotations

import array
import itertools
import math
import operator
from typing import Any, Iterable, Optional, Tuple

from ._convert import numpy_of as _numpy_of

ORDERS = ("check", "sort", "unordered")


def check_mode(order: object) -> str:
    """order itself if it is one of ORDERS; ValueError otherwise."""
    if not isinstance(order, str) or order not in ORDERS:
        raise ValueError(f"order must be 'check', 'sort' or 'unordered', not {order!r}")
    return order


def arrange(xs: Any, ys: Any, order: str) -> Tuple[Any, Any]:
    """The points (contiguous doubles: numpy arrays or array('d')) in the
    order asked for; new arrays where they are sorted, the given ones
    otherwise (they may be the caller's own: they are never changed)."""
    if order == "unordered":
        return xs, ys
    numpy = _numpy_of(xs)
    if numpy is None and _in_order(xs):
        return xs, ys
    nan = _first_nan(numpy, xs)
    down = _first_decrease(numpy, xs)
    if nan is not None and (order == "sort" or down is None or nan < down):
        raise ValueError(f"x[{nan}] is NaN, which has no place in order; "
                         "order='unordered' keeps the given order")
    if down is None:
        return xs, ys
    if order == "check":
        raise ValueError(
            f"x[{down}] = {float(xs[down])!r} is below the previous x[{down - 1}] = "
            f"{float(xs[down - 1])!r}: abscissae must not decrease; order='sort' sorts "
            "the points by x, order='unordered' keeps the given order")
    if numpy is not None:
        permutation = numpy.argsort(xs, kind="stable")
        return xs[permutation], _take(numpy, ys, permutation)
    permutation = sorted(range(len(xs)), key=xs.__getitem__)  # sorted() is stable
    return _take(None, xs, permutation), _take(None, ys, permutation)


def _in_order(xs: Any) -> bool:
    """True when no abscissa decreases and none is NaN, in one pass: a
    comparison with NaN is false."""
    if len(xs) == 1:
        return not math.isnan(xs[0])
    return all(map(operator.le, xs, itertools.islice(xs, 1, None)))


def _first(flags: Iterable[bool], start: int = 0) -> Optional[int]:
    """The position of the first true flag, counted from start."""
    return next(itertools.compress(itertools.count(start), flags), None)


def _first_nan(numpy: Any, xs: Any) -> Optional[int]:
    if numpy is not None:
        found = numpy.flatnonzero(numpy.isnan(xs))
        return int(found[0]) if found.size else None
    return _first(map(math.isnan, xs))


def _first_decrease(numpy: Any, xs: Any) -> Optional[int]:
    """The first k with x[k] < x[k - 1] (NaN neighbours compare as in order)."""
    if numpy is not None:
        found = numpy.flatnonzero(xs[1:] < xs[:-1])
        return int(found[0]) + 1 if found.size else None
    return _first(map(operator.lt, itertools.islice(xs, 1, None), xs), 1)


def _take(numpy: Any, values: Any, permutation: Any) -> Any:
    """values in the order of permutation, as new contiguous doubles."""
    if numpy is not None:
        return numpy.ascontiguousarray(numpy.asarray(values)[permutation])
    if _numpy_of(values) is not None:
        return values[list(permutation)]
    return array.array("d", map(values.__getitem__, permutation))
