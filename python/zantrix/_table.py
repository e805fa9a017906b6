"""Table and TableColumns: a registered table, called to evaluate it, one
column or every column."""

from __future__ import annotations

from typing import (TYPE_CHECKING, Any, Hashable, List, Optional, SupportsFloat, Tuple,
                    overload)

from ._types import Column, ColumnT, Flat, Name, Nested

if TYPE_CHECKING:
    import numpy

    from ._library import Library
    from ._types import AnyArray, Doubles


class _Every:
    """TableColumns' column= when not given: every column."""

    __slots__ = ()

    def __repr__(self) -> str:
        return "<every column>"


EVERY: Any = _Every()


class _Registered:
    """What Table and TableColumns share: the table's number, the name it
    was given, its library; equality, hashing, pickling."""

    __slots__ = ("library", "number", "name")

    library: Library
    number: int
    name: Name

    def __init__(self, library: Library, number: int, name: Name) -> None:
        self.library = library
        self.number = number
        self.name = name

    @property
    def columns(self) -> Tuple[Any, ...]:
        """The names of the columns of the table its number holds: a
        DataFrame's column names, 0 to columns - 1 for a 2-D array, the
        table's own name for a table of one column registered from a 1-D
        y."""
        return self.library._record(self.number).labels

    def __repr__(self) -> str:
        record = self.library._registered.get(self.number)
        count = len(record.x) // 8 if record else "?"
        shown = f"<zantrix.{type(self).__name__} {self.name!r} number {self.number}, {count} points"
        if record is not None and record.columns is not None:
            labels = record.columns
            names = ", ".join(map(repr, labels[:8])) + (", ..." if len(labels) > 8 else "")
            shown += f", {len(labels)} columns [{names}]"
        return shown + ">"

    def __eq__(self, other: object) -> bool:
        return (type(other) is type(self) and isinstance(other, _Registered)
                and other.library is self.library and other.number == self.number)

    def __hash__(self) -> int:
        return hash((id(self.library), self.number))


class Table(_Registered):
    """A registered table: its number, the name it was given, its library.

    Calling it evaluates it (see __call__): one column, the first unless
    column= says which. A Table pickles as its name and points (those last
    registered under its number through this package, in the order the
    library was given them: sorted where order="sort" sorted them):
    unpickling registers them as they are under the same name in the
    receiving process's registry, which is that process's own. Two
    processes that register one name hold two separate tables; each process
    sees only its own points.
    """

    __slots__ = ()

    # What each kind of x gives, for type checkers (as Library.evaluate).
    @overload
    def __call__(self, x: float, *, workers: int = ..., out: None = ...,
                 column: Optional[Hashable] = ...) -> float: ...
    @overload
    def __call__(self, x: numpy.generic, *, workers: int = ..., out: None = ...,
                 column: Optional[Hashable] = ...) -> float: ...
    @overload
    def __call__(self, x: AnyArray, *, workers: int = ...,  # type: ignore[misc]
                 out: Optional[Doubles] = ..., column: Optional[Hashable] = ...) -> Doubles: ...
    @overload
    def __call__(self, x: ColumnT, *, workers: int = ..., out: None = ...,
                 column: Optional[Hashable] = ...) -> ColumnT: ...
    @overload
    def __call__(self, x: Flat, *, workers: int = ..., out: None = ...,
                 column: Optional[Hashable] = ...) -> List[float]: ...
    @overload
    def __call__(self, x: Nested, *, workers: int = ..., out: None = ...,
                 column: Optional[Hashable] = ...) -> List[Any]: ...
    @overload
    def __call__(self, x: SupportsFloat, *, workers: int = ..., out: None = ...,
                 column: Optional[Hashable] = ...) -> float: ...
    def __call__(self, x: Any, *, workers: int = 1, out: Any = None,
                 column: Optional[Hashable] = None) -> Any:
        """The table's value at x: a float for a real number, a float64
        array of the same shape for a numpy array (a float for a 0-d one), a
        masked array with the same mask for a masked array, a Series with
        the same index and name for a pandas Series (Float64, <NA> kept,
        for a nullable one), a list for a list or other iterable (read
        once).

        workers: threads sharing a large array; out: a float64 array of x's
        shape the results are written into and which is returned (x itself
        for results in place). column: which column of a table of several
        (registered under this table's name with a 2-D y since): an integer
        position from 0 (from the end when negative) or a column's name
        (see TableColumns); the table's own name is its one column's. By
        default the first, as the library's yTable gives it. Raises
        TypeError, naming its position, for an abscissa that is not a real
        number (nothing is evaluated then); UnknownTableError if the table
        is gone (another library instance); IndexError or KeyError for a
        column the table does not have. See Library.evaluate.
        """
        if column is None:
            if (type(x) is float or type(x) is int) and workers == 1 and out is None:
                return self.library._one(self.number, x)
            return self.library.evaluate(self.number, x, workers=workers, out=out)
        return self.library._columns(self.number, x, workers, out, column)

    def __reduce__(self) -> Tuple[Any, Tuple[Any, ...]]:
        """Pickles as name and points; unpickling registers them in the
        receiving process (RegistryFullError there when it is full)."""
        return self.library._pickled(self.number, every=False)


