"""The contract's table of infinite and NaN ordinates (docs/contract.md,
which the README points to): both of its columns, the library's and
numpy.interp's, against what the two give. The library's bit for bit, its
NaNs included ("default NaN" is 0xFFF8000000000000, "NaN" the table's own
math.nan passed on); numpy's bit for bit apart from NaN, whose payload the
page does not promise for numpy. A row whose points cells are empty
continues the table above it."""

import math
import os
import struct

import numpy as np
import pytest

import zantrix

README = os.path.join(os.path.dirname(__file__), os.pardir, os.pardir, "docs", "contract.md")
HEADING = "### Infinite and NaN ordinates, and the last point"


DEFAULT_NAN = struct.unpack("<d", struct.pack("<Q", 0xFFF8000000000000))[0]


def number(text):
    text = text.strip().strip("`")
    if text == "default NaN":
        return DEFAULT_NAN
    return math.nan if text == "NaN" else float(text)


def numbers(cell):
    return [number(item) for item in cell.strip().strip("`").split(",")]


def readme_rows():
    with open(README, encoding="utf-8") as readme:
        text = readme.read()
    assert HEADING in text, "the contract's section on ordinates is gone or renamed"
    section = text.split(HEADING, 1)[1]
    rows, x, y = [], None, None
    for line in section.splitlines():
        if line.startswith("#"):
            break
        cells = [cell.strip() for cell in line.strip().strip("|").split("|")]
        if len(cells) != 6 or cells[0].startswith("`x`") or cells[0].startswith("---"):
            continue
        if cells[0]:
            x, y = numbers(cells[0]), numbers(cells[1])
        rows.append((x, y, number(cells[2]), number(cells[3]), number(cells[4])))
    return rows


ROWS = readme_rows()


def same_bits(got, expected):
    """The same bits: NaN payload and sign count, and -0.0 is not +0.0."""
    return struct.pack("<d", got) == struct.pack("<d", expected)


def hexbits(value):
    return struct.pack(">d", value).hex()


def same_value(got, expected):
    """NaN for NaN (payloads aside), otherwise the same bits."""
    if math.isnan(expected):
        return math.isnan(got)
    return same_bits(got, expected)


def test_the_table_is_found_whole():
    assert len(ROWS) >= 18
    assert all(len(x) == len(y) >= 2 for x, y, *_ in ROWS)


@pytest.mark.parametrize("x, y, at, library, numpy_interp", ROWS,
                         ids=[f"y={y} at {at}" for _, y, at, *_ in ROWS])
def test_each_value_is_what_the_library_and_numpy_give(x, y, at, library, numpy_interp):
    # One name for every row: a name registered again is replaced in
    # place, so the table takes one slot of the shared registry.
    table = zantrix.register("readme ordinates", x, y)
    got = table(at)
    assert same_bits(got, library), f"the library gives {hexbits(got)}, the page {hexbits(library)}"
    got = float(np.interp(at, x, y))
    assert same_value(got, numpy_interp), f"numpy.interp gives {got!r}, the page {numpy_interp!r}"
