"""Zantrix lookup tables from Python.

    import zantrix
    ramp = zantrix.register("ramp", [0, 1, 2], [0, 10, 20])
    ramp(0.5)                       # 5.0
    ramp([0.5, 3, -1])              # [5.0, 30.0, -10.0]
    ramp(numpy.ones((2, 3)))        # a 2x3 float64 array
    ramp(big_array, workers=8)      # the array split across 8 threads

A layer over the library's three exports (NewTable, yTable, yTableArray),
declared once below with their argument and result types:

- abscissae and ordinates of any sequence or numpy array are copied to
  contiguous doubles of equal length before NewTable sees them, at most
  MAX_POINTS of them (checked before copying: beyond it the library ends
  the process), none missing, and the abscissae in order unless order=
  says otherwise (the library's scan would silently take another interval
  on abscissae that decrease);
- an array of abscissae, of any shape and numeric dtype, goes to the
  library as contiguous doubles (converted once when it is not already):
  in one yTableArray call, or, when it takes longer, in calls of about
  10 ms each so that Ctrl-C lands between two; a list or other iterable
  is read once, and an item that is not a real number raises TypeError
  naming its position before anything is evaluated;
- NewTable's 0 (30 other names are registered) raises RegistryFullError;
  yTableArray's 0 (the number denotes no table) raises UnknownTableError;
- evaluations run in parallel (ctypes lets go of the interpreter lock
  during the call) and never wait for each other; registering a name
  waits until the evaluations of that name's table in flight are done, and
  evaluations of it wait for the registration, so no table is read while
  it is being replaced (the library leaves that to its host); a signal
  handler's registration made inside an evaluation or registration of its
  own thread is done when that call ends;
- a Table pickles as its name and points: unpickling registers it in the
  receiving process (see Table.__reduce__ about the per-process registry).

The library is found, in this order: the path given to load(); the file
named by the environment variable ZANTRIX_LIBRARY; the library beside this
package (zantrix.dll, libzantrix.so.1, libzantrix.dylib), which is where a
wheel puts it; the one that `cmake --install` put into the same installed
tree; the system's (the loader's search path: ldconfig's cache and
LD_LIBRARY_PATH, PATH on Windows).
"""

from __future__ import annotations

import array
import ctypes
import ctypes.util
import importlib
import numbers
import operator
import os
import platform
import sys
import threading
from typing import (TYPE_CHECKING, Any, Dict, Iterable, Iterator, List, Literal, Optional,
                    Set, SupportsFloat, Tuple, Union, overload)

from . import _chunks, _convert, _crew, _order
from ._types import ColumnT, Flat, Nested

if TYPE_CHECKING:
    import numpy

    from ._types import AnyArray, Doubles

__version__ = "1.0.0"

