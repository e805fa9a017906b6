"""Evaluations and registrations of one table kept apart, signal handlers
included.

The library leaves one rule to its host: no table may be read while it is
being replaced. Each table number has a gate: evaluations (reads) of it run
together and never wait for each other; a registration holds new reads of
the table it may replace off, waits for those in flight, calls NewTable and
lets the reads go on. A name registered here before replaces its own table
only; a new name may be one other code registered, so every table is held
still for it. Registrations take turns on one lock.

Signal handlers run in the main thread between its bytecodes (from Python
3.10 on: where a function starts, where a loop goes back, right after a
call returns, and in 3.10 at a conditional jump), and one may evaluate or
register tables. So a read ends in one call (the gate's set's own
discard), whatever is raised after it; a registration's marks count only
while `Writers.now` is that registration, one assignment undoes them all;
no lock is held over a call that a handler's own evaluation or
registration would wait for; and a registration made by a thread that is
inside an evaluation or registration of its own (its handler's) is
deferred until that call ends, never waited for by itself. The code that
reads (Library._one and Library._run) keeps to the same rule: see Gate.
"""

from __future__ import annotations

import itertools
import threading
import weakref
from typing import TYPE_CHECKING, Any, Dict, List, NamedTuple, Optional, Set, Tuple, TypeVar

from . import _errors
from ._limits import MAX_TABLES
from ._types import Name

if TYPE_CHECKING:
    from ._table import Table

# A registration waiting for evaluations in flight is woken when one ends;
# it looks again after this many seconds in any case.
_WAIT_READS = 0.05

class Record(NamedTuple):
    """What is kept of a registration: its name, the bytes of its
    abscissae and ordinates (column after column) and its columns' names,
    None for a table registered from a 1-D y (one column, named as the
    table)."""

    name: Name
    x: bytes
    y: bytes
    columns: Optional[Tuple[Any, ...]]

    @property
    def labels(self) -> Tuple[Any, ...]:
        """The columns' names."""
        return (self.name,) if self.columns is None else self.columns


class Read:
    """One evaluation's hold on a table, in the gate's set while it lasts."""

    __slots__ = ("thread",)

    def __init__(self) -> None:
        self.thread = threading.get_ident()


class Mark(Read):
    """A read made once per thread and marked for each call: `gate` is the
    gate it reads while a call is under way, None between calls. Marking
    is one assignment, cheaper than adding to the gate's set and taking out
    again; registrations find marks through Writers.marked. A mark in use
    (its gate set) is not marked again by a signal handler's call: that one
    reads through the set."""

    __slots__ = ("gate", "__weakref__")

    def __init__(self) -> None:
        super().__init__()
        self.gate: Optional[Gate] = None


MarkT = TypeVar("MarkT", bound=Mark)


class Registration:
    """A registration under way, as the gates it holds still are marked:
    its thread, and a lock held until it is done (readers it holds off wait
    on that, not on the registrations after it)."""

    __slots__ = ("thread", "done")

    def __init__(self) -> None:
        self.thread = threading.get_ident()
        self.done = threading.Lock()
        self.done.acquire()


class Writers:
    """What the registrations of one library share with its gates: the lock
    a registration holds from start to end, the registration under way and
    the bell that tells it a read ended."""

    __slots__ = ("lock", "now", "thread", "gates", "_marks", "_bell")

    def __init__(self) -> None:
        self.lock = threading.Lock()
        self.now: Optional[Registration] = None  # the one holding reads off
        self.thread: Optional[int] = None  # the thread holding the lock
        self.gates: List[Gate] = []
        # Every live Mark, weakly: a thread's goes when the thread ends.
        self._marks: Set[weakref.ref[Mark]] = set()
        self._bell = threading.Lock()  # released when a read ends while `now` waits
        self._bell.acquire()

    def holding(self, thread: int) -> bool:
        """Whether the thread is inside a registration or an evaluation
        (where a signal handler interrupted it)."""
        return self.thread == thread or self.reading(thread)

    def enlist(self, mark: MarkT) -> MarkT:
        """Makes the mark's reads seen by registrations."""
        self._marks.add(weakref.ref(mark, self._marks.discard))
        return mark

    def marked(self) -> List[Tuple[Mark, Gate]]:
        """The marks reading a gate now, each with its gate (read once)."""
        found = []
        for ref in tuple(self._marks):  # one call: no other thread's add in between
            mark = ref()
            gate = mark.gate if mark is not None else None
            if mark is not None and gate is not None:
                found.append((mark, gate))
        return found

    def reading(self, thread: int) -> bool:
        """Whether the thread is inside an evaluation."""
        for gate in self.gates:
            if gate.reads and any(read.thread == thread for read in tuple(gate.reads)):
                return True
        return any(mark.thread == thread for mark, _ in self.marked())

    def hold_off(self, gates: List[Gate], ticket: Registration) -> None:
        """With the lock held: holds new reads of the gates' tables off, then
        waits for those in flight (of other threads: this one's are done)."""
        for gate in gates:
            gate.writer = ticket
        self.now = ticket
        me = ticket.thread
        while (any(read.thread != me for gate in gates for read in tuple(gate.reads))
               or any(mark.thread != me and gate in gates for mark, gate in self.marked())):
            self._bell.acquire(True, _WAIT_READS)

    def ring(self) -> None:
        """A read ended: wakes the registration waiting for it, if any.
        Holds no lock (a signal handler's evaluation may ring in between)."""
        if self.now is not None:
            try:
                self._bell.release()
            except RuntimeError:  # rung already
                pass

    def reads_under(self, writer: Registration, read: Read) -> bool:
        """Whether read's thread holds another read of a table the writer
        waits for: then the writer cannot start before that read ends, and
        read, made inside it (by a signal handler), ends first."""
        return any(other.thread == read.thread and other is not read
                   for gate in self.gates if gate.writer is writer
                   for other in tuple(gate.reads)) or any(
                       mark.thread == read.thread and mark is not read and gate.writer is writer
                       for mark, gate in self.marked())


