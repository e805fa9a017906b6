"""The library's exports through ctypes, for the benchmark's Python scripts
that compare it with numpy, and the C split of bench/splitcrew.h: each
prototype declared once."""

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
