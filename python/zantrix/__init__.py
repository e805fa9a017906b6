"""Zantrix lookup tables from Python.

    import zantrix
    ramp = zantrix.register("ramp", [0, 1, 2], [0, 10, 20])
    ramp(0.5)                   # 5.0
    ramp([0.5, 3, -1])          # [5.0, 30.0, -10.0]
    ramp(numpy.ones((2, 3)))    # a 2x3 float64 array

A thin layer over the library's two exports, NewTable and yTable, declared
here once with the right argument and result types, so that no call can
pass a wrong type, read past an array or mistake a failure for a value:

- abscissae and ordinates of any sequence or numpy array are copied to
  contiguous doubles of equal length before NewTable sees them;
- NewTable's 0 (30 other names are registered) raises RegistryFullError;
- a number that names no table raises UnknownTableError instead of giving
  yTable's 0.0 (see Library.evaluate for what "names a table" means here);
- no two calls made through this package overlap, so no table is read
  while it is being replaced (the library leaves that to its host).

The library is found, in this order: the path given to load(); the file
named by the environment variable ZANTRIX_LIBRARY; the library beside this
package (zantrix.dll, libzantrix.so.1, libzantrix.dylib); the one that
`cmake --install` put into the same installed tree; the system's (the
loader's search path: ldconfig's cache and LD_LIBRARY_PATH, PATH on
Windows).
"""

import array
import ctypes
import ctypes.util
import itertools
import operator
import os
import platform
import sys
import threading

__version__ = "1.0.0"

__all__ = [
    "MAX_TABLES",
    "Library",
    "LibraryNotFoundError",
    "RegistryFullError",
    "Table",
    "UnknownTableError",
    "ZantrixError",
    "evaluate",
    "load",
    "register",
]

MAX_TABLES = 30
"""How many names the library registers; a 31st raises RegistryFullError."""

NAME_BYTES = 30
"""The bytes of a name that count, after its leading blanks."""

_INT32_MAX = 2**31 - 1
_DOUBLE = 8


class ZantrixError(Exception):
    """Base of every error this package raises on its own account."""


class LibraryNotFoundError(ZantrixError, OSError):
    """No Zantrix library could be found or loaded."""


class RegistryFullError(ZantrixError):
    """NewTable returned 0: the name is new and 30 tables are registered."""


class UnknownTableError(ZantrixError, LookupError):
    """A table number that names no table registered in this process."""


# --- finding and loading the library ----------------------------------------

if os.name == "nt":
    _FILE_NAMES = ("zantrix.dll",)
elif sys.platform == "darwin":
    _FILE_NAMES = ("libzantrix.1.dylib", "libzantrix.dylib")
else:
    _FILE_NAMES = ("libzantrix.so.1", "libzantrix.so")

_HERE = os.path.dirname(os.path.abspath(__file__))


def _installed_library():
    """The library of the tree `cmake --install` put this package into."""
    try:
        from . import _installed  # written by cmake --install only
    except ImportError:
        return None
    return os.path.normpath(os.path.join(_HERE, _installed.LIBRARY))


def _candidates():
    env = os.environ.get("ZANTRIX_LIBRARY")
    if env:
        # Asked for by name: that library or none.
        yield env
        return
    for name in _FILE_NAMES:
        beside = os.path.join(_HERE, name)
        if os.path.exists(beside):
            yield beside
    installed = _installed_library()
    if installed and os.path.exists(installed):
        yield installed
    found = ctypes.util.find_library("zantrix")
    if found:
        yield found
    if found != _FILE_NAMES[0]:
        yield _FILE_NAMES[0]


def _loader():
    # On 32-bit x86 the exports are stdcall: ctypes calls that convention
    # through WinDLL on Windows and has no way to call it elsewhere. On every
    # other platform WinDLL and CDLL are the same convention.
    if os.name == "nt":
        return ctypes.WinDLL
    if ctypes.sizeof(ctypes.c_void_p) == 4 and platform.machine().lower() in (
        "i386", "i486", "i586", "i686", "x86"):
        raise LibraryNotFoundError(
            "the 32-bit x86 library uses the stdcall convention, which ctypes "
            "cannot call outside Windows")
    return ctypes.CDLL


