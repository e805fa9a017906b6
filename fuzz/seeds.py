#!/usr/bin/env python3
"""Writes the seed corpora fuzz/corpus/registry, fuzz/corpus/views and
fuzz/corpus/csv.

Each seed is a small program in the input encoding the fuzz targets decode
(see fuzzinput.h, registry_fuzz.cpp and views_fuzz.cpp), built from the
edge cases: duplicate, NaN and infinite abscissae, non-ascending tables,
tables of no and one point, 31 names, names with leading blanks, and views
with strides of both signs, zero and 2^31; for csv, the awkward files
zantrix-eval meets (quoted fields, CR line ends, pandas' index column,
blank-separated columns, decimal commas, long numbers, a byte order mark,
abscissae out of order). Run it after changing the
encoding:  python3 fuzz/seeds.py
"""
import math
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))

EDGE = [0x0000000000000000, 0x8000000000000000, 0x3FF0000000000000, 0xBFF0000000000000,
        0x7FF0000000000000, 0xFFF0000000000000, 0x7FF8000000000000, 0xFFF8000000000000,
        0x7FF0000000000001, 0x7FEFFFFFFFFFFFFF, 0xFFEFFFFFFFFFFFFF, 0x0010000000000000,
        0x0000000000000001, 0x7E37E43C8800759C, 0x3FB999999999999A, 0x4340000000000000]

NAN = float("nan")
INF = float("inf")
SNAN = ("bits", 0x7FF0000000000001)


def bits(v):
    if isinstance(v, tuple):
        return v[1]
    return struct.unpack("<Q", struct.pack("<d", v))[0]


def value(v):
    """One double: an edge code, a quarter-step code, or 0xF0 and 8 raw bytes."""
    b = bits(v)
    if b in EDGE:
        return bytes([EDGE.index(b)])
    if not isinstance(v, tuple) and math.isfinite(v) and v * 4 == int(v * 4):
        code = int(v * 4) + 128
        if 16 <= code < 240:
            return bytes([code])
    return bytes([0xF0]) + struct.pack("<Q", b)


def sbyte(n):
    return struct.pack("<b", n)


def op(code, mode=None):
    """An op byte; with a mode (0..15: rounding | 4 FTZ | 8 DAZ), bit 7 set
    and the mode byte after it."""
    return bytes([code]) if mode is None else bytes([code | 0x80, mode])


INT32_MIN = -2**31

# ---- registry ------------------------------------------------------------


def count(n):
    return sbyte(-128 if n == INT32_MIN else n)


def newtable(name, xs, ys=None, namelen=None, n=None, flags=0, mode=None):
    ys = xs if ys is None else ys
    name = name.encode("latin-1") if isinstance(name, str) else name
    out = op(0 | flags, mode)
    if namelen is None:
        out += count(len(name)) + name
    else:
        out += count(namelen)
    out += count(len(xs) if n is None else n)
    return out + b"".join(value(v) for v in xs) + b"".join(value(v) for v in ys)


def ytable(number, v, mode=None):
    if number is None:
        return op(3, mode) + bytes([0]) + value(v)
    if -128 <= number <= 127:
        return op(3, mode) + bytes([1]) + sbyte(number) + value(v)
    return op(5, mode) + struct.pack("<i", number) + value(v)


def sweep(v, mode=None):
    return op(6, mode) + value(v)


def values(vs, n=None):
    """An array call's count (len(vs) unless given) and its abscissae."""
    return count(len(vs) if n is None else n) + b"".join(value(v) for v in vs)


def ytablearray(number, vs, n=None, inplace=False, mode=None):
    flags = 32 | (64 if inplace else 0)
    if number is None:
        return op(3 | flags, mode) + bytes([0]) + values(vs, n)
    if -128 <= number <= 127:
        return op(3 | flags, mode) + bytes([1]) + sbyte(number) + values(vs, n)
    return op(5 | flags, mode) + struct.pack("<i", number) + values(vs, n)


def sweeparray(vs, inplace=False, mode=None):
    return op(6 | 32 | (64 if inplace else 0), mode) + values(vs)


