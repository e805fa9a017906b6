"""Calls a type checker must accept, each result of the precise type the
package gives (mypy checks this file; it is not run)."""

import decimal
import fractions
from typing import Any, List, Tuple, Union

import numpy as np
import numpy.typing as npt
import pandas  # type: ignore[import]  # pandas has no types of its own

import zantrix

table: zantrix.Table = zantrix.register("typed", [0.0, 1.0, 2.0], np.array([0.0, 2.0, 4.0]))
zantrix.register("typed", range(3), (v * 2.0 for v in range(3)), order="sort")
zantrix.load().register(b"typed", [0, 1], [True, False], order="unordered")

one: float = table(0.5)
whole: float = table(1)
flag: float = table(True)
scalar: float = table(np.float32(0.5))
exact: float = table(fractions.Fraction(1, 3)) + table(decimal.Decimal("0.5"))
many: npt.NDArray[np.float64] = table(np.linspace(0.0, 2.0, 5), workers=2)
into: npt.NDArray[np.float64] = table(np.zeros((2, 3), dtype=np.int32), out=np.empty((2, 3)))
listed: List[float] = table([0.5, 1, 1.5])
from_range: List[float] = table(range(3))
generated: List[float] = table(v / 2 for v in range(4))
nested: List[Any] = table([[0.5], 1.0, [[2.0]]])
column = table(pandas.Series([0.5, None], dtype="Float64"))
by_number: float = zantrix.evaluate(table.number, 0.25)
by_number_array: npt.NDArray[np.float64] = zantrix.load().evaluate(table.number, np.ones(3))
most: int = zantrix.MAX_POINTS


def either(values: Union[float, npt.NDArray[np.float64]]) -> Union[float, npt.NDArray[np.float64]]:
    return table(values)

# Tables of several columns: register() gives a Table or a TableColumns by
# the array's dimensions, which the checker cannot see; annotated, every
# call's result is precise.
wide: zantrix.TableColumns = zantrix.register("wide", [0.0, 1.0], np.zeros((2, 3)))
framed: zantrix.TableColumns = zantrix.register("wide", [0.0, 1.0],
                                                pandas.DataFrame({"a": [0.0, 1.0]}))
row: npt.NDArray[np.float64] = wide(0.5)
row_too: npt.NDArray[np.float64] = wide(np.float64(0.5))
grid: npt.NDArray[np.float64] = wide(np.ones((2, 2)), workers=2, out=np.empty((2, 2, 3)))
rows: List[List[float]] = wide([0.5, 1.5])
nested_rows: List[Any] = wide([[0.5], [1.5, 2.0]])
frame = wide(pandas.Series([0.5, 1.5]))
picked: float = wide(0.5, column=1) + wide(0.5, column="a") + wide(0.5, column=None)
picked_array: npt.NDArray[np.float64] = wide(np.ones(3), column=-1, out=np.empty(3))
picked_list: List[float] = wide([0.5], column=("a", 1))
first: float = table(0.5, column=0) + table(0.5, column="typed")
names: Tuple[Any, ...] = wide.columns + table.columns
