"""The library's exports through ctypes, for the benchmark's Python scripts
that compare it with numpy or time the package against bare calls, and the
C split of bench/splitcrew.h: each prototype declared once."""

import ctypes

DOUBLES = ctypes.POINTER(ctypes.c_double)
INT = ctypes.POINTER(ctypes.c_int32)


def load(path):
    lib = ctypes.CDLL(path)
    lib.NewTable.argtypes = [DOUBLES, DOUBLES, INT, ctypes.c_char_p, ctypes.c_int32]
    lib.NewTable.restype = ctypes.c_int32
    lib.yTable.argtypes = [DOUBLES, INT]
    lib.yTable.restype = ctypes.c_double
    lib.yTableArray.argtypes = [DOUBLES, INT, INT, DOUBLES]
    lib.yTableArray.restype = ctypes.c_int32
    return lib


def ytable_calls(path, number):
    """yTable on table `number` of the library at `path` (the same handle,
    the same registry, as the package's), as three functions: one(v), the
    value at v; fresh(values), one call an abscissa as a host writes it
    (the prototype declared once, yTable(byref(c_double(v)), number));
    prepared(values), as cheaply as ctypes allows (undeclared, the cells
    and their byref() made once, each call setting the abscissa's cell).
    Each way has a function object of its own: ctypes converts the
    arguments by what each one declares."""
    number_cell = ctypes.c_int32(number)
    declared = ctypes.CDLL(path).yTable
    declared.restype = ctypes.c_double
    declared.argtypes = [DOUBLES, INT]
    bare = ctypes.CDLL(path).yTable
    bare.restype = ctypes.c_double
    cell = ctypes.c_double()
    cell_ref, number_ref = ctypes.byref(cell), ctypes.byref(number_cell)

    def one(v):
        return declared(ctypes.byref(ctypes.c_double(v)), number_cell)

    def fresh(values):
        byref, double = ctypes.byref, ctypes.c_double
        for v in values:
            declared(byref(double(v)), number_cell)

    def prepared(values):
        for v in values:
            cell.value = v
            bare(cell_ref, number_ref)

    return one, fresh, prepared


def load_splitcrew(path):
    """The zantrix_splitcrew library: start(threads, yTableArray's address)
    gives a crew, run(crew, number, x, y, size, threads) shares one array
    among its threads, stop(crew) ends them."""
    lib = ctypes.CDLL(path)
    lib.zantrix_splitcrew_start.argtypes = [ctypes.c_int, ctypes.c_void_p]
    lib.zantrix_splitcrew_start.restype = ctypes.c_void_p
    lib.zantrix_splitcrew_run.argtypes = [ctypes.c_void_p, ctypes.c_int32, ctypes.c_void_p,
                                          ctypes.c_void_p, ctypes.c_int64, ctypes.c_int]
    lib.zantrix_splitcrew_run.restype = None
    lib.zantrix_splitcrew_stop.argtypes = [ctypes.c_void_p]
    lib.zantrix_splitcrew_stop.restype = None
    return lib
