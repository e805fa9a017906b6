"""Table: a registered table, called to evaluate it."""

from __future__ import annotations

from typing import TYPE_CHECKING, Any, List, Optional, SupportsFloat, Tuple, overload

from ._types import ColumnT, Flat, Name, Nested

if TYPE_CHECKING:
    import array

    import numpy

    from ._library import Library
    from ._types import AnyArray, Doubles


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

    # What each kind of x gives, for type checkers (as Library.evaluate).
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

    def __reduce__(self) -> Tuple[Any, Tuple[Name, array.array[float], array.array[float]]]:
        """Pickles as name and points; unpickling registers them in the
        receiving process (RegistryFullError there when it is full)."""
        return self.library._pickled(self.number)
