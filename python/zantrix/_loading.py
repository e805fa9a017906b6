"""Finding the library, loading it, and the prototypes of its exports.

The library is found, in this order: the path given to load(); the file
named by the environment variable ZANTRIX_LIBRARY; the library beside this
package (zantrix.dll, libzantrix.so.1, libzantrix.dylib), which is where a
wheel puts it; the one that `cmake --install` put into the same installed
tree; the system's (the loader's search path: ldconfig's cache and
LD_LIBRARY_PATH, PATH on Windows). The first that loads is taken.
"""

from __future__ import annotations

import ctypes
import ctypes.util
import importlib
import os
import platform
import sys
from typing import Any, Dict, Iterator, List, Optional, Tuple, Union

from . import _errors

if os.name == "nt":
    FILE_NAMES: Tuple[str, ...] = ("zantrix.dll",)
elif sys.platform == "darwin":
    FILE_NAMES = ("libzantrix.1.dylib", "libzantrix.dylib")
else:
    FILE_NAMES = ("libzantrix.so.1", "libzantrix.so")

_HERE = os.path.dirname(os.path.abspath(__file__))

# The exports the package calls, each declared here and nowhere else: its
# result and argument types. Every argument goes by reference except the
# name's length; an address goes in as a plain integer, or as a bytes
# object, whose own buffer ctypes passes (c_void_p takes either).
_ADDRESS = ctypes.c_void_p
PROTOTYPES: Dict[str, Tuple[Any, Optional[List[Any]]]] = {
    # NewTable(x, y, n, name, namelen) -> table number, 0 for a full registry
    # yTable(x, number) -> the table's value at *x, 0.0 for a number naming
    # no table. No argument types: it is called with byref() objects made
    # once per thread (see Library._one), which ctypes passes as they are,
    # without the conversion a declared type costs each call.
    "yTable": (ctypes.c_double, None),
    "NewTable": (ctypes.c_int32, [_ADDRESS, _ADDRESS, _ADDRESS, ctypes.c_char_p, ctypes.c_int32]),
    # yTableArray(x, number, count, y) -> count, 0 for a number naming no table
    "yTableArray": (ctypes.c_int32, [_ADDRESS, _ADDRESS, _ADDRESS, _ADDRESS]),
    # NewTableColumns(x, y, n, columns, name, namelen) -> as NewTable; y
    # holds n * columns ordinates, one column after the other
    "NewTableColumns": (ctypes.c_int32, [_ADDRESS, _ADDRESS, _ADDRESS, _ADDRESS, ctypes.c_char_p,
                                         ctypes.c_int32]),
    # yTableColumns(x, number, count, columns, y) -> as yTableArray; y
    # receives count * columns results, one column after the other
    "yTableColumns": (ctypes.c_int32, [_ADDRESS, _ADDRESS, _ADDRESS, _ADDRESS, _ADDRESS]),
}


class Exports:
    """The exports of one loaded library file, with their prototypes."""

    __slots__ = ("path", "handle", "ytable", "newtable", "ytablearray", "newtablecolumns",
                 "ytablecolumns")

    path: str
    handle: int
    ytable: Any
    newtable: Any
    ytablearray: Any
    newtablecolumns: Any
    ytablecolumns: Any

    def __init__(self, dll: Any) -> None:
        self.path = dll._name
        self.handle = dll._handle
        self.ytable = _declared(dll, "yTable")
        self.newtable = _declared(dll, "NewTable")
        self.ytablearray = _declared(dll, "yTableArray")
        # A library older than tables of several columns lacks these two;
        # its one-column tables work as ever (see columns()).
        self.newtablecolumns = _declared(dll, "NewTableColumns", optional=True)
        self.ytablecolumns = _declared(dll, "yTableColumns", optional=True)

    def columns(self) -> Tuple[Any, Any]:
        """NewTableColumns and yTableColumns; ZantrixError for a library
        without them."""
        if self.newtablecolumns is None or self.ytablecolumns is None:
            raise _errors.no_columns(self.path)
        return self.newtablecolumns, self.ytablecolumns


def _declared(dll: Any, export: str, optional: bool = False) -> Any:
    if optional and not hasattr(dll, export):
        return None
    function = getattr(dll, export)
    function.restype, function.argtypes = PROTOTYPES[export]
    return function


def _installed_library() -> Optional[str]:
    """The library of the tree `cmake --install` put this package into."""
    try:
        installed = importlib.import_module("._installed", __package__)
    except ImportError:  # written by cmake --install only
        return None
    return os.path.normpath(os.path.join(_HERE, installed.LIBRARY))


def candidates() -> Iterator[str]:
    """The files to try when load() is given no path, in order."""
    env = os.environ.get("ZANTRIX_LIBRARY")
    if env:
        # Asked for by name: that library or none.
        yield env
        return
    for name in FILE_NAMES:
        beside = os.path.join(_HERE, name)
        if os.path.exists(beside):
            yield beside
    installed = _installed_library()
    if installed and os.path.exists(installed):
        yield installed
    found = ctypes.util.find_library("zantrix")
    if found:
        yield found
    if found != FILE_NAMES[0]:
        yield FILE_NAMES[0]


def _loader() -> Any:
    # On 32-bit x86 the exports are stdcall: ctypes calls that convention
    # through WinDLL on Windows and has no way to call it elsewhere. On every
    # other platform WinDLL and CDLL are the same convention.
    if os.name == "nt":
        return ctypes.WinDLL  # type: ignore[attr-defined]
    if ctypes.sizeof(ctypes.c_void_p) == 4 and platform.machine().lower() in (
            "i386", "i486", "i586", "i686", "x86"):
        raise _errors.no_stdcall()
    return ctypes.CDLL


def open_library(path: Union[str, "os.PathLike[str]", None]) -> Any:
    """The ctypes library of `path`, or of the first candidate that loads;
    LibraryNotFoundError, naming each file tried and why, if none does.
    The loader gives the same handle for a file already loaded, whatever
    path or link named it."""
    tried = []
    for candidate in [os.fspath(path)] if path is not None else candidates():
        try:
            return _loader()(candidate)
        except OSError as error:
            tried.append(f"{candidate}: {error}")
    raise _errors.not_found(tried)