__all__ = [
    "MAX_POINTS",
    "MAX_TABLES",
    "NAME_BYTES",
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

MAX_TABLES: int = 30
"""How many names the library registers (ZANTRIX_MAX_TABLES in zantrix.h); a
further name raises RegistryFullError."""

NAME_BYTES: int = 30
"""The bytes of a name that count, after its leading blanks
(ZANTRIX_NAME_BYTES in zantrix.h)."""

MAX_POINTS: int = 268435455
"""The most points a table holds (ZANTRIX_MAX_POINTS in zantrix.h): each of
a table's arrays is one storage request of at most 2^31 - 1 bytes, and the
library ends the process when a table cannot be stored. register() refuses
more with ValueError, before copying anything."""

Name = Union[str, bytes]
"""A table's name: str (encoded as UTF-8) or bytes."""

Order = Literal["check", "sort", "unordered"]
"""How register() treats the order of the abscissae (see register)."""

_INT32_MAX = 2**31 - 1
_INT32_MIN = -(2**31)
# workers=N: no thread gets a chunk of fewer elements than this (a foreign
# call costs about as much as a hundred lookups), and each gets about
# _CHUNKS_EACH chunks of a large array.
_LEAST_CHUNK = 4096
_CHUNKS_EACH = 16
# A registration waiting for evaluations in flight is woken when one ends;
# it looks again after this many seconds in any case.
_WAIT_READS = 0.05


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
    _FILE_NAMES: Tuple[str, ...] = ("zantrix.dll",)
elif sys.platform == "darwin":
    _FILE_NAMES = ("libzantrix.1.dylib", "libzantrix.dylib")
else:
    _FILE_NAMES = ("libzantrix.so.1", "libzantrix.so")

_HERE = os.path.dirname(os.path.abspath(__file__))


def _installed_library() -> Optional[str]:
    """The library of the tree `cmake --install` put this package into."""
    try:
        installed = importlib.import_module("._installed", __package__)
    except ImportError:  # written by cmake --install only
        return None
    return os.path.normpath(os.path.join(_HERE, installed.LIBRARY))


def _candidates() -> Iterator[str]:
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


def _loader() -> Any:
    # On 32-bit x86 the exports are stdcall: ctypes calls that convention
    # through WinDLL on Windows and has no way to call it elsewhere. On every
    # other platform WinDLL and CDLL are the same convention.
    if os.name == "nt":
        return ctypes.WinDLL  # type: ignore[attr-defined]
    if ctypes.sizeof(ctypes.c_void_p) == 4 and platform.machine().lower() in (
            "i386", "i486", "i586", "i686", "x86"):
        raise LibraryNotFoundError(
            "the 32-bit x86 library uses the stdcall convention, which ctypes "
            "cannot call outside Windows")
    return ctypes.CDLL


_libraries: Dict[int, "Library"] = {}
_libraries_lock = threading.Lock()
_default: Optional["Library"] = None


def load(path: Union[str, "os.PathLike[str]", None] = None) -> "Library":
    """The Library for `path`, or for the first library found (see above).

    A library file loaded once per process holds one registry, so every
    load of it gives the same Library object.
    """
    global _default
    if path is None and _default is not None:
        return _default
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
            if path is None:
                _default = library
            return library
    raise LibraryNotFoundError(
        "no Zantrix library could be loaded (ZANTRIX_LIBRARY names one). Tried:\n  "
        + "\n  ".join(tried))


# --- converting the caller's data ---------------------------------------------

_numpy_of = _convert.numpy_of


def _check_numeric(values: Any, what: str) -> None:
    # numpy would read text such as "1.5" as a number: refuse all but
    # integers and reals, as for sequences. Booleans count as 0 and 1, as
    # a Python True or False does.
    if values.dtype.kind not in "biuf":
        raise TypeError(f"{what} must be numbers, not an array of {values.dtype}")


def _not_a_number(what: str, position: Tuple[int, ...], item: Any) -> TypeError:
    where = ", ".join(map(str, position))
    return TypeError(f"{what} at position {where} is {item!r}, not a real number")


def _points(values: Any, what: str) -> Any:
    """Contiguous doubles: a numpy array or an array('d'), which may be the
    caller's own array (to be read, never changed)."""
    if isinstance(values, (str, bytes, bytearray)):
        raise TypeError(f"{what} must be numbers, not {type(values).__name__}")
    values = _convert.present_points(values, what)
    numpy = _numpy_of(values)
    if numpy is not None:
        _check_numeric(values, what)
        if values.ndim != 1:
            raise ValueError(f"{what} must be one-dimensional, not of shape {values.shape}")
        return numpy.ascontiguousarray(values, dtype=numpy.float64)
    items = values if isinstance(values, (list, tuple)) else list(values)
    try:
        held = array.array("d", items)
    except TypeError:
        held = array.array("d")
        for position, item in enumerate(items):
            if isinstance(item, (str, bytes, bytearray)):
                raise _not_a_number(what, (position,), item) from None
            try:
                held.append(item)
            except TypeError:
                raise _not_a_number(what, (position,), item) from None
    return held


def _address(held: Any) -> int:
    """The address of _points' doubles."""
    address: int = held.ctypes.data if _numpy_of(held) is not None else held.buffer_info()[0]
    return address


def _check_counts(nx: Optional[int], ny: Optional[int]) -> None:
    """ValueError for more points than a table holds, or for x and y of
    different lengths; None is a count not known yet."""
    for what, count in (("x", nx), ("y", ny)):
        if count is not None and count > MAX_POINTS:
            raise ValueError(f"{what} has {count} points; a table holds at most {MAX_POINTS} "
                             "(zantrix.MAX_POINTS)")
    if nx is not None and ny is not None and nx != ny:
        raise ValueError(f"x has {nx} points but y has {ny}")


def _gather(items: List[Any], position: Tuple[int, ...],
            flat: "array.array[float]") -> List[Any]:
    """Appends the numbers of a nested list to flat, depth first; gives the
    shape to rebuild the results with (None for a number, a list for a
    list). Raises TypeError naming the first item that is neither."""
    shape: List[Any] = []
    for index, item in enumerate(items):
        where = position + (index,)
        if isinstance(item, (str, bytes, bytearray)) or item is None:
            raise _not_a_number("abscissa", where, item)
        try:
            flat.append(item)
            shape.append(None)
            continue
        except TypeError:
            pass
        if not hasattr(item, "__iter__"):
            raise _not_a_number("abscissa", where, item)
        inner = item if isinstance(item, list) else list(item)
        shape.append(_gather(inner, where, flat))
    return shape


def _rebuild(shape: List[Any], values: Iterator[float]) -> List[Any]:
    return [next(values) if part is None else _rebuild(part, values) for part in shape]


def _name_bytes(name: Name) -> bytes:
    if isinstance(name, str):
        raw = name.encode("utf-8")
    elif isinstance(name, bytes):
        raw = name
    else:
        raise TypeError(f"a table name is str or bytes, not {type(name).__name__}")
    # The library drops leading blanks and cuts to 30 bytes: a longer name
    # would silently share a table with every name of the same first 30.
    if len(_name_key(raw)) > NAME_BYTES:
        raise ValueError(
            f"table name {name!r} is longer than {NAME_BYTES} bytes (after leading and "
            "trailing blanks); the library would cut it")
    return raw


def _name_key(raw: bytes) -> bytes:
    """The bytes the library compares: no leading or trailing blanks."""
    return raw.lstrip(b" ").rstrip(b" ")


# --- readers and writers of one table -----------------------------------------
#
# Signal handlers run in the main thread between its bytecodes (from Python
# 3.10 on: where a function starts, where a loop goes back, right after a
# call returns, and in 3.10 at a conditional jump), and one may evaluate or
# register tables. So a read ends in one call (the gate's set's own
# discard), whatever is raised after it; a registration's marks count only
# while the library's `now` is that registration, one assignment undoes
# them all; no lock is held over a call that a handler's own evaluation or
# registration would wait for; and a registration made by a thread that is
# inside an evaluation or registration of its own (its handler's) is
# deferred until that call ends, never waited for by itself.


class _Read:
    """One evaluation's hold on a table, in the gate's set while it lasts."""

    __slots__ = ("thread",)

    def __init__(self) -> None:
        self.thread = threading.get_ident()


class _Registration:
    """A registration under way, as the gates it holds still are marked:
    its thread, and a lock held until it is done (readers it holds off wait
    on that, not on the registrations after it)."""

    __slots__ = ("thread", "done")

    def __init__(self) -> None:
        self.thread = threading.get_ident()
        self.done = threading.Lock()
        self.done.acquire()


class _Writers:
    """What the registrations of one library share with its gates: the lock
    a registration holds from start to end, the registration under way and
    the bell that tells it a read ended."""

    __slots__ = ("lock", "now", "thread", "gates", "_bell")

    def __init__(self) -> None:
        self.lock = threading.Lock()
        self.now: Optional[_Registration] = None  # the one holding reads off
        self.thread: Optional[int] = None  # the thread holding the lock
        self.gates: List["_Gate"] = []
        self._bell = threading.Lock()  # released when a read ends while `now` waits
        self._bell.acquire()

    def holding(self, thread: int) -> bool:
        """Whether the thread is inside a registration or an evaluation
        (where a signal handler interrupted it)."""
        return self.thread == thread or self.reading(thread)

    def reading(self, thread: int) -> bool:
        """Whether the thread is inside an evaluation."""
        for gate in self.gates:
            if gate.reads and any(read.thread == thread for read in tuple(gate.reads)):
                return True
        return False

    def hold_off(self, gates: List["_Gate"], ticket: _Registration) -> None:
        """With the lock held: holds new reads of the gates' tables off, then
        waits for those in flight (of other threads: this one's are done)."""
        for gate in gates:
            gate.writer = ticket
        self.now = ticket
        me = ticket.thread
        while any(read.thread != me for gate in gates for read in tuple(gate.reads)):
            self._bell.acquire(True, _WAIT_READS)

    def ring(self) -> None:
        """A read ended: wakes the registration waiting for it, if any.
        Holds no lock (a signal handler's evaluation may ring in between)."""
        if self.now is not None:
            try:
                self._bell.release()
            except RuntimeError:  # rung already
                pass

    def reads_under(self, writer: _Registration, read: _Read) -> bool:
        """Whether read's thread holds another read of a table the writer
        waits for: then the writer cannot start before that read ends, and
        read, made inside it (by a signal handler), ends first."""
        return any(other.thread == read.thread and other is not read
                   for gate in self.gates if gate.writer is writer
                   for other in tuple(gate.reads))


class _Gate:
    """Readers/writer exclusion for one table number: evaluations (readers)
    run together; a registration (writer) holds new ones off, waits for
    those in flight and then replaces the table.

    A reader: read = _Read(); try: gate.enter(read) ... finally:
    gate.leave(read), then gate.ring() where gate.writer is set.
    """

    __slots__ = ("reads", "leave", "writer", "_writers")

    def __init__(self, writers: _Writers) -> None:
        self.reads: Set[_Read] = set()
        self.leave = self.reads.discard  # ends a read in one call
        self.writer: Optional[_Registration] = None  # counts while it is writers.now
        self._writers = writers

    def enter(self, read: _Read) -> None:
        """Adds the read; waits first while a registration of another
        thread replaces the table."""
        writers = self._writers
        while True:
            # Added before the registration is looked for, as a registration
            # marks its gates before it looks for reads: one sees the other.
            self.reads.add(read)
            writer = self.writer
            if (writer is None or writer is not writers.now or writer.thread == read.thread
                    or writers.reads_under(writer, read)):
                return
            self.reads.discard(read)
            with writer.done:  # until that registration is done
                pass
            if not writers.reading(read.thread):
                # Holding no table, so waited for by no registration, this
                # thread also waits for one under way now, which came after
                # it: a thread that registers again and again would
                # otherwise always be first.
                with writers.lock:
                    pass

    def ring(self) -> None:
        self._writers.ring()


def _newtable_answer(name: Name, number: int) -> int:
    """NewTable's answer: the table's number, or 0 for a full registry."""
    if number == 0:
        raise RegistryFullError(
            f"cannot register {name!r}: {MAX_TABLES} other tables are registered")
    return number


def _ytablearray_answer(number: int, got: int, count: int) -> None:
    """yTableArray's answer: count when the number denotes a table, else 0."""
    if got != count:
        raise UnknownTableError(f"no table {number} is registered")


class _Cells(ctypes.Structure):
    """One thread's arguments for a single abscissa."""
    _fields_ = [("x", ctypes.c_double), ("y", ctypes.c_double),
                ("number", ctypes.c_int32), ("count", ctypes.c_int32)]


# --- the library ----------------------------------------------------------------

class Library:
    """One loaded Zantrix library and the tables this package registered."""

    path: str
    """The file the library was loaded from."""

    _dll: Any
    _newtable: Any  # the exports, with their prototypes
    _array: Any
    _gates: List[_Gate]
    _writers: _Writers
    _registering: threading.Lock
    _deferred: Dict[int, List[Tuple[Any, ...]]]
    _draining: Dict[int, bool]
    _registered: Dict[int, Tuple[Name, bytes, bytes]]
    _numbers: Dict[bytes, int]
    _local: threading.local
    _count: int

    def __init__(self) -> None:
        raise TypeError("use zantrix.load() to get a Library")

    @classmethod
    def _open(cls, dll: Any) -> "Library":
        self = object.__new__(cls)
        self.path = dll._name
        self._dll = dll
        # The exports' prototypes: every argument by reference except the
        # name's length. Addresses go in as plain integers (c_void_p).
        address = ctypes.c_void_p
        dll.NewTable.argtypes = [address, address, address, ctypes.c_char_p, ctypes.c_int32]
        dll.NewTable.restype = ctypes.c_int32
        dll.yTable.argtypes = [address, address]
        dll.yTable.restype = ctypes.c_double
        dll.yTableArray.argtypes = [address, address, address, address]
        dll.yTableArray.restype = ctypes.c_int32
        self._newtable = dll.NewTable
        self._array = dll.yTableArray
        self._writers = _Writers()
        # [0] is no table's: evaluations of numbers outside 1..30 read it.
        self._gates = [_Gate(self._writers) for _ in range(MAX_TABLES + 1)]
        self._writers.gates = self._gates[1:]
        self._registering = self._writers.lock
        # Per thread: the registrations its signal handlers made while it
        # was inside an evaluation or registration, done when that ends.
        self._deferred = {}
        self._draining = {}  # the threads doing theirs now
        # Per table number: the name and points last registered here, for
        # pickling; and each name's number, to know which table a
        # registration replaces.
        self._registered = {}
        self._numbers = {}
        self._local = threading.local()
        self._count = 0
        return self

    def __repr__(self) -> str:
        return f"<zantrix.Library {self.path!r}, {len(self._registered)} tables registered here>"

    @property
    def count(self) -> int:
        """The highest table number NewTable gave through this package."""
        return self._count

    def _one_cells(self) -> Tuple[_Cells, Tuple[int, int, int, int]]:
        """This thread's cells for one abscissa, and yTableArray's
        arguments pointing into them (made once per thread)."""
        try:
            one: Tuple[_Cells, Tuple[int, int, int, int]] = self._local.one
            return one
        except AttributeError:
            cells = _Cells(count=1)
            base = ctypes.addressof(cells)
            arguments = (base, base + _Cells.number.offset, base + _Cells.count.offset,
                         base + _Cells.y.offset)
            self._local.one = cells, arguments
            return cells, arguments

    # -- registering

    def register(self, name: Name, x: Iterable[SupportsFloat], y: Iterable[SupportsFloat], *,
                 order: Order = "check") -> "Table":
        """Registers the points (x[i], y[i]) under `name`; returns its Table.

        x and y: sequences, iterables, 1-D numpy arrays or pandas Series of
        equal length, at most MAX_POINTS, copied to contiguous doubles (the
        library copies them again: they may change afterwards). A missing
        value (a masked element, pandas' <NA>) has no place in a table.
        name: str (UTF-8) or bytes; leading and trailing blanks do not
        count, and at most 30 bytes may remain. A name registered before
        keeps its number and gets the new points; evaluations of that
        table wait while it is replaced. An empty table evaluates to 0.0
        everywhere, a table of one point to its ordinate.

        order: what to do with abscissae out of order, which the library
        would take as given and interpolate on another interval than the
        sorted table's, giving other values.
        - "check" (default): abscissae must not decrease (equal neighbours
          make a step); one that does, or a NaN abscissa, is a ValueError
          naming the first such point;
        - "sort": the points are sorted by x, stably (points of equal x
          keep their given order); a NaN abscissa is a ValueError;
        - "unordered": the points as given; the library interpolates on
          the first interval, in the given order, whose end lies above
          the abscissa.

        Raises RegistryFullError when the name is new and 30 tables are
        registered; ValueError for lengths that differ, more than
        MAX_POINTS points (before anything is copied, where x and y know
        their length), missing values, abscissae out of order, an order
        that is none of the three, or a name too long; TypeError for a name
        that is not str or bytes and for points that are not numbers
        (naming the first one's position).
        """
        _order.check_mode(order)
        raw = _name_bytes(name)
        _check_counts(_convert.known_length(x), _convert.known_length(y))
        xs = _points(x, "x")
        ys = _points(y, "y")
        _check_counts(len(xs), len(ys))
        xs, ys = _order.arrange(xs, ys, order)
        x_address, y_address = _address(xs), _address(ys)
        count = ctypes.c_int32(len(xs))
        return self._replace(name, raw, xs, ys, x_address, y_address, count)

    def _replace(self, name: Name, raw: bytes, xs: Any, ys: Any, x_address: int,
                 y_address: int, count: ctypes.c_int32, table: Optional["Table"] = None
                 ) -> "Table":
        """NewTable on the points held; or, when this thread is inside an
        evaluation or registration of its own (a signal handler's call), the
        registration queued until that ends (see _drain)."""
        key = _name_key(raw)
        me = threading.get_ident()
        writers = self._writers
        if table is None:
            if writers.holding(me) or me in self._draining:
                # Waiting here would wait for this very thread. Its table
                # keeps its old points until the call it interrupted ends; a
                # new name gets its number then.
                table = Table(self, self._numbers.get(key, 0), name)
                self._deferred.setdefault(me, []).append(
                    (table, raw, xs, ys, x_address, y_address, count))
                return table
            if self._deferred:
                self._drain()
        try:
            number = self._newtable_held(name, raw, key, xs, ys, x_address, y_address, count)
        finally:
            if table is None and self._deferred:
                self._drain()  # a signal handler's, made while this one was under way
        if table is None:
            return Table(self, number, name)
        table.number = number
        return table

    def _newtable_held(self, name: Name, raw: bytes, key: bytes, xs: Any, ys: Any,
                       x_address: int, y_address: int, count: ctypes.c_int32) -> int:
        """NewTable with the evaluations of the tables it may replace held off."""
        writers = self._writers
        record = (name, bytes(memoryview(xs).cast("B")), bytes(memoryview(ys).cast("B")))
        # NewTable is called from within one call (extend), so its answer is
        # in `done` before a signal handler can run.
        done: List[int] = []
        newtable = map(self._newtable, (x_address,), (y_address,), (ctypes.addressof(count),),
                       (raw,), (len(raw),))
        me = threading.get_ident()
        ticket = _Registration()
        with self._registering:
            writers.thread = me  # no call in between: see holding()
            gates: List[_Gate] = []
            try:
                # A name registered here before replaces its own table only; a
                # new name may be one other code registered, so every table is
                # held still.
                known = self._numbers.get(key)
                gates = [self._gates[known]] if known else writers.gates
                writers.hold_off(gates, ticket)
                done.extend(newtable)
            finally:
                try:
                    writers.now = None
                    ticket.done.release()  # no call in between
                    if done and done[0]:
                        self._numbers[key] = done[0]
                        self._registered[done[0]] = record
                        if done[0] > self._count:
                            self._count = done[0]
                    for gate in gates:
                        gate.writer = None
                finally:
                    # Last, with no call before the lock is let go: a signal
                    # handler's registration until then is deferred, not
                    # left waiting for this one's lock.
                    writers.thread = None
        return _newtable_answer(name, done[0])

    def _drain(self) -> None:
        """Does the registrations deferred in this thread, in order, once it
        is out of every evaluation and registration."""
        me = threading.get_ident()
        pending = self._deferred.get(me)
        if pending is None or me in self._draining or self._writers.holding(me):
            return
        # While this runs, a handler's registration joins the queue too:
        # done now, it would come before those queued earlier.
        self._draining[me] = True
        try:
            while pending:
                table, raw, xs, ys, x_address, y_address, count = pending[0]
                try:
                    self._replace(table.name, raw, xs, ys, x_address, y_address, count, table)
                except RegistryFullError:
                    del pending[0]
                    raise
                del pending[0]  # once done: one done twice is the same
            self._deferred.pop(me, None)
        finally:
            self._draining.pop(me, None)

    # -- evaluating

    # What each kind of x gives, for type checkers. An array is iterable
    # too: its overload comes before the iterables' and wins, which mypy
    # calls an unsafe overlap of the two.
    @overload
    def evaluate(self, number: int, x: float, *, workers: int = ...,
                 out: None = ...) -> float: ...
    @overload
    def evaluate(self, number: int, x: numpy.generic, *, workers: int = ...,
                 out: None = ...) -> float: ...
    @overload
    def evaluate(self, number: int, x: AnyArray, *, workers: int = ...,  # type: ignore[misc]
                 out: Optional[Doubles] = ...) -> Doubles: ...
    @overload
    def evaluate(self, number: int, x: ColumnT, *, workers: int = ...,
                 out: None = ...) -> ColumnT: ...
    @overload
    def evaluate(self, number: int, x: Flat, *, workers: int = ...,
                 out: None = ...) -> List[float]: ...
    @overload
    def evaluate(self, number: int, x: Nested, *, workers: int = ...,
                 out: None = ...) -> List[Any]: ...
    @overload
    def evaluate(self, number: int, x: SupportsFloat, *, workers: int = ...,
                 out: None = ...) -> float: ...
    def evaluate(self, number: int, x: Any, *, workers: int = 1, out: Any = None) -> Any:
        """The value of table `number` at x.

        x: a real number gives a float; a numpy array (any shape, any
        integer, real or boolean dtype; a 0-d array or numpy scalar gives a
        float) a float64 array of its shape; a masked array a masked array
        with the same mask; a pandas Series a Series with the same index
        and name (a nullable one, Int64, Float64, boolean ..., a Float64
        one with <NA> where x has <NA>); a list, tuple or other iterable
        (read once, nested lists kept) a list of floats of the same
        nesting. True and False count as 1 and 0.

        workers: how many threads share a large array (one yTableArray call
        each on its own part); the results are the same bits. One thread
        goes through a large array in chunks of about 10 ms, so that an
        interrupt (Ctrl-C) lands within about that long.

        out: a C-contiguous, writeable float64 numpy array of x's shape to
        write the results into, and which is returned (x itself, for results
        in place of the abscissae). A loop over large arrays that passes
        the same `out` each time spares the fresh memory a new result needs
        (on Linux, the first touch of every page of it). x must then be a
        numpy array; a wrong out, or one that overlaps x other than
        exactly, raises TypeError or ValueError before anything is written.

        Raises UnknownTableError when the library says the number denotes
        no table (0, negative, above 30, or not registered yet by anyone in
        this process); TypeError for a number that is not an integer, for
        abscissae that are not real numbers (naming the first one's
        position; nothing is evaluated then) and for a DataFrame.
        """
        if isinstance(number, bool):
            raise TypeError("a table number is an integer, not bool")
        number = operator.index(number)
        workers = operator.index(workers)
        if workers < 1:
            raise ValueError(f"workers must be at least 1, not {workers}")
        numpy = _numpy_of(x)
        if out is not None and (numpy is None or isinstance(x, numpy.ma.MaskedArray)):
            raise TypeError(f"out= is for numpy arrays of abscissae; x is {type(x).__name__}")
        if type(x) is float or isinstance(x, numbers.Real):
            return self._one(number, x)
        if hasattr(x, "__float__") and not hasattr(x, "__iter__") and numpy is None:
            return self._one(number, x)  # decimal.Decimal and the like, as array("d") takes
        gate = self._gates[number] if 1 <= number <= MAX_TABLES else None
        if numpy is not None:
            return self._ndarray(numpy, number, gate, x, workers, out)
        if isinstance(x, (str, bytes, bytearray)):
            raise TypeError(f"abscissae must be numbers, not {type(x).__name__}")
        pandas = sys.modules.get("pandas")
        if pandas is not None:
            if isinstance(x, pandas.DataFrame):
                raise TypeError("a DataFrame has several columns: evaluate one column, "
                                "e.g. table(frame['x'])")
            if isinstance(x, pandas.Series):
                return self._series(pandas, number, gate, x, workers)
        if not hasattr(x, "__iter__"):
            raise TypeError(f"abscissae must be numbers, not {type(x).__name__}")
        items = x if isinstance(x, list) else list(x)
        try:
            flat = array.array("d", items)
            shape = None
        except TypeError:
            flat = array.array("d")
            shape = _gather(items, (), flat)
        out = array.array("d", bytes(8 * len(flat)))
        self._run(number, gate, flat.buffer_info()[0], out.buffer_info()[0], len(flat),
                  workers)
        return out.tolist() if shape is None else _rebuild(shape, iter(out))

    def _one(self, number: int, x: Any) -> float:
        # The evaluation of one float is mostly Python's own cost: the
        # thread's cells, the call's arguments and its read are made once
        # per thread, and taken while in use (a signal handler's evaluation
        # in between makes its own).
        if self._deferred:
            self._drain()
        local = self._local
        own = getattr(local, "own", None)
        if own is None:
            own = self._new_own()
        local.own = None
        cells, arguments, read = own
        cells.x = x if type(x) is float else float(x)
        if 0 < number <= MAX_TABLES:
            cells.number = number
            gate = self._gates[number]
            try:
                gate.enter(read)
                got = self._array(*arguments)
            finally:
                gate.leave(read)
                if gate.writer is not None:
                    gate.ring()
                if self._deferred:
                    self._drain()
        elif _INT32_MIN <= number <= _INT32_MAX:
            cells.number = number
            got = self._array(*arguments)
        else:
            got = 0  # no int32: no table
        y: float = cells.y
        local.own = own
        _ytablearray_answer(number, got, 1)
        return y

    def _new_own(self) -> Tuple[_Cells, Tuple[int, int, int, int], _Read]:
        cells = _Cells(count=1)
        base = ctypes.addressof(cells)
        return cells, (base, base + _Cells.number.offset, base + _Cells.count.offset,
                       base + _Cells.y.offset), _Read()

    def _ndarray(self, numpy: Any, number: int, gate: Optional[_Gate], x: Any,
                 workers: int, out: Any = None) -> Any:
        _check_numeric(x, "abscissae")
        mask = numpy.ma.getmask(x) if isinstance(x, numpy.ma.MaskedArray) else None
        source = numpy.asarray(x.data if mask is not None else x, dtype=numpy.float64,
                               order="C")
        if out is None:
            result = numpy.empty(source.shape, dtype=numpy.float64)
        else:
            result = _checked_out(numpy, out, source)
        self._run(number, gate, source.ctypes.data, result.ctypes.data, source.size, workers)
        if out is not None:
            return out
        if mask is not None:
            return numpy.ma.array(result, mask=numpy.ma.getmaskarray(x).copy())
        return float(result) if result.ndim == 0 else result

    def _series(self, pandas: Any, number: int, gate: Optional[_Gate], x: Any,
                workers: int) -> Any:
        """A Series of x's index and name. A nullable column (Int64,
        Float64, boolean ...) gives a Float64 one, <NA> where x has <NA>."""
        import numpy

        nullable = _convert.nullable_column(x)
        if nullable is None:
            result = self._ndarray(numpy, number, gate, x.to_numpy(), workers)
        else:
            values, missing = nullable
            result = pandas.arrays.FloatingArray(
                self._ndarray(numpy, number, gate, values, workers), missing)
        return pandas.Series(result, index=x.index, name=x.name)

    def _run(self, number: int, gate: Optional[_Gate], x: int, y: int, size: int,
             workers: int) -> None:
        """yTableArray on size doubles at x into y, in chunks shared among
        workers threads (one thread takes them one after the other, so that
        an interrupt lands between two); UnknownTableError when the library
        says the number denotes no table."""
        if not _INT32_MIN <= number <= _INT32_MAX:
            _ytablearray_answer(number, 0, 1)  # no int32: no table
        threads = max(1, min(workers, size // _LEAST_CHUNK))
        if self._deferred:
            self._drain()
        read = _Read()
        if gate is None:
            gate = self._gates[0]  # no table's: nothing holds it off
        try:
            gate.enter(read)
            if not size:
                # Nothing to evaluate, but the number must still denote a
                # table: ask about one scratch abscissa.
                cells, arguments = self._one_cells()
                cells.x, cells.number = 0.0, number
                got, size = self._array(*arguments), 1
            elif threads == 1 and size <= _chunks.FIRST:
                got = self._part(number, x, y, 0, size)
            elif threads == 1:
                got = _chunks.run(lambda start, length: self._part(number, x, y, start, length),
                                  size)
            else:
                # Each thread gets about _CHUNKS_EACH chunks, so that one that
                # starts late or runs slowly holds up the call by one chunk.
                step = -(-size // (threads * _CHUNKS_EACH))
                step = min(max(step, _LEAST_CHUNK), _INT32_MAX)
                job = _crew.Job(lambda start, length: self._part(number, x, y, start, length),
                                size, step)
                got = _crew.crew.run(job, threads - 1)
        finally:
            gate.leave(read)  # first: no jump before it, where Python 3.10 runs handlers
            if gate.writer is not None:
                gate.ring()
            if self._deferred:
                self._drain()  # a signal handler's, made while this call was under way
        _ytablearray_answer(number, got, size)

    def _part(self, number: int, x: int, y: int, start: int, length: int) -> int:
        number_cell = ctypes.c_int32(number)
        count_cell = ctypes.c_int32(length)
        got: int = self._array(x + 8 * start, ctypes.addressof(number_cell),
                               ctypes.addressof(count_cell), y + 8 * start)
        return got

    def _points_of(self, number: int) -> Tuple[Name, bytes, bytes]:
        try:
            return self._registered[number]
        except KeyError:
            raise UnknownTableError(f"table {number} was not registered through this "
                                    "package: its points are not known here") from None


class Table:
    """A registered table: its number, the name it was given, its library.

    Calling it evaluates it (see __call__). A Table pickles as its name and
    points (those last registered under its number through this package, in
    the order the library was given them: sorted where order="sort" sorted
    them): unpickling registers them as they are under the same name in
    the receiving process's registry, which is that process's own. Two
    processes that register one name hold two separate tables; each process
    sees only its own points.
    """

    __slots__ = ("library", "number", "name")

    library: Library
    number: int
    name: Name

    def __init__(self, library: Library, number: int, name: Name) -> None:
        self.library = library
        self.number = number
        self.name = name

    @overload
    def __call__(self, x: float, *, workers: int = ...,
                 out: None = ...) -> float: ...
    @overload
    def __call__(self, x: numpy.generic, *, workers: int = ...,
                 out: None = ...) -> float: ...
    @overload
    def __call__(self, x: AnyArray, *, workers: int = ...,  # type: ignore[misc]
                 out: Optional[Doubles] = ...) -> Doubles: ...
    @overload
    def __call__(self, x: ColumnT, *, workers: int = ...,
                 out: None = ...) -> ColumnT: ...
    @overload
    def __call__(self, x: Flat, *, workers: int = ...,
                 out: None = ...) -> List[float]: ...
    @overload
    def __call__(self, x: Nested, *, workers: int = ...,
                 out: None = ...) -> List[Any]: ...
    @overload
    def __call__(self, x: SupportsFloat, *, workers: int = ...,
                 out: None = ...) -> float: ...
    def __call__(self, x: Any, *, workers: int = 1, out: Any = None) -> Any:
        """The table's value at x: a float for a real number, a float64
        array of the same shape for a numpy array (a float for a 0-d one), a
        masked array with the same mask for a masked array, a Series with
        the same index and name for a pandas Series (Float64, <NA> kept,
        for a nullable one), a list for a list or other iterable (read
        once).

        workers: threads sharing a large array; out: a float64 array of x's
        shape the results are written into and which is returned (x itself
        for results in place). Raises TypeError, naming its
        position, for an abscissa that is not a real number (nothing is
        evaluated then); UnknownTableError if the table is gone (another
        library instance). See Library.evaluate.
        """
        if type(x) is float and workers == 1 and out is None:
            return self.library._one(self.number, x)
        return self.library.evaluate(self.number, x, workers=workers, out=out)

    def __repr__(self) -> str:
        points = self.library._registered.get(self.number)
        count = len(points[1]) // 8 if points else "?"
        return f"<zantrix.Table {self.name!r} number {self.number}, {count} points>"

    def __eq__(self, other: object) -> bool:
        return (isinstance(other, Table) and other.library is self.library
                and other.number == self.number)

    def __hash__(self) -> int:
        return hash((id(self.library), self.number))

    def __reduce__(self) -> Tuple[Any, Tuple[Name, "array.array[float]", "array.array[float]"]]:
        """Pickles as name and points; unpickling registers them in the
        receiving process (RegistryFullError there when it is full)."""
        name, xs, ys = self.library._points_of(self.number)
        return _unpickle_table, (name, _doubles(xs), _doubles(ys))


def _checked_out(numpy: Any, out: Any, source: Any) -> Any:
    """out, if the library may write source's results into it."""
    if not isinstance(out, numpy.ndarray) or isinstance(out, numpy.ma.MaskedArray):
        raise TypeError(f"out must be a numpy array, not {type(out).__name__}")
    if out.dtype != numpy.float64:
        raise TypeError(f"out must be float64, not {out.dtype}")
    if out.shape != source.shape:
        raise ValueError(f"out has shape {out.shape}, the abscissae {source.shape}")
    if not out.flags.c_contiguous or not out.flags.writeable:
        raise ValueError("out must be C-contiguous and writeable")
    # The library reads each block of abscissae before it writes its
    # results, so the very same memory is fine; any other overlap is not.
    same = out.ctypes.data == source.ctypes.data
    if not same and out.size and numpy.shares_memory(out, source):
        raise ValueError("out overlaps the abscissae other than exactly")
    return out


def _doubles(raw: bytes) -> "array.array[float]":
    values = array.array("d")
    values.frombytes(raw)
    return values


def _unpickle_table(name: Name, x: Any, y: Any) -> Table:
    library = load()
    # The same name with the same points is the same table: a pool's tasks
    # that each carry the table register it once, not once a task.
    number = library._numbers.get(_name_key(_name_bytes(name)))
    if number is not None:
        _, xs, ys = library._registered[number]
        if xs == bytes(memoryview(x).cast("B")) and ys == bytes(memoryview(y).cast("B")):
            return Table(library, number, name)
    # The points are those the library was given, already checked or
    # sorted where the table was registered so: registered as they are,
    # a table registered with order="unordered" stays so too, and one
    # pickled before registration had an order is taken as it was.
    return library.register(name, x, y, order="unordered")


def register(name: Name, x: Iterable[SupportsFloat], y: Iterable[SupportsFloat], *,
             order: Order = "check") -> Table:
    """Registers the points (x[i], y[i]) under `name` in the library load()
    finds; returns its Table. order: "check" (the default) refuses
    abscissae that decrease, "sort" sorts the points by x, "unordered"
    keeps them as given. See Library.register."""
    return load().register(name, x, y, order=order)


@overload
def evaluate(number: int, x: float, *, workers: int = ...,
             out: None = ...) -> float: ...
@overload
def evaluate(number: int, x: numpy.generic, *, workers: int = ...,
             out: None = ...) -> float: ...
@overload
def evaluate(number: int, x: AnyArray, *, workers: int = ...,  # type: ignore[misc]
             out: Optional[Doubles] = ...) -> Doubles: ...
@overload
def evaluate(number: int, x: ColumnT, *, workers: int = ...,
             out: None = ...) -> ColumnT: ...
@overload
def evaluate(number: int, x: Flat, *, workers: int = ...,
             out: None = ...) -> List[float]: ...
@overload
def evaluate(number: int, x: Nested, *, workers: int = ...,
             out: None = ...) -> List[Any]: ...
@overload
def evaluate(number: int, x: SupportsFloat, *, workers: int = ...,
             out: None = ...) -> float: ...
def evaluate(number: int, x: Any, *, workers: int = 1, out: Any = None) -> Any:
    """The value of table `number` at x, in the library load() finds. See
    Library.evaluate."""
    return load().evaluate(number, x, workers=workers, out=out)