_libraries = {}
_libraries_lock = threading.Lock()


def load(path=None):
    """The Library for `path`, or for the first library found (see above).

    A library file loaded once per process holds one registry, so every
    load of it gives the same Library object.
    """
    tried = []
    for candidate in [os.fspath(path)] if path is not None else _candidates():
        try:
            dll = _loader()(candidate)
        except OSError as error:
            tried.append(f"{candidate}: {error}")
            continue
        with _libraries_lock:
            # The loader gives the same handle for a file already loaded,
            # whatever path or link named it.
            library = _libraries.get(dll._handle)
            if library is None:
                library = _libraries[dll._handle] = Library._open(dll)
            return library
    raise LibraryNotFoundError(
        "no Zantrix library could be loaded (ZANTRIX_LIBRARY names one). Tried:\n  "
        + "\n  ".join(tried))


# --- converting the caller's data ---------------------------------------------

def _numpy_array_type(value):
    """numpy.ndarray if value is one, without importing numpy otherwise."""
    numpy = sys.modules.get("numpy")
    if numpy is not None and isinstance(value, numpy.ndarray):
        return numpy
    return None


def _points(values, what):
    """Contiguous doubles (an object exposing them) and their count."""
    if isinstance(values, (str, bytes, bytearray)):
        raise TypeError(f"{what} must be numbers, not {type(values).__name__}")
    numpy = _numpy_array_type(values)
    if numpy is not None:
        _check_numeric(values, what)
        if values.ndim != 1:
            raise ValueError(f"{what} must be one-dimensional, not of shape {values.shape}")
        held = numpy.ascontiguousarray(values, dtype=numpy.float64)
        return held, held.ctypes.data, held.size
    try:
        held = array.array("d", values)
    except TypeError as error:
        raise TypeError(f"{what} must be a flat sequence of numbers: {error}") from None
    return held, held.buffer_info()[0], len(held)


def _check_numeric(values, what):
    # numpy would read text such as "1.5" as a number: refuse all but
    # integers and reals, as for sequences.
    if values.dtype.kind not in "iuf":
        raise TypeError(f"{what} must be numbers, not an array of {values.dtype}")


def _name_bytes(name):
    raw = name.encode("utf-8") if isinstance(name, str) else bytes(name)
    # The library drops leading blanks and cuts to 30 bytes: a longer name
    # would silently share a table with every name of the same first 30.
    if len(raw.lstrip(b" ").rstrip(b" ")) > NAME_BYTES:
        raise ValueError(
            f"table name {name!r} is longer than {NAME_BYTES} bytes (after leading and "
            "trailing blanks); the library would cut it")
    return raw


# --- the library ----------------------------------------------------------------

