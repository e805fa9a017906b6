"""The package's errors, and the library's answers read as errors.

The library reports failure by two answers only, both 0: NewTable's, for a
new name when 30 tables are registered, and yTableArray's, for a number
that names no table (it then writes +0.0, which a caller cannot tell from
a value). Both are read here, and nowhere else, into RegistryFullError and
UnknownTableError. Arguments the package refuses before calling the
library raise Python's own TypeError and ValueError where they are checked.
"""

from __future__ import annotations

from typing import List

from ._limits import MAX_TABLES
from ._types import Name


class ZantrixError(Exception):
    """Base of every error this package raises on its own account."""


class LibraryNotFoundError(ZantrixError, OSError):
    """No Zantrix library could be found or loaded."""


class RegistryFullError(ZantrixError):
    """NewTable returned 0: the name is new and 30 tables are registered."""


class UnknownTableError(ZantrixError, LookupError):
    """A table number that names no table registered in this process."""


def registered(name: Name, number: int) -> int:
    """NewTable's answer: the table's number, or 0 for a full registry."""
    if number == 0:
        raise RegistryFullError(
            f"cannot register {name!r}: {MAX_TABLES} other tables are registered")
    return number


def evaluated(number: int, got: int, count: int) -> None:
    """yTableArray's answer: count when the number denotes a table, else 0
    (for a number beyond 32 bits, which names no table, the caller passes 0
    without asking the library)."""
    if got != count:
        raise UnknownTableError(f"no table {number} is registered")


def points_unknown(number: int) -> UnknownTableError:
    """For a table this package did not register, whose points it cannot
    pickle."""
    return UnknownTableError(f"table {number} was not registered through this "
                             "package: its points are not known here")


def not_found(tried: List[str]) -> LibraryNotFoundError:
    """No candidate loaded; tried: each candidate with the loader's error."""
    return LibraryNotFoundError(
        "no Zantrix library could be loaded (ZANTRIX_LIBRARY names one). Tried:\n  "
        + "\n  ".join(tried))


def no_columns(path: str) -> ZantrixError:
    return ZantrixError(
        f"the library {path} has no NewTableColumns and yTableColumns: it registers "
        "tables of one column only (a 1-D y)")


def no_stdcall() -> LibraryNotFoundError:
    return LibraryNotFoundError(
        "the 32-bit x86 library uses the stdcall convention, which ctypes "
        "cannot call outside Windows")
