"""Library: one loaded library, the tables registered in it through this
package, and their evaluation; load(), and register() and evaluate() on
the library load() finds.

A library file loaded once per process holds one registry, so every load
of it gives the same Library object.
"""

from __future__ import annotations

import array
import ctypes
import functools
import numbers
import operator
import os
import threading
from typing import (TYPE_CHECKING, Any, Callable, Dict, Hashable, Iterable, List, Optional,
                    SupportsFloat, Tuple, Union, overload)

from . import _chunks, _columns, _convert, _crew, _errors, _loading, _order
from ._gates import Gate, Gates, Mark, Read, Record, Request
from ._limits import INT32_MAX, INT32_MIN, MAX_TABLES
from ._table import EVERY, Table, TableColumns
from ._types import ColumnT, Flat, Name, Nested, Order

if TYPE_CHECKING:
    import numpy

    from ._types import AnyArray, Doubles

Evaluate = Callable[[int, int], int]  # (first abscissa, abscissa count) -> the answers

# workers=N: no thread gets a chunk of fewer elements than this (a foreign
# call costs about as much as a hundred lookups), and each gets about
# _CHUNKS_EACH chunks of a large array.
_LEAST_CHUNK = 4096
_CHUNKS_EACH = 16


class _Cells(ctypes.Structure):
    """One thread's arguments for a single abscissa."""
    _fields_ = [("x", ctypes.c_double), ("y", ctypes.c_double),
                ("number", ctypes.c_int32), ("count", ctypes.c_int32)]


class _Single(Mark):
    """One thread's read for a single abscissa through yTable, with the
    abscissa's cell and its byref() argument."""

    __slots__ = ("cell", "ref")

    def __init__(self) -> None:
        super().__init__()
        self.cell = ctypes.c_double()
        self.ref = ctypes.byref(self.cell)