def newtablecolumns(name, xs, columns, n=None, width=None, flags=0, mode=None):
    """NewTableColumns: the point count, then the column count (len(columns)
    unless given), the abscissae and the columns one after the other."""
    name = name.encode("latin-1")
    out = op(0 | 32 | flags, mode) + count(len(name)) + name
    out += count(len(xs) if n is None else n) + count(len(columns) if width is None else width)
    return out + b"".join(value(v) for v in xs) + b"".join(
        value(v) for column in columns for v in column)


def ytablecolumns(number, width, vs, n=None, over=False, mode=None):
    flags = 64 | (8 if over else 0)
    if number is None:
        return op(3 | flags, mode) + bytes([0]) + count(width) + values(vs, n)
    if -128 <= number <= 127:
        return op(3 | flags, mode) + bytes([1]) + sbyte(number) + count(width) + values(vs, n)
    return op(5 | flags, mode) + struct.pack("<i", number) + count(width) + values(vs, n)


def sweepcolumns(width, vs, over=False, mode=None):
    return op(6 | 64 | (8 if over else 0), mode) + count(width) + values(vs)


def rename(which, lead, trail, xs, ys):
    return bytes([7, which, lead, trail]) + count(len(xs)) + b"".join(
        value(v) for v in xs) + b"".join(value(v) for v in ys)


