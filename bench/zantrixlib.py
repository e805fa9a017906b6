"""The library's exports through ctypes, for the benchmark's Python scripts
that compare it with numpy: each prototype declared once."""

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
