"""A Python host for the Zantrix library, through ctypes.

Registers the table 0,1,2 -> 0,10,20 and evaluates it inside, beyond both
ends, and under numbers that name no table, one abscissa at a time and then
a whole array in one call; then registers a table of two columns and
evaluates both in one call.

    python3 zantrix_ctypes.py ./libzantrix.so      (Windows: zantrix.dll)
"""

import ctypes
import os
import sys


def load(path):
    # 32-bit Windows builds use the stdcall convention, which WinDLL calls;
    # on 64-bit Windows WinDLL and CDLL are the same.
    loader = ctypes.WinDLL if os.name == "nt" else ctypes.CDLL
    lib = loader(path)
    double_p = ctypes.POINTER(ctypes.c_double)
    int32_p = ctypes.POINTER(ctypes.c_int32)
    # Every argument by reference except the name's length.
    lib.NewTable.argtypes = [double_p, double_p, int32_p, ctypes.c_char_p, ctypes.c_int32]
    lib.NewTable.restype = ctypes.c_int32
    lib.yTable.argtypes = [double_p, int32_p]
    lib.yTable.restype = ctypes.c_double
    lib.yTableArray.argtypes = [double_p, int32_p, int32_p, double_p]
    lib.yTableArray.restype = ctypes.c_int32
    lib.NewTableColumns.argtypes = [double_p, double_p, int32_p, int32_p, ctypes.c_char_p,
                                    ctypes.c_int32]
    lib.NewTableColumns.restype = ctypes.c_int32
    lib.yTableColumns.argtypes = [double_p, int32_p, int32_p, int32_p, double_p]
    lib.yTableColumns.restype = ctypes.c_int32
    return lib


def new_table(lib, name, xs, ys):
    """Registers the points (xs, ys) under name; returns the table number."""
    n = len(xs)
    x = (ctypes.c_double * n)(*xs)
    y = (ctypes.c_double * n)(*ys)
    raw = name.encode("ascii")
    return lib.NewTable(x, y, ctypes.byref(ctypes.c_int32(n)), raw, len(raw))


def y_table(lib, x, number):
    """The value of table `number` at x; None as the number passes NULL."""
    ref = None if number is None else ctypes.byref(ctypes.c_int32(number))
    return lib.yTable(ctypes.byref(ctypes.c_double(x)), ref)


def y_table_array(lib, xs, number):
    """Table `number` at every x of xs in one call: (the call's result, the values).

    The results replace the abscissae in one ctypes array: the library
    allows x and y to be the same array.
    """
    n = len(xs)
    values = (ctypes.c_double * n)(*xs)
    count = ctypes.c_int32(n)
    written = lib.yTableArray(values, ctypes.byref(ctypes.c_int32(number)),
                              ctypes.byref(count), values)
    return written, list(values)


def new_table_columns(lib, name, xs, columns):
    """Registers the abscissae xs with a list of ordinate columns; returns the table number.

    The columns go one after the other in one array (column-major).
    """
    n = len(xs)
    x = (ctypes.c_double * n)(*xs)
    y = (ctypes.c_double * (n * len(columns)))(*[v for column in columns for v in column])
    raw = name.encode("ascii")
    return lib.NewTableColumns(x, y, ctypes.byref(ctypes.c_int32(n)),
                               ctypes.byref(ctypes.c_int32(len(columns))), raw, len(raw))


def y_table_columns(lib, xs, number, columns):
    """Columns 1..columns of table `number` at every x of xs in one call.

    Returns (the call's result, a list of one list of values a column).
    """
    n = len(xs)
    x = (ctypes.c_double * n)(*xs)
    out = (ctypes.c_double * (n * columns))()
    written = lib.yTableColumns(x, ctypes.byref(ctypes.c_int32(number)),
                                ctypes.byref(ctypes.c_int32(n)),
                                ctypes.byref(ctypes.c_int32(columns)), out)
    return written, [list(out[j * n:(j + 1) * n]) for j in range(columns)]


def main():
    default = "zantrix.dll" if os.name == "nt" else "./libzantrix.so"
    lib = load(sys.argv[1] if len(sys.argv) > 1 else default)
    ramp = new_table(lib, "ramp", [0.0, 1.0, 2.0], [0.0, 10.0, 20.0])
    print(f"ramp is table {ramp}")
    for x, label in ((0.5, "yTable(0.5) = "), (3.0, "yTable(3)   = "), (-1.0, "yTable(-1)  = ")):
        print(f"{label}{y_table(lib, x, ramp):8.3f}")
    print(f"table 99    = {y_table(lib, 0.5, 99):8.3f}")
    print(f"no table    = {y_table(lib, 0.5, None):8.3f}")
    at = [0.5, 3.0, -1.0]
    written, values = y_table_array(lib, at, ramp)
    print(f"yTableArray(0.5, 3, -1) returns {written}:" + "".join(f"{v:9.3f}" for v in values))
    written, values = y_table_array(lib, at, 99)
    print(f"yTableArray on table 99 returns {written}:" + "".join(f"{v:9.3f}" for v in values))
    wide = new_table_columns(lib, "wide", [1.0, 2.0, 4.0], [[10.0, 20.0, 40.0], [0.0, -1.0, 5.0]])
    print(f"wide is table {wide}, 2 columns")
    written, columns = y_table_columns(lib, [0.0, 1.5, 5.0], wide, 2)
    print(f"yTableColumns(0, 1.5, 5) returns {written}:")
    for j, column in enumerate(columns, start=1):
        print(f"  column {j}:" + "".join(f"{v:9.3f}" for v in column))


if __name__ == "__main__":
    main()