class Library:
    """One loaded Zantrix library and what this process registered in it."""

    def __init__(self):
        raise TypeError("use zantrix.load() to get a Library")

    @classmethod
    def _open(cls, dll):
        self = object.__new__(cls)
        self.path = dll._name
        self._dll = dll
        # Every argument is passed by reference except the name's length.
        # Addresses go in as plain integers (c_void_p): element addresses
        # are computed from a buffer's base without making pointer objects.
        dll.NewTable.argtypes = [ctypes.c_void_p, ctypes.c_void_p, ctypes.c_void_p,
                                 ctypes.c_char_p, ctypes.c_int32]
        dll.NewTable.restype = ctypes.c_int32
        dll.yTable.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
        dll.yTable.restype = ctypes.c_double
        self._newtable = dll.NewTable
        self._ytable = dll.yTable
        # ctypes lets go of the interpreter lock during a foreign call, so
        # Python threads could otherwise be inside the library together,
        # and a table read while another thread replaces it may give a
        # mixture of both data sets. One lock serves all calls
        # (evaluations of a whole array hold it once); the cells for one
        # abscissa and the table number are used under it.
        self._lock = threading.Lock()
        self._x = ctypes.c_double()
        self._x_address = ctypes.addressof(self._x)
        self._number = ctypes.c_int32()
        self._number_address = ctypes.addressof(self._number)
        self._count = 0
        return self

    def __repr__(self):
        return f"<zantrix.Library {self.path!r}, {self._count} tables known>"

    @property
    def count(self):
        """Tables known to exist: the highest number NewTable gave here."""
        return self._count

    def register(self, name, x, y):
        """Registers the points (x[i], y[i]) under `name`; returns its Table.

        x and y: sequences or 1-D numpy arrays of equal length, copied to
        contiguous doubles (the library copies them again: they may change
        afterwards). Abscissae should increase; the library does not check.
        name: str (UTF-8) or bytes; leading and trailing blanks do not
        count, and at most 30 bytes may remain. A name registered before
        keeps its number and gets the new points. An empty table evaluates
        to 0.0 everywhere, a table of one point to its ordinate.

        Raises RegistryFullError when the name is new and 30 tables are
        registered; ValueError for lengths that differ, too many points or
        a name too long; TypeError for points that are not numbers.
        """
        raw = _name_bytes(name)
        xs, x_address, nx = _points(x, "x")
        ys, y_address, ny = _points(y, "y")
        if nx != ny:
            raise ValueError(f"x has {nx} points but y has {ny}")
        if nx > _INT32_MAX:
            raise ValueError(f"{nx} points are more than a table can hold")
        count = ctypes.c_int32(nx)
        with self._lock:
            number = self._newtable(x_address, y_address, ctypes.addressof(count), raw, len(raw))
            if number > self._count:
                self._count = number
        del xs, ys  # held until the call has copied them
        if number == 0:
            raise RegistryFullError(
                f"cannot register {name!r}: {MAX_TABLES} other tables are registered")
        return Table(self, number, name)

    def evaluate(self, number, x):
        """The value of table `number` at x: a float for a number, a list
        (nested as given) for a sequence, a float64 array of the same shape
        for a numpy array.

        A number names a table when NewTable gave it, or a higher one, to
        this process through this package: tables take the numbers 1, 2, ...
        in order and keep them, so every number up to the highest given
        exists. Any other number (0, negative, above 30, or one registered
        by other code this package has not seen) raises UnknownTableError,
        where yTable itself would give 0.0 as for a table's value.
        """
        if isinstance(number, bool):
            raise TypeError("a table number is an integer, not bool")
        number = operator.index(number)
        if not 1 <= number <= self._count:
            raise UnknownTableError(
                f"no table {number}: tables 1 to {self._count} are registered here"
                if self._count else f"no table {number}: no table is registered yet")
        with self._lock:
            self._number.value = number
            return self._values(x, self._number_address)

    def _values(self, x, number):
        ytable = self._ytable
        numpy = _numpy_array_type(x)
        if numpy is not None:
            _check_numeric(x, "abscissae")
            source = numpy.asarray(x, dtype=numpy.float64, order="C")
            base, size = source.ctypes.data, source.size
            out = numpy.fromiter(
                map(ytable, range(base, base + _DOUBLE * size, _DOUBLE),
                    itertools.repeat(number, size)),
                dtype=numpy.float64, count=size)
            return out.reshape(source.shape)
        if isinstance(x, (str, bytes, bytearray)):
            raise TypeError(f"abscissae must be numbers, not {type(x).__name__}")
        if hasattr(x, "__iter__"):
            try:
                flat = array.array("d", x)
            except TypeError:
                return [self._values(item, number) for item in x]
            base = flat.buffer_info()[0]
            return list(map(ytable, range(base, base + _DOUBLE * len(flat), _DOUBLE),
                            itertools.repeat(number, len(flat))))
        self._x.value = x
        return ytable(self._x_address, number)


class Table:
    """A registered table: its number, the name it was given, its library.

    Calling it evaluates it (see Library.evaluate).
    """

    __slots__ = ("library", "number", "name")

    def __init__(self, library, number, name):
        self.library = library
        self.number = number
        self.name = name

    def __call__(self, x):
        return self.library.evaluate(self.number, x)

    def __repr__(self):
        return f"<zantrix.Table {self.number} {self.name!r}>"

    def __eq__(self, other):
        return (isinstance(other, Table) and other.library is self.library
                and other.number == self.number)

    def __hash__(self):
        return hash((id(self.library), self.number))


def register(name, x, y):
    """Library.register on the library load() finds."""
    return load().register(name, x, y)


def evaluate(number, x):
    """Library.evaluate on the library load() finds."""
    return load().evaluate(number, x)