class TableColumns(_Registered):
    """A registered table of several ordinate columns (register() with a
    2-D y or a DataFrame): its number, the name it was given, its library.

    Calling it evaluates every column at once (see __call__), or one. It
    pickles as a Table does, its columns' names with its points.
    """

    __slots__ = ()

    # Every column: an array, a DataFrame or a list of rows.
    @overload
    def __call__(self, x: float, *, workers: int = ..., out: None = ...) -> Doubles: ...
    @overload
    def __call__(self, x: numpy.generic, *, workers: int = ..., out: None = ...) -> Doubles: ...
    @overload
    def __call__(self, x: AnyArray, *, workers: int = ...,  # type: ignore[misc]
                 out: Optional[Doubles] = ...) -> Doubles: ...
    @overload
    def __call__(self, x: Column, *, workers: int = ..., out: None = ...) -> Any: ...
    @overload
    def __call__(self, x: Flat, *, workers: int = ..., out: None = ...) -> List[List[float]]: ...
    @overload
    def __call__(self, x: Nested, *, workers: int = ..., out: None = ...) -> List[Any]: ...
    @overload
    def __call__(self, x: SupportsFloat, *, workers: int = ..., out: None = ...) -> Doubles: ...
    # One column: as a Table's.
    @overload
    def __call__(self, x: float, *, workers: int = ..., out: None = ...,
                 column: Hashable) -> float: ...
    @overload
    def __call__(self, x: numpy.generic, *, workers: int = ..., out: None = ...,
                 column: Hashable) -> float: ...
    @overload
    def __call__(self, x: AnyArray, *, workers: int = ...,  # type: ignore[misc]
                 out: Optional[Doubles] = ..., column: Hashable) -> Doubles: ...
    @overload
    def __call__(self, x: ColumnT, *, workers: int = ..., out: None = ...,
                 column: Hashable) -> ColumnT: ...
    @overload
    def __call__(self, x: Flat, *, workers: int = ..., out: None = ...,
                 column: Hashable) -> List[float]: ...
    @overload
    def __call__(self, x: Nested, *, workers: int = ..., out: None = ...,
                 column: Hashable) -> List[Any]: ...
    @overload
    def __call__(self, x: SupportsFloat, *, workers: int = ..., out: None = ...,
                 column: Hashable) -> float: ...
    def __call__(self, x: Any, *, workers: int = 1, out: Any = None,
                 column: Any = EVERY) -> Any:
        """Every column of the table at x, in one yTableColumns call a
        block: a float64 array of x's shape and one more axis, of the
        columns, for a numpy array or a real number (of shape (columns,)
        then); a masked array with x's mask along every column for a
        masked array; a DataFrame with x's index and a column of each name
        for a pandas Series (Float64 ones, <NA> in every column where x
        has <NA>, for a nullable x); a list of rows (lists of floats), nested
        as x is, for a list or other iterable (read once). Each element is
        the bits a table of that column alone gives.

        workers: threads sharing a large array, each evaluating its rows of
        every column; out: a C-contiguous float64 array of the results'
        shape, written into and returned (it may not overlap x).

        column: one column, as a Table of that column alone gives it (a
        float, an array of x's shape, a Series ...): an integer position
        from 0 (from the end when negative), as numpy's and
        DataFrame.iloc's, or a column's name (a DataFrame's; integers are
        always positions); None for the first, as yTable gives it.
        IndexError, KeyError or TypeError for a column the table does not
        have.

        The columns are those of the table its number holds now (a name
        registered again may have others). Raises as Table.__call__ does.
        """
        if column is None:
            return self.library.evaluate(self.number, x, workers=workers, out=out)
        return self.library._columns(self.number, x, workers, out, column)

    def __reduce__(self) -> Tuple[Any, Tuple[Any, ...]]:
        """Pickles as name, points and columns' names; unpickling registers
        them in the receiving process (RegistryFullError there when it is
        full)."""
        return self.library._pickled(self.number, every=True)
