"""The library's limits, as zantrix.h states them."""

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

# Table numbers and counts cross the boundary as 32-bit signed integers.
INT32_MAX = 2**31 - 1
INT32_MIN = -(2**31)
