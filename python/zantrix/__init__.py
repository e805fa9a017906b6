"""Zantrix lookup tables from Python.

    import zantrix
    ramp = zantrix.register("ramp", [0, 1, 2], [0, 10, 20])
    ramp(0.5)                       # 5.0
    ramp([0.5, 3, -1])              # [5.0, 30.0, -10.0]
    ramp(numpy.ones((2, 3)))        # a 2x3 float64 array
    ramp(big_array, workers=8)      # the array split across 8 threads
    pair = zantrix.register("pair", [0, 1, 2], numpy.array([[0, 4], [10, 2], [20, 0]]))
    pair(0.5)                       # array([5., 3.]): every column
    pair([0.5, 3], column=1)        # [3.0, -2.0]: one column

The package calls four of the library's exports, through ctypes: NewTable
to register a table, and yTableArray for every evaluation, of a single
number (a count of one) as of an array; NewTableColumns and yTableColumns
for tables of several columns (a 2-D y, one row a point, or a DataFrame),
whose TableColumns evaluates every column with one search an abscissa. It
does not call yTable, which gives 0.0 for a number that names no table,
where yTableArray's answer says so.

- abscissae and ordinates of any sequence or numpy array are copied to
  contiguous doubles of equal length before NewTable sees them, at most
  MAX_POINTS of them (checked before copying: beyond it the library ends
  the process), none missing, and the abscissae in order unless order=
  says otherwise (the library's scan would silently take another interval
  on abscissae that decrease);
- an array of abscissae, of any shape and numeric dtype, goes to the
  library as contiguous doubles (converted once when it is not already):
  in one yTableArray call, or, when it takes longer, in calls of about
  10 ms each so that Ctrl-C lands between two; workers=N shares them
  among N threads. A list or other iterable is read once, and an item
  that is not a real number raises TypeError naming its position before
  anything is evaluated;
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

The modules, each of one concern: _loading finds the library, loads it
and declares the prototypes of the exports; _convert takes the caller's
arguments to the library's form and the results back to theirs, and
_order puts a table's points in order; _gates keeps evaluations and
registrations of one table apart; _chunks and _crew go through a large
array, on one thread or several; _columns takes ordinates of several
columns to the library's layout, picks a column and evaluates every
column a block at a time; _library holds Library, one loaded library and
what this package registered in it, and load(); _table holds Table and
TableColumns; _errors the errors, and the library's answers that raise
them; _limits the library's limits; _types the types for type checkers.
"""

from ._errors import LibraryNotFoundError, RegistryFullError, UnknownTableError, ZantrixError
from ._library import Library, _unpickle_columns, _unpickle_table, evaluate, load, register
from ._limits import MAX_POINTS, MAX_TABLES, NAME_BYTES
from ._table import Table, TableColumns
from ._types import Name, Order

__version__ = "1.0.0"

__all__ = [
    "MAX_POINTS",
    "MAX_TABLES",
    "NAME_BYTES",
    "Library",
    "LibraryNotFoundError",
    "RegistryFullError",
    "Table",
    "TableColumns",
    "UnknownTableError",
    "ZantrixError",
    "evaluate",
    "load",
    "register",
]

# The package's own names, wherever they are defined: as tracebacks and
# help() show them, and as pickles refer to them (a Table pickles as a call
# of zantrix._unpickle_table or zantrix._unpickle_columns).
for _public in (Library, Table, TableColumns, ZantrixError, LibraryNotFoundError,
                RegistryFullError, UnknownTableError, load, register, evaluate, _unpickle_table,
                _unpickle_columns):
    _public.__module__ = __name__
del _public
