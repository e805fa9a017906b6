"""Calls a type checker must refuse: mypy gives an error on every line
marked so at its end, and on no other line (mypy checks this file; it is
not run)."""

from typing import List

import numpy as np

import zantrix

table = zantrix.register("typed", [0.0, 1.0], [0.0, 2.0])
table("oops")  # refused
table(None)  # refused
table(["0.5"])  # refused
table([["0.5"]])  # refused
zantrix.evaluate(1, "oops")  # refused
zantrix.load().evaluate(1, {"x": 0.5})  # refused
table([0.5], out=np.empty(1))  # refused: out= is for arrays
table(0.5, workers="2")  # refused
as_text: str = table(0.5)  # refused: a float
as_float: float = table(np.ones(3))  # refused: an array
as_array: List[float] = table(np.ones(3))  # refused: an array, not a list
as_number: float = table([0.5])  # refused: a list
zantrix.register("typed", [0.0, 1.0], [0.0, 2.0], order="sorted")  # refused
zantrix.register("typed", "01", [0.0, 2.0])  # refused
zantrix.register(3, [0.0, 1.0], [0.0, 2.0])  # refused
wide: zantrix.TableColumns = zantrix.register("wide", [0.0, 1.0], np.zeros((2, 3)))
wide_float: float = wide(0.5)  # refused: every column, an array
wide_list: List[float] = wide([0.5])  # refused: a list of rows
wide([0.5], column=[1])  # refused: a list names no column
wide([0.5], out=np.empty((1, 3)))  # refused: out= is for arrays
narrow: zantrix.TableColumns = zantrix.register("narrow", [0.0, 1.0], [0.0, 2.0])  # refused
table(0.5, column={"a": 1})  # refused
