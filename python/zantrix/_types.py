"""The types of the package's arguments and results, for type checkers.

A table's name and the order= of register(); and what a table takes and
gives: a call on a float (or int) gives a float, on a numpy array a float64
array, on a pandas Series a Series, on a list or other iterable a list:
the package's overloads of Table.__call__ and evaluate say so with these.
pandas has no types of its own, so a Series is described by what the
package uses of it (Column); numpy's types are needed only while checking.
"""

from __future__ import annotations

from typing import (TYPE_CHECKING, Any, Iterable, Literal, Protocol, SupportsFloat, TypeVar,
                    Union)

Name = Union[str, bytes]
"""A table's name: str (encoded as UTF-8) or bytes."""

Order = Literal["check", "sort", "unordered"]
"""How register() treats the order of the abscissae (see register)."""

Flat = Iterable[SupportsFloat]
"""A list, tuple, range, generator ... of numbers."""

Nested = Iterable[Union[SupportsFloat, Iterable[Union[SupportsFloat, Iterable[SupportsFloat]]]]]
"""Lists of numbers and lists, three deep. (An alias that named itself would
take a str, whose items are str again, for nested lists.)"""


class Column(Protocol):
    """What a table takes a pandas Series by: its index, name and values."""

    @property
    def index(self) -> Any: ...

    @property
    def name(self) -> Any: ...

    def to_numpy(self, *args: Any, **kwargs: Any) -> Any: ...


ColumnT = TypeVar("ColumnT", bound=Column)

if TYPE_CHECKING:
    import numpy
    import numpy.typing

    Doubles = numpy.typing.NDArray[numpy.float64]
    AnyArray = numpy.typing.NDArray[Any]