class Library:
    """One loaded Zantrix library and the tables this package registered."""

    path: str
    """The file the library was loaded from."""

    _exports: _loading.Exports
    _newtable: Any  # the exports, with their prototypes
    _array: Any
    _ytable: Any
    _number_cells: List[Any]
    _single: List[Tuple[Gate, Any]]
    _gates: Gates
    _by_number: List[Gate]  # the gates', by table number
    _deferred: Dict[int, List[Request]]  # the gates'
    _drain: Callable[[], None]  # the gates'
    _registered: Dict[int, Record]  # the gates'
    _numbers: Dict[bytes, int]  # the gates'
    _local: threading.local

    def __init__(self) -> None:
        raise TypeError("use zantrix.load() to get a Library")

    @classmethod
    def _open(cls, exports: _loading.Exports) -> Library:
        self = object.__new__(cls)
        self.path = exports.path
        self._exports = exports
        self._newtable = exports.newtable
        self._array = exports.ytablearray
        self._ytable = exports.ytable
        # What the hot paths use of the gates, named once here.
        gates = self._gates = Gates()
        self._by_number = gates.by_number
        self._deferred = gates.deferred
        self._drain = gates.drain
        self._registered = gates.registered
        self._numbers = gates.numbers
        self._local = threading.local()
        # Each table number's gate and yTable's number argument (a cell
        # never written), for _one.
        self._number_cells = [ctypes.c_int32(number) for number in range(MAX_TABLES + 1)]
        self._single = [(gate, ctypes.byref(cell))
                        for gate, cell in zip(self._by_number, self._number_cells)]
        return self

    def __repr__(self) -> str:
        return f"<zantrix.Library {self.path!r}, {len(self._registered)} tables registered here>"

    @property
    def count(self) -> int:
        """The highest table number NewTable gave through this package."""
        return self._gates.count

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

    # A numpy array of ordinates gives a Table or a TableColumns by its
    # number of dimensions, which type checkers do not see (nor a
    # DataFrame's type): Any, for the caller to annotate.
    @overload
    def register(self, name: Name, x: Iterable[SupportsFloat], y: AnyArray, *,
                 order: Order = ...) -> Any: ...
    @overload
    def register(self, name: Name, x: Iterable[SupportsFloat], y: Iterable[SupportsFloat], *,
                 order: Order = ...) -> Table: ...
    def register(self, name: Name, x: Iterable[SupportsFloat], y: Any, *,
                 order: Order = "check") -> Any:
        """Registers the points (x[i], y[i]) under `name`; returns its Table,
        or its TableColumns for ordinates of several columns.

        x and y: sequences, iterables, 1-D numpy arrays or pandas Series of
        equal length, at most MAX_POINTS, copied to contiguous doubles (the
        library copies them again: they may change afterwards). A missing
        value (a masked element, pandas' <NA>) has no place in a table.
        name: str (UTF-8) or bytes; leading and trailing blanks do not
        count, and at most 30 bytes may remain. A name registered before
        keeps its number and gets the new points; evaluations of that
        table wait while it is replaced. An empty table evaluates to 0.0
        everywhere, a table of one point to its ordinate.

        y of several columns: a 2-D numpy array of one row per point (row i
        holds every column's ordinate at x[i]), or a pandas DataFrame of one
        row per point, whose column names name the table's columns (an
        array's are named 0, 1, ...; names must differ). It is copied once
        into the library's layout, one column after the other; at most
        MAX_POINTS ordinates (points times columns). A table of no columns
        (y of shape (n, 0)) evaluates to results with no columns.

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

        Called from a signal handler while its thread is inside an
        evaluation or registration, the registration is done when that
        call ends: see the package's README.

        Raises RegistryFullError when the name is new and 30 tables are
        registered; ValueError for lengths that differ (y's rows against
        x's points), more than MAX_POINTS points or ordinates (before
        anything is copied, where x and y know their length), missing
        values, abscissae out of order, an order that is none of the three,
        duplicate column names or a name too long; TypeError for a name
        that is not str or bytes and for points that are not numbers
        (naming the first one's position); ZantrixError for ordinates of
        several columns when the library loaded has no NewTableColumns.
        """
        _order.check_mode(order)
        raw = _convert.name_bytes(name)
        if _columns.is_matrix(y):
            self._exports.columns()  # there, before anything is copied
            xs, rows, labels = _columns.points(x, y)
            xs, rows = _order.arrange(xs, rows, order)
            return self._register_columns(name, raw, xs, rows, labels, TableColumns)
        xs, ys = _convert.points(x, y)
        xs, ys = _order.arrange(xs, ys, order)
        return self._register_one(name, raw, xs, ys, Table)

    def _register_one(self, name: Name, raw: bytes, xs: Any, ys: Any, kind: Any) -> Any:
        """Registers the points xs, ys (contiguous doubles, in order) through
        NewTable; a `kind` (Table or TableColumns) of it."""
        table = kind(self, 0, name)
        # NewTable reads the points from the copies kept for pickling, not
        # from xs and ys, which may be the caller's own arrays: a
        # registration deferred until its thread's evaluation ends must
        # still register the points it was given.
        record = Record(name, _convert.raw_doubles(xs), _convert.raw_doubles(ys), None)
        count = ctypes.c_int32(len(xs))
        arguments = (record.x, record.y, ctypes.addressof(count), raw, len(raw))
        self._gates.register(Request(table, _convert.name_key(raw), record,
                                     self._newtable, arguments, count))
        return table

    def _register_columns(self, name: Name, raw: bytes, xs: Any, rows: Any,
                          labels: Tuple[Any, ...], kind: Any) -> Any:
        """Registers the points xs, rows (one row a point, in order) of
        columns named labels through NewTableColumns; a `kind` (Table or
        TableColumns) of it."""
        newtablecolumns, _ = self._exports.columns()
        table = kind(self, 0, name)
        # As for one column, NewTableColumns reads the copies kept: the
        # ordinates column after column, as it takes them.
        record = Record(name, _convert.raw_doubles(xs), _columns.column_major(rows), labels)
        cells = (ctypes.c_int32(len(xs)), ctypes.c_int32(len(labels)))
        arguments = (record.x, record.y, ctypes.addressof(cells[0]), ctypes.addressof(cells[1]),
                     raw, len(raw))
        self._gates.register(Request(table, _convert.name_key(raw), record,
                                     newtablecolumns, arguments, cells))
        return table

    def _record(self, number: int) -> Record:
        """What this package registered under the number;
        UnknownTableError for a number it did not register."""
        try:
            return self._registered[number]
        except KeyError:
            raise _errors.points_unknown(number) from None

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

        On a table of several columns, its first column, as the library's
        yTableArray gives it (TableColumns evaluates every column).

        Raises UnknownTableError when the library says the number denotes
        no table (0, negative, above 30, or not registered yet by anyone in
        this process); TypeError for a number that is not an integer, for
        abscissae that are not real numbers (naming the first one's
        position; nothing is evaluated then) and for a DataFrame.
        """
        number, workers, numpy = _arguments(number, workers, x, out)
        if type(x) is float or isinstance(x, numbers.Real):
            return self._one(number, x)
        if hasattr(x, "__float__") and not hasattr(x, "__iter__") and numpy is None:
            return self._one(number, x)  # decimal.Decimal and the like, as array("d") takes
        held = _convert.abscissae(x, numpy, out)
        gate = self._by_number[number] if 1 <= number <= MAX_TABLES else None
        self._run(number, gate, held.size, workers, held.x, held.y)
        return held.results()

    def _columns(self, number: int, x: Any, workers: int, out: Any, column: Hashable) -> Any:
        """TableColumns.__call__, and Table.__call__ given a column: every
        column of table `number` at x (column EVERY), or one (an integer
        position or a name)."""
        number, workers, numpy = _arguments(number, workers, x, out)
        single = _single(x, numpy)
        every = column is EVERY
        if every:
            # Every column: a row of results an abscissa, in a numpy array
            # (a real number is a 0-d one).
            import numpy

            x = numpy.array(float(x)) if single else x
            held = _convert.abscissae(x, _convert.numpy_of(x), out, room=False)
        else:
            held = _convert.abscissae([x] if single else x, numpy, out)
        gate = self._by_number[number] if 1 <= number <= MAX_TABLES else None
        found: List[Any] = []  # what prepare() finds, the table held still

        def prepare() -> Optional[Callable[[int, int], int]]:
            record = self._registered.get(number)
            labels = record.labels if record is not None else (None,)
            count = len(labels)
            if every:
                rows = held.rows_room(numpy, count)
                found.extend((rows, labels))
                if not count:
                    return None
                _, ytablecolumns = self._exports.columns()
                return _columns.every_column(ytablecolumns, number, held.x, rows, count)
            name = record.name if record is not None else number
            at = _columns.position(column, labels, name)
            if not at:
                return functools.partial(self._part, number, held.x, held.y)  # yTableArray's
            _, ytablecolumns = self._exports.columns()
            return _columns.one_column(ytablecolumns, number, held.x, held.y, at)

        self._run(number, gate, held.size, workers, held.x, held.y, prepare)
        if not every:
            results = held.results()
            return results[0] if single else results
        return held.rows(numpy, found[0], found[1])

    def _one(self, number: int, x: Any) -> float:
        """Table `number` at one real number x, through yTable: the bits
        yTableArray gives on it."""
        # Mostly Python's own cost, so the least is done: the thread's x
        # cell, its byref() argument and its read are made once per thread
        # (a _Single, a Mark), marked with the gate while in use (a signal
        # handler's evaluation in between goes the long way, with cells of
        # its own). Anything else (a registration deferred or marking the
        # gate, a number that is no table's, a 0.0 that may mean no table)
        # goes through yTableArray, which waits or tells.
        if self._deferred or not 0 < number <= MAX_TABLES:
            return self._one_array(number, x)
        try:
            own: _Single = self._local.own
        except AttributeError:
            own = self._local.own = self._gates.writers.enlist(_Single())
        if own.gate is not None:
            return self._one_array(number, x)
        gate, number_ref = self._single[number]
        try:
            # Marked before the registration is looked for, as in
            # Gate.enter.
            own.gate = gate
            if gate.writer is None:
                # As float(x) converts it: through __float__, else __index__.
                own.cell.value = x
                y: float = self._ytable(own.ref, number_ref)
            else:
                y = 0.0  # the long way, which waits for the registration
        finally:
            own.gate = None  # first: no jump before it, where Python 3.10 runs handlers
            if gate.writer is not None:
                gate.ring()
            if self._deferred:
                self._drain()
        if y == 0.0:
            return self._one_array(number, x)  # a table's 0.0 or no table: yTableArray tells
        return y

    def _one_array(self, number: int, x: Any) -> float:
        """_one through yTableArray, which says whether the number denotes
        a table."""
        if self._deferred:
            self._drain()
        local = self._local
        cells_own = getattr(local, "cells", None)
        if cells_own is None:
            cells_own = self._new_cells()
        local.cells = None
        cells, arguments, read = cells_own
        cells.x = x if type(x) is float else float(x)
        if 0 < number <= MAX_TABLES:
            cells.number = number
            gate = self._by_number[number]
            try:
                gate.enter(read)
                got = self._array(*arguments)
            finally:
                gate.leave(read)
                if gate.writer is not None:
                    gate.ring()
                if self._deferred:
                    self._drain()
        elif INT32_MIN <= number <= INT32_MAX:
            cells.number = number
            got = self._array(*arguments)
        else:
            got = 0  # no int32: no table
        y: float = cells.y
        local.cells = cells_own
        _errors.evaluated(number, got, 1)
        return y

    def _new_cells(self) -> Tuple[_Cells, Tuple[int, int, int, int], Read]:
        cells = _Cells(count=1)
        base = ctypes.addressof(cells)
        return cells, (base, base + _Cells.number.offset, base + _Cells.count.offset,
                       base + _Cells.y.offset), Read()

    def _run(self, number: int, gate: Optional[Gate], size: int, workers: int, x: int, y: int,
             prepare: Optional[Callable[[], Optional[Evaluate]]] = None) -> None:
        """yTableArray on size doubles at x into y, in chunks shared among
        workers threads (one thread takes them one after the other, so that
        an interrupt lands between two); UnknownTableError when the library
        says the number denotes no table.

        prepare(), where given, is called once the table is held still (no
        registration replaces it until the evaluation ends) and gives the
        function that evaluates a chunk instead, part(start, count) -> the
        library's answer, or None for nothing to evaluate."""
        if not INT32_MIN <= number <= INT32_MAX:
            _errors.evaluated(number, 0, 1)  # no int32: no table
        threads = max(1, min(workers, size // _LEAST_CHUNK))
        if self._deferred:
            self._drain()
        read = Read()
        if gate is None:
            gate = self._by_number[0]  # no table's: nothing holds it off
        try:
            gate.enter(read)
            part = None
            if prepare is not None:
                part = prepare()
                size = size if part is not None else 0
            if not size:
                # Nothing to evaluate, but the number must still denote a
                # table: ask about one scratch abscissa.
                cells, arguments = self._one_cells()
                cells.x, cells.number = 0.0, number
                got, size = self._array(*arguments), 1
            elif threads == 1 and size <= _chunks.FIRST:
                got = (self._part(number, x, y, 0, size) if part is None
                       else part(0, size))
            elif threads == 1:
                got = _chunks.run(part or functools.partial(self._part, number, x, y), size)
            else:
                # Each thread gets about _CHUNKS_EACH chunks, so that one that
                # starts late or runs slowly holds up the call by one chunk.
                # Whole multiples of _LEAST_CHUNK: each chunk starts where it
                # would in one call on the whole array (see _columns).
                step = -(-size // (threads * _CHUNKS_EACH * _LEAST_CHUNK)) * _LEAST_CHUNK
                step = min(step, INT32_MAX - INT32_MAX % _LEAST_CHUNK)
                job = _crew.Job(part or functools.partial(self._part, number, x, y), size, step)
                got = _crew.crew.run(job, threads - 1)
        finally:
            gate.leave(read)  # first: no jump before it, where Python 3.10 runs handlers
            if gate.writer is not None:
                gate.ring()
            if self._deferred:
                self._drain()  # a signal handler's, made while this call was under way
        _errors.evaluated(number, got, size)

    def _part(self, number: int, x: int, y: int, start: int, length: int) -> int:
        number_cell = ctypes.c_int32(number)
        count_cell = ctypes.c_int32(length)
        got: int = self._array(x + 8 * start, ctypes.addressof(number_cell),
                               ctypes.addressof(count_cell), y + 8 * start)
        return got

    # -- pickling

    def _pickled(self, number: int, every: bool) -> Tuple[Any, Tuple[Any, ...]]:
        """What Table.__reduce__ (every=False) and TableColumns.__reduce__
        give: the function that registers the table in the receiving
        process and gives one of the same kind, and its name and points
        (and its columns' names, for a table of several)."""
        record = self._record(number)
        rebuild = _unpickle_columns if every else _unpickle_table
        points = (record.name, _doubles(record.x), _doubles(record.y))
        if record.columns is None and not every:
            return rebuild, points  # as before tables of several columns
        return rebuild, points + (record.columns,)


def _arguments(number: int, workers: int, x: Any, out: Any) -> Tuple[int, int, Any]:
    """An evaluation's number and workers, checked, and numpy_of(x);
    TypeError or ValueError for a wrong one, or for an out= with abscissae
    that are no plain numpy array."""
    if isinstance(number, bool):
        raise TypeError("a table number is an integer, not bool")
    number = operator.index(number)
    workers = operator.index(workers)
    if workers < 1:
        raise ValueError(f"workers must be at least 1, not {workers}")
    numpy = _convert.numpy_of(x)
    if out is not None and (numpy is None or isinstance(x, numpy.ma.MaskedArray)):
        raise TypeError(f"out= is for numpy arrays of abscissae; x is {type(x).__name__}")
    return number, workers, numpy


def _single(x: Any, numpy: Any) -> bool:
    """Whether x is one real number (numpy: numpy_of(x))."""
    if type(x) is float or isinstance(x, numbers.Real):
        return True
    # decimal.Decimal and the like, as array("d") takes them
    return hasattr(x, "__float__") and not hasattr(x, "__iter__") and numpy is None


def _doubles(raw: bytes) -> array.array[float]:
    values = array.array("d")
    values.frombytes(raw)
    return values


def _unpickle_table(name: Name, x: Any, y: Any, columns: Optional[Tuple[Any, ...]] = None
                    ) -> Table:
    """A Table of the name and points (y one column after the other, of
    the columns named `columns`: None for a 1-D y), registered in this
    process."""
    table: Table = _unpickled(name, x, y, columns, Table)
    return table


def _unpickle_columns(name: Name, x: Any, y: Any, columns: Optional[Tuple[Any, ...]] = None
                      ) -> TableColumns:
    """A TableColumns of the name and points (as _unpickle_table's),
    registered in this process."""
    table: TableColumns = _unpickled(name, x, y, columns, TableColumns)
    return table


def _unpickled(name: Name, x: Any, y: Any, columns: Optional[Tuple[Any, ...]],
               kind: Any) -> Any:
    library = load()
    raw = _convert.name_bytes(name)
    # The same name with the same points is the same table: a pool's tasks
    # that each carry the table register it once, not once a task.
    number = library._numbers.get(_convert.name_key(raw))
    if number is not None:
        record = library._registered[number]
        if (record.x == bytes(memoryview(x).cast("B")) and record.columns == columns
                and record.y == bytes(memoryview(y).cast("B"))):
            return kind(library, number, name)
    # The points are those the library was given, already checked or
    # sorted where the table was registered so: registered as they are,
    # a table registered with order="unordered" stays so too, and one
    # pickled before registration had an order is taken as it was.
    if columns is None:
        xs, ys = _convert.points(x, y)
        return library._register_one(name, raw, xs, ys, kind)
    import numpy

    xs = numpy.frombuffer(memoryview(x).cast("B"), dtype=numpy.float64)
    ys = numpy.frombuffer(memoryview(y).cast("B"), dtype=numpy.float64)
    if ys.size != xs.size * len(columns):
        raise ValueError(f"a pickled table of {xs.size} points and {len(columns)} columns "
                         f"holds {ys.size} ordinates")
    rows = ys.reshape(len(columns), xs.size).T
    return library._register_columns(name, raw, xs, rows, tuple(columns), kind)


# --- the libraries of this process ------------------------------------------------

_libraries: Dict[int, Library] = {}
_libraries_lock = threading.Lock()
_default: Optional[Library] = None


def load(path: Union[str, os.PathLike[str], None] = None) -> Library:
    """The Library for `path`, or for the first library found (see the
    package's docstring for where it is looked for).

    A library file loaded once per process holds one registry, so every
    load of it gives the same Library object.
    """
    global _default
    if path is None and _default is not None:
        return _default
    dll = _loading.open_library(path)
    with _libraries_lock:
        # The loader gives the same handle for a file already loaded,
        # whatever path or link named it.
        library = _libraries.get(dll._handle)
        if library is None:
            library = _libraries[dll._handle] = Library._open(_loading.Exports(dll))
        if path is None:
            _default = library
        return library


@overload
def register(name: Name, x: Iterable[SupportsFloat], y: AnyArray, *,
             order: Order = ...) -> Any: ...
@overload
def register(name: Name, x: Iterable[SupportsFloat], y: Iterable[SupportsFloat], *,
             order: Order = ...) -> Table: ...
def register(name: Name, x: Iterable[SupportsFloat], y: Any, *,
             order: Order = "check") -> Any:
    """Registers the points (x[i], y[i]) under `name` in the library load()
    finds; returns its Table, or its TableColumns for a 2-D y (one row a
    point) or a DataFrame. order: "check" (the default) refuses abscissae
    that decrease, "sort" sorts the points by x, "unordered" keeps them as
    given. See Library.register."""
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