def registry_seeds():
    s = {}
    s["worked"] = (newtable("w", [1, 2, 4], [10, 20, 40]) +
                   b"".join(sweep(v) for v in [0, 1, 1.5, 2, 3, 4, 5, NAN, INF, -INF]))
    s["duplicates"] = (newtable("first", [1, 1, 3], [5, 7, 9]) +
                       newtable("last", [1, 3, 3], [5, 2, 2]) +
                       newtable("inner", [1, 2, 2, 3], [1, 5, 7, 9]) +
                       b"".join(sweep(v) for v in [0, 1, 1.5, 2, 2.5, 3, 4]))
    s["nan-inf-abscissae"] = (newtable("nan2", [0, NAN, 2, 3], [0, 1, 2, 3]) +
                              newtable("nan3", [0, 1, NAN, 3], [0, 1, 2, 3]) +
                              newtable("infs", [-INF, 0, INF], [1, 2, 3]) +
                              newtable("snan", [SNAN, 1, 2], [SNAN, 0, 1]) +
                              b"".join(sweep(v) for v in [-1, 0, 1.5, 2.5, INF, NAN]))
    s["non-ascending"] = (newtable("down", [0, 10, 5], [0, 100, 50]) +
                          newtable("desc", [3, 2, 1, 0], [0, 1, 4, 9]) +
                          newtable("zigzag", [0, 2, 1, 3, 2, 4], [0, 1, 2, 3, 4, 5]) +
                          b"".join(sweep(v) for v in [-1, 0.5, 5, 7, 10, 12]))
    s["small-counts"] = (newtable("none", [], flags=8) + newtable("neg", [], n=-5) +
                         newtable("min", [], n=INT32_MIN) + newtable("one", [4], [-2.5]) +
                         newtable("two", [0, 1], [0.75, 0.25]) + newtable("one", [], n=0) +
                         b"".join(sweep(v) for v in [-100, 0, 0.5, 1, NAN]))
    thirty = b"".join(newtable("t%d" % k, [0, 1], [0, k]) for k in range(1, 31))
    s["thirty-one-names"] = (thirty + newtable("t31", [0, 1], [5, 5]) +
                             newtable("t32", [], n=0) + rename(16, 2, 3, [0, 1, 2], [1, 2, 3]) +
                             sweep(1) + ytable(31, 1) + ytable(30, 1))
    forty = "0123456789abcdefghijABCDEFGHIJklmnopqrst"
    s["names"] = (newtable("   ABC", [0, 1], [1, 1]) + newtable("ABC      ", [0, 1], [2, 2]) +
                  newtable("\tABC", [0, 1], [3, 3]) + newtable("abc", [0, 1], [4, 4]) +
                  newtable("A BC", [0, 1], [5, 5]) + newtable(forty, [0, 1], [6, 6]) +
                  newtable("  " + forty[:30] + "Y", [0, 1], [7, 7]) +
                  newtable(b"a\0b", [0, 1], [8, 8]) + newtable("", [0, 1], [9, 9]) +
                  newtable("    ", [0, 1], [10, 10]) +
                  newtable("", [0, 1], [11, 11], namelen=-3) +
                  newtable("", [0, 1], [12, 12], namelen=INT32_MIN, flags=16) +
                  rename(0, 3, 0, [0, 1], [13, 13]) + sweep(0.5))
    s["numbers"] = (newtable("a", [0, 1], [10, 20]) + newtable("b", [0, 1], [30, 40]) +
                    ytable(None, 0.5) + ytable(0, 0.5) + ytable(-1, 0.5) + ytable(3, 0.5) +
                    ytable(2**31 - 1, 0.5) + ytable(INT32_MIN, 0.5) + ytable(1, 0.5) +
                    ytable(2, 0.5))
    s["replacements"] = (newtable("a", [0, 1, 2], [0, 10, 20]) + newtable("b", [0, 1], [3, 4]) +
                         newtable("a", [5, 6, 7, 8, 9], [1, 2, 3, 4, 5]) + sweep(6.5) +
                         newtable("a", [], n=0) + sweep(6.5) + newtable("a", [2], [9]) +
                         sweep(6.5) + newtable("c", [0, 1], [0, 1]) + sweep(0.5))
    s["extremes"] = (newtable("big", [-1.7976931348623157e308, 1.7976931348623157e308],
                              [1.7976931348623157e308, -1.7976931348623157e308]) +
                     newtable("tiny", [0, 5e-324], [0, 1]) +
                     newtable("inexact", [0, 0.1, 0.3], [0.7, 0.1, 0.2]) +
                     b"".join(sweep(v) for v in [0, 1e300, -1e300, 5e-324, 0.2, 1]))
    # Denormals out of order only among themselves, registered under DAZ
    # (mode 8) and other modes, evaluated under every mode: short, guided
    # and bisected tables.
    tiny = ("bits", 0x0000000000000001)
    mtiny = ("bits", 0x8000000000000001)
    sub = 1e-310
    longer = [-2.0 + k / 8 for k in range(12)] + [tiny, 0.0, mtiny] + [k / 8 for k in range(1, 12)]
    s["modes"] = (newtable("daz", [-1, tiny, mtiny, 1], [0, 10, 20, 30], mode=8) +
                  newtable("ftz-up", [-1, sub, -sub, 1], [0, 10, 20, 30], mode=6) +
                  newtable("guided", longer, mode=12) +
                  newtable("stepped", [-3, -INF] + longer + [INF, 3], mode=9) +
                  b"".join(sweep(v, mode=m) for v in [0, tiny, mtiny, -0.0, sub]
                           for m in (None, 3, 4, 8, 13)))
    # Array calls: runs that rise and fall across the knots, on them,
    # repeated, with special values amid them; in place; counts of 0 and
    # less; numbers that denote no table; under other modes.
    knots = [k / 4 for k in range(-8, 40, 3)]
    up = [k / 4 for k in range(-12, 44)]
    zigzag = [0, 1, 2, 3, 2.5, 1.5, 0.25, 0.5, 3, 3, 3, 7, 6, 5, 9, -2, -1, 4, 4.25, 4]
    s["arrays"] = (newtable("knots", knots, [k * k for k in range(len(knots))]) +
                   newtable("short", [0, 1, 2, 4, 8], [1, -1, 1, -1, 1]) +
                   newtable("two", [0, 1], [0.75, 0.25]) + newtable("one", [4], [-2.5]) +
                   newtable("none", [], flags=8) +
                   newtable("dups", [0, 0, 1, 1, 1, 2, 3, 3], [1, 2, 3, 4, 5, 6, 7, 8]) +
                   newtable("down", [3, 2, 1, 0, -1], [0, 1, 4, 9, 16]) +
                   newtable("infs", [-INF, 0, 1, 2, INF], [1, 2, 3, 4, 5]) +
                   ytablearray(1, up) + ytablearray(1, up[::-1]) + ytablearray(1, zigzag) +
                   ytablearray(2, zigzag, inplace=True) + ytablearray(1, knots) +
                   ytablearray(1, knots[::-1], inplace=True) +
                   ytablearray(1, [0, NAN, 1, INF, 2, -INF, -0.0, 3, SNAN, 4]) +
                   sweeparray(zigzag) + sweeparray([0.5, 0.5, 0.5, 1, NAN], inplace=True) +
                   ytablearray(1, [], n=0) + ytablearray(1, [], n=-3) +
                   ytablearray(None, [], n=INT32_MIN) + ytablearray(None, [1, 2]) +
                   ytablearray(0, [1, 2]) + ytablearray(9, [1, 2], inplace=True) +
                   ytablearray(2**31 - 1, [1, 2]) + ytablearray(INT32_MIN, [1, 2]) +
                   b"".join(ytablearray(1, zigzag, mode=m) + sweeparray(up[:8], mode=m)
                            for m in (3, 4, 8, 13)))
    long = [k / 8 for k in range(-40, 80)]
    s["long-arrays"] = (newtable("long", long, [(k * 7) % 11 - 5 for k in range(len(long))]) +
                        newtable("nan", [0, 1, 2, NAN, 4, 5], [0, 1, 2, 3, 4, 5]) +
                        ytablearray(1, [k / 16 for k in range(-40, 80)]) +
                        ytablearray(1, [k / 16 for k in range(80, -40, -1)], inplace=True) +
                        ytablearray(1, [(k * 37 % 101) / 4 - 5 for k in range(100)]) +
                        ytablearray(2, [k / 4 for k in range(-4, 30)], mode=12))
    # Long tables (op 2: each given interval cut into 64 steps), whose
    # guide is a block of its own: random arrays, runs far apart up and
    # down, runs that jump, the ends, beyond them and special values amid,
    # in place and under other modes; one with equal neighbours, and one of
    # several columns.
    given = [k / 4 for k in range(-40, 40)]
    dups = [k // 2 / 2 for k in range(80)]
    far = [k / 4 - 10.5 for k in range(0, 127)]
    scattered = [(k * 53 % 127) / 5 - 11 for k in range(127)]
    jumps = [k / 4 - 10 + 8 * (k // 32) for k in range(127)]
    amid = [-10, -10.0078125, -15, 9.984375, 10, 50, NAN, INF, -INF, SNAN, -0.0] * 11
    s["long-tables"] = (newtable("long", given, [(k * 7) % 11 - 5 for k in range(len(given))],
                                 flags=2) +
                        newtable("longdups", dups, [k % 5 for k in range(len(dups))], flags=2) +
                        newtablecolumns("longcols", given[:70], [given[:70], dups[:70]],
                                        flags=2) +
                        ytablearray(1, scattered) + ytablearray(1, far) +
                        ytablearray(1, far[::-1], inplace=True) + ytablearray(1, jumps) +
                        ytablearray(1, jumps[::-1]) + ytablearray(1, amid) +
                        ytablearray(1, sorted(amid[:6] + far[::3])) +
                        ytablearray(2, far) + ytablearray(2, scattered[::-1]) +
                        ytablecolumns(3, 2, scattered) + ytablecolumns(3, 2, far) +
                        b"".join(ytablearray(1, far, mode=m) + ytablearray(1, scattered, mode=m)
                                 for m in (3, 8, 13)) +
                        b"".join(sweep(v) for v in [-10, 0.125, 9.75, 10, NAN]))
    # Tables of several columns: the worked example into three columns,
    # one, in place; other column counts under the same name, none, and
    # tables of no and one point; numbers that denote no table.
    worked = [0, 1, 1.5, 2, 3, 4, 5]
    s["columns"] = (newtablecolumns("w", [1, 2, 4], [[10, 20, 40], [0, -1, 5]]) +
                    ytablecolumns(1, 3, worked) + ytablecolumns(1, 1, worked) +
                    ytablecolumns(1, 2, worked, over=True) +
                    ytablecolumns(1, 2, [NAN, INF, -INF, SNAN, -0.0]) +
                    sweepcolumns(3, [0.5, 4.5]) + sweepcolumns(2, [2, 1], over=True) +
                    ytablecolumns(1, 0, worked) + ytablecolumns(1, -2, worked) +
                    ytablecolumns(1, INT32_MIN, worked) + ytablecolumns(1, 2, [], n=-1) +
                    ytablecolumns(None, 2, [1, 2]) + ytablecolumns(7, 3, [1, 2]) +
                    ytablecolumns(2**31 - 1, 1, [1]) +
                    newtablecolumns("  w", [0, 1], [[5, 6]]) + ytablecolumns(1, 3, worked) +
                    newtablecolumns("w", [0, 1, 2, 3], [[1, 2, 3, 4], [4, 3, 2, 1], [0, 0, 1, 1],
                                                        [NAN, 1, INF, 2]]) +
                    ytablecolumns(1, 4, worked, mode=13) +
                    newtablecolumns("w", [0, 1], [], width=0) + sweepcolumns(2, [0.5]) +
                    sweep(0.5) + sweeparray([0.5, 1.5]) +
                    newtablecolumns("w", [0, 1], [], width=INT32_MIN) +
                    newtablecolumns("none", [], [[], []], flags=8) +
                    newtablecolumns("lone", [3], [[SNAN], [-2.5]]) + sweepcolumns(2, [0, NAN]) +
                    newtable("w", [0, 1], [7, 9]) + sweepcolumns(2, [0.5]))
    return s

# ---- views -----------------------------------------------------------------


def dim(extent, stride):
    """Extent (INT32_MIN allowed) and byte stride: multiples of 8 in -120..120,
    INT32_MIN or INT32_MAX - 7."""
    if stride == INT32_MIN:
        sb = -128
    elif stride == 2**31 - 8:
        sb = 127
    else:
        assert stride % 8 == 0 and -120 <= stride <= 120
        sb = stride
    return count(extent) + sbyte(sb)


def create(xd, rd, cd, xs, cols, registry=True, name=0, mode=None):
    out = op(0 if registry else 1, mode) + dim(*xd) + dim(*rd) + dim(*cd)
    if registry:
        out += bytes([name])
    return out + b"".join(value(v) for v in xs) + b"".join(value(v) for c in cols for v in c)


def calc(xd, o0, o1, vs, mode=None, number=None, fpmode=None, array=False):
    """mode 'rec' (the fuzzer's own record), 'null', or a number; fpmode
    the MXCSR modes of the evaluation (see op); array: tablearray."""
    out = op(3 if array else 2, fpmode) + dim(*xd) + dim(*o0) + dim(*o1)
    if mode == "rec":
        out += bytes([0])
    elif mode == "null":
        out += bytes([1])
    elif 0 <= number <= 40:
        out += bytes([2 + 6 * number])
    elif -128 <= number <= 127:
        out += bytes([4]) + sbyte(number)
    else:
        out += bytes([5]) + struct.pack("<i", number)
    return out + b"".join(value(v) for v in vs)


def views_seeds():
    s = {}
    s["worked"] = (create((3, 8), (3, 8), (2, 24), [1, 2, 4], [[10, 20, 40], [0, -1, 5]]) +
                   calc((7, 8), (7, 8), (3, 56), [0, 1, 1.5, 2, 3, 4, 5], number=1))
    # Abscissae every other element, output bottom-up with columns swapped.
    s["negative-strides"] = (
        create((2, -16), (2, 24), (2, -8), [10, 0], [[0, 100], [0, -100]]) +
        calc((99, 16), (4, -8), (2, -32), [1, 2, 3, 4], number=1) +
        create((4, -16), (4, 24), (3, 8), [3, 2, 1, 0], [[0, 10, 20, 30], [1, 11, 21, 31],
                                                         [2, 12, 22, 32]], registry=False) +
        calc((3, -8), (3, 16), (3, -48), [-1, 1.5, 4], mode="rec"))
    # Every described element gets a value, aliases too (the last one stays):
    # three abscissae on one element, two ordinate columns on one column.
    s["zero-strides"] = (create((3, 0), (3, 8), (2, 0), [1, 2, 3], [[9, 9, 9], [5, 6, 7]]) +
                         calc((4, 0), (4, 0), (2, 0), [1.5, 1.5, 1.5, 1.5], number=1) +
                         calc((4, 8), (4, 8), (2, 0), [0, 1, 2, 3], number=1))
    s["negative-extents"] = (create((-3, 8), (-3, 8), (2, 24), [], []) +
                             create((2, 8), (2, 8), (INT32_MIN, 8), [0, 1], [], name=1) +
                             calc((-1, 8), (-2, 8), (3, 8), [], number=1) +
                             calc((2, 8), (2, 8), (INT32_MIN, 16), [0.5, 1], number=2) +
                             calc((2, 8), (2, 8), (-1, 16), [0.5, 1], number=9))
    s["huge-strides"] = (create((1, INT32_MIN), (1, 2**31 - 8), (1, INT32_MIN), [3], [[7]]) +
                         calc((1, 2**31 - 8), (1, INT32_MIN), (1, 2**31 - 8), [100], number=1) +
                         calc((2, INT32_MIN), (2, 8), (1, INT32_MIN), [1, 2], number=1))
    s["no-table"] = (create((2, 8), (2, 8), (1, 16), [0, 1], [[1, 2]]) +
                     calc((3, 8), (3, 8), (4, 24), [0.5, 7, NAN], mode="null") +
                     calc((3, 8), (3, -8), (4, -24), [0.5, 7, NAN], number=-1) +
                     calc((3, 8), (3, 8), (4, 24), [0.5, 7, NAN], number=2**31 - 1) +
                     calc((3, 8), (3, 8), (4, 24), [0.5, 7, NAN], number=0) +
                     calc((1, 8), (1, 8), (1, 8), [0.5], mode="rec"))
    s["degenerate-tables"] = (create((0, 8), (0, 8), (2, 8), [], [], registry=False) +
                              calc((2, 8), (2, 8), (3, 16), [1, 2], mode="rec") +
                              create((1, 8), (1, 8), (3, 8), [4], [[7], [-2], [1]],
                                     registry=False) +
                              calc((2, 8), (2, 8), (4, 16), [1, NAN], mode="rec") +
                              create((2, 8), (2, 8), (0, 8), [0, 1], [], name=2) +
                              calc((2, 8), (2, 8), (2, 16), [0.5, 3], number=1))
    s["nan-duplicates"] = (create((4, 8), (4, 8), (2, 32), [1, 1, NAN, 3],
                                  [[5, 7, 9, 2], [0, NAN, 1, 1]]) +
                           calc((5, 8), (5, 8), (2, 40), [0, 1, 1.5, 3, INF], number=1))
    # Denormals out of order only among themselves, registered under DAZ,
    # evaluated with and without it, in two columns.
    tiny = ("bits", 0x0000000000000001)
    mtiny = ("bits", 0x8000000000000001)
    xs = [-1, tiny, mtiny, 1]
    s["modes"] = (create((4, 8), (4, 8), (2, 32), xs, [[0, 10, 20, 30], [5, 6, 7, 8]], mode=8) +
                  create((4, 8), (4, 8), (1, 32), xs, [[0, 10, 20, 30]], registry=False,
                         mode=15) +
                  b"".join(calc((3, 8), (3, 8), (2, 24), [0, tiny, -0.0], number=1, fpmode=m) +
                           calc((3, 8), (3, 8), (1, 24), [0, mtiny, 1], mode="rec", fpmode=m)
                           for m in (None, 1, 2, 8, 12)))
    # tablearray: rising and falling runs across the knots, strided and
    # reversed views, numbers that denote no table, empty outputs.
    xs = [k / 4 for k in range(-4, 36, 2)]
    up = [k / 4 for k in range(-6, 34)]
    s["arrays"] = (create((len(xs), 8), (len(xs), 16), (2, 8), xs,
                          [[k * k / 4 for k in range(len(xs))], [-k for k in range(len(xs))]]) +
                   calc((len(up), 8), (len(up), 16), (2, 8), up, number=1, array=True) +
                   calc((len(up), -8), (len(up), 16), (1, 8), up[::-1], number=1, array=True) +
                   calc((10, 16), (10, -8), (2, 80), [3, 2.5, 2, 9, 9, -1, 0, 0.25, 4, 4],
                        number=1, array=True, fpmode=4) +
                   calc((3, 8), (3, 8), (2, 24), [0.5, 7, NAN], mode="null", array=True) +
                   calc((3, 8), (3, 8), (2, 24), [0.5, 7, NAN], number=-1, array=True) +
                   calc((3, 8), (3, 8), (2, 24), [0.5, 7, NAN], mode="rec", array=True) +
                   calc((3, 8), (-3, 8), (2, 24), [0.5, 7, NAN], number=1, array=True) +
                   calc((3, 8), (3, 8), (0, 24), [0.5, 7, NAN], number=1, array=True))
    return s


# ---- csv ------------------------------------------------------------------

SEPARATORS = {",": 0, ";": 1, "\t": 2, " ": 3}
NAMES = ["x", "y", "", "Temperature, C", 'a "b"', "#"]


def column(c):
    """A column by number (1..10) or by one of the names csv_fuzz.cpp knows."""
    return c - 1 if isinstance(c, int) else 10 + NAMES.index(c)


def table(text, sep=",", comma=False, columns=None, block=5):
    """The table reader's input: options, columns, block size, the file."""
    options = SEPARATORS[sep] | (4 if comma else 0) | (8 if columns else 0)
    cols = column(columns[0]) | column(columns[1]) << 4 if columns else 0
    data = text.encode("utf-8") if isinstance(text, str) else text
    return bytes([0, options, cols, block]) + data


def csv_seeds():
    zeros = "0" * 130
    return {
        "quoted": table('"Temperature, C","Density, kg/m3"\n"0","0"\n"1","10"\n'),
        "quotes-inside": table('"a ""b"", c\r\nd",y # c\n0,1\n" 2 ",3\n', block=3),
        "unclosed-quote": table('0,1\n"2,3\n4,5\n'),
        "cr-only": table("x,y\r0,1\r2,3\r", block=4),
        "crlf": table("x,y\r\n0,1\r\n1,2\r\n", block=6),
        "pandas-names": table(",x,y\n0,0.0,1.0\n1,2.0,3.0\n", columns=("x", "y")),
        "pandas-numbers": table(",x,y\n0,0.0,1.0\n1,2.0,3.0\n", columns=(2, 3)),
        "named-quoted": table('Temp,"Temperature, C"\n0,10\n1,20\n',
                              columns=("Temperature, C", 1)),
        "blanks": table("# gnuplot\n  0   1\n\t2 \t 3  # c\n\"4\" 5\n", sep=" "),
        "tabs": table("x\ty\n0\t1\n1\t2\n", sep="\t"),
        "bom": table("\ufeffx,y\n0,1\n1,2\n"),
        "utf16": table("\ufeffx,y\n0,1\n".encode("utf-16-le")),
        "long-numbers": table(f"0.{zeros}1,1\n1,2\n"),
        "long-decimal-comma": table(f"0,{zeros}1;1\n1;2\n", sep=";", comma=True),
        "decimal-comma": table('"x";"y"\n"0";"1,5"\n"1";"2,5"\n', sep=";", comma=True),
        "decimal-comma-quoted": table('Zeit,Wert\n0,"999,84"\n1,1000\n"2","1.234,5"\n',
                                      comma=True),
        "digit-grouping": table('0,"1,234.5"\n1,2\n'),
        "trailing-separator": table("0,1,\n2,3,\n"),
        "empty-records": table('x,y\n0,1\n1,2\n,\n\n"",""\n,,\n', block=4),
        "empty-record-inside": table("0,1\n,\n1,2\n"),
        "out-of-order": table("2,1\n1,2\nnan,3\n0,4\n"),
        "steps": table("0,0\n1,5\n1,7\n2,9\n1,3\n"),
        "one-point": table("x,y\n5,6\n"),
        "numbers": table("0x1.8p3,inf\n-0,NaN\n1e-310,1e308\n1e999,2\n"),
        "lines": bytes([1, 3]) + b"a\r\nb\rc\n\rd\r",
        "number-comma": bytes([2, 1]) + b" -0,5e-3 ",
        "number-hex": bytes([2, 0]) + b"+0x1.fffffffffffffp1023",
        "number-hex-signs": bytes([2, 0]) + b"0x1p+-1",
        "number-signs": bytes([2, 0]) + b"1e-+1",
        "number-hex-word": bytes([2, 0]) + b"-0Xnan",
        "round-trip": bytes([3]) + struct.pack("<d", math.pi),
        "round-trip-nan": bytes([3]) + struct.pack("<Q", 0xFFF8000000000001),
    }


def write(target, seeds):
    d = os.path.join(HERE, "corpus", target)
    os.makedirs(d, exist_ok=True)
    for f in os.listdir(d):
        os.remove(os.path.join(d, f))
    for name, data in seeds.items():
        with open(os.path.join(d, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    write("registry", registry_seeds())
    write("views", views_seeds())
    write("csv", csv_seeds())