class Gate:
    """Readers/writer exclusion for one table number: evaluations (readers)
    run together; a registration (writer) holds new ones off, waits for
    those in flight and then replaces the table.

    A reader: read = Read(); try: gate.enter(read) ... finally:
    gate.leave(read), then gate.ring() where gate.writer is set. Where
    every call counts (Library._one), a Mark enlisted in Writers reads
    instead: try: mark.gate = gate, and the read only where gate.writer is
    None then (else the long way, through enter) ... finally: mark.gate =
    None, then gate.ring() where gate.writer is set.
    """

    __slots__ = ("reads", "leave", "writer", "_writers")

    def __init__(self, writers: Writers) -> None:
        self.reads: Set[Read] = set()
        self.leave = self.reads.discard  # ends a read in one call
        self.writer: Optional[Registration] = None  # counts while it is writers.now
        self._writers = writers

    def enter(self, read: Read) -> None:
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


class Request:
    """One registration, whole, as it may wait to be done (see Gates): the
    Table it answers with (its number set once known), its name's key, the
    record kept of it, and the export with the arguments to call it with
    (and the cells they point into, held alive)."""

    __slots__ = ("table", "key", "record", "export", "arguments", "cells")

    def __init__(self, table: Table, key: bytes, record: Record, export: Any,
                 arguments: Tuple[Any, ...], cells: Any) -> None:
        self.table, self.key, self.record = table, key, record
        self.export, self.arguments, self.cells = export, arguments, cells


class Gates:
    """One library's gates, [0] no table's (evaluations of numbers outside
    1..30 read it) and one for each table number; its registrations, and
    what they recorded: each name's number and each number's record."""

    __slots__ = ("by_number", "writers", "deferred", "draining", "numbers", "registered",
                 "count")

    def __init__(self) -> None:
        self.writers = Writers()
        self.by_number = [Gate(self.writers) for _ in range(MAX_TABLES + 1)]
        self.writers.gates = self.by_number[1:]
        # Per thread: the registrations its signal handlers made while it
        # was inside an evaluation or registration, done when that ends.
        self.deferred: Dict[int, List[Request]] = {}
        self.draining: Dict[int, bool] = {}  # the threads doing theirs now
        # Each name's number, to know which table a registration replaces;
        # per table number, what was last registered here, for pickling; the
        # highest number NewTable gave.
        self.numbers: Dict[bytes, int] = {}
        self.registered: Dict[int, Record] = {}
        self.count = 0

    def register(self, request: Request, deferred: bool = False) -> None:
        """Calls the request's export with the evaluations of the tables it
        may replace held off; or, when this thread is inside an evaluation
        or registration of its own (a signal handler's call), queues it
        until that ends (see drain). Sets request.table.number either way
        (a new name's, when deferred, once it is done)."""
        me = threading.get_ident()
        writers = self.writers
        if not deferred:
            if writers.holding(me) or me in self.draining:
                # Waiting here would wait for this very thread. Its table
                # keeps its old points until the call it interrupted ends; a
                # new name gets its number then.
                request.table.number = self.numbers.get(request.key, 0)
                self.deferred.setdefault(me, []).append(request)
                return
            if self.deferred:
                self.drain()
        try:
            number = self._held(request)
        finally:
            if not deferred and self.deferred:
                self.drain()  # a signal handler's, made while this one was under way
        request.table.number = number

    def _held(self, request: Request) -> int:
        """The export's answer, called with the evaluations of the tables it
        may replace held off."""
        writers = self.writers
        key = request.key
        # The export is called from within one call (extend), so its answer
        # is in `done` before a signal handler can run.
        done: List[int] = []
        export = itertools.starmap(request.export, (request.arguments,))
        me = threading.get_ident()
        ticket = Registration()
        with writers.lock:
            writers.thread = me  # no call in between: see holding()
            gates: List[Gate] = []
            try:
                # A name registered here before replaces its own table only; a
                # new name may be one other code registered, so every table is
                # held still.
                known = self.numbers.get(key)
                gates = [self.by_number[known]] if known else writers.gates
                writers.hold_off(gates, ticket)
                done.extend(export)
            finally:
                try:
                    writers.now = None
                    ticket.done.release()  # no call in between
                    if done and done[0]:
                        self.numbers[key] = done[0]
                        self.registered[done[0]] = request.record
                        if done[0] > self.count:
                            self.count = done[0]
                    for gate in gates:
                        gate.writer = None
                finally:
                    # Last, with no call before the lock is let go: a signal
                    # handler's registration until then is deferred, not
                    # left waiting for this one's lock.
                    writers.thread = None
        return _errors.registered(request.table.name, done[0])

    def drain(self) -> None:
        """Does the registrations deferred in this thread, in order, once it
        is out of every evaluation and registration."""
        me = threading.get_ident()
        pending = self.deferred.get(me)
        if pending is None or me in self.draining or self.writers.holding(me):
            return
        # While this runs, a handler's registration joins the queue too:
        # done now, it would come before those queued earlier.
        self.draining[me] = True
        try:
            while pending:
                try:
                    self.register(pending[0], deferred=True)
                except _errors.RegistryFullError:
                    del pending[0]
                    raise
                del pending[0]  # once done: one done twice is the same
            self.deferred.pop(me, None)
        finally:
            self.draining.pop(me, None)
