"""Tests of zantrix-eval, the command-line host, run as a user runs it.

    ZANTRIX_EVAL=... ZANTRIX_LIB=... ZANTRIX_NOEXPORTS=... cli_test.py [-v] GROUP [-- RUNNER...]

GROUP is errors, usage, evaluation, plot or text. ZANTRIX_EVAL is the
program, ZANTRIX_LIB the library beside it, ZANTRIX_NOEXPORTS a shared
library that exports neither function, ZANTRIX_TWOEXPORTS one that exports
NewTable and yTable alone (every table's value twice the abscissa),
ZANTRIX_VERSION the version the
program must report; ZANTRIX_SANITIZED=1 in sanitizer builds (no memory
limits there); ZANTRIX_SCRATCH the folder for the tests' files (default: the
system's temporary folder). RUNNER is the command that runs a program of the
target (wine64-run, win32-guest run): it runs the program with a console,
or, with ZANTRIX_NO_CONSOLE=1 in its environment, with the standard streams
it is given. Only the text group runs through a RUNNER.
"""

import contextlib
import itertools
import os
import pty
import random
import re
import resource
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET

EVAL = os.environ.get("ZANTRIX_EVAL", "")
LIB = os.environ.get("ZANTRIX_LIB", "")
NOEXPORTS = os.environ.get("ZANTRIX_NOEXPORTS", "")
TWOEXPORTS = os.environ.get("ZANTRIX_TWOEXPORTS", "")
VERSION = os.environ.get("ZANTRIX_VERSION", "")
SANITIZED = os.environ.get("ZANTRIX_SANITIZED", "") == "1"
SCRATCH = os.environ.get("ZANTRIX_SCRATCH") or None
RUNNER = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
SVG = "{http://www.w3.org/2000/svg}"

RAMP = "x,y\n0,0\n1,10\n2,20\n"
# A table of two ordinate columns: at 1, T = 15 and p = 200; at 3, 10 and
# 400; at 5, -10 and 600; at -2, 0 and -100.
ATM = "alt,T,p\n0,10,100\n2,20,300\n4,0,500\n"


class Scratch(unittest.TestCase):
    """Each test gets a scratch directory to write tables into."""

    def setUp(self):
        if SCRATCH:
            os.makedirs(SCRATCH, exist_ok=True)
        self._dir = tempfile.TemporaryDirectory(dir=SCRATCH)
        self.dir = self._dir.name

    def tearDown(self):
        self._dir.cleanup()

    def table(self, name, content):
        """Writes content (str as UTF-8, or bytes as they are) to a file."""
        path = os.path.join(self.dir, name)
        data = content if isinstance(content, bytes) else content.encode("utf-8")
        with open(path, "wb") as f:
            f.write(data)
        return path

    def run_eval(self, *args, stdin="", stdin_file=False, **kwargs):
        """Runs the program; standard input as str or bytes, through a pipe
        or (stdin_file) from a file; output as str (undecodable bytes kept
        as surrogates, so none can hide)."""
        data = stdin if isinstance(stdin, bytes) else stdin.encode("utf-8")
        with contextlib.ExitStack() as files:
            if stdin_file:
                kwargs["stdin"] = files.enter_context(open(self.table("stdin.txt", data), "rb"))
            else:
                kwargs["input"] = data
            result = subprocess.run([EVAL, *args], capture_output=True, cwd=self.dir, timeout=60,
                                    **kwargs)
        result.stdout = result.stdout.decode("utf-8", "surrogateescape")
        result.stderr = result.stderr.decode("utf-8", "surrogateescape")
        return result

    def assertExit(self, result, code, fragment="", stream="stderr"):
        text = getattr(result, stream)
        self.assertEqual(result.returncode, code, f"stdout:\n{result.stdout}\nstderr:\n{result.stderr}")
        self.assertIn(fragment, text)


def evaluations(stdout, comma=False):
    """The 'name, x, y' lines of the output, as (name, x, y) with floats
    (with comma: the 'name; x; y' lines of decimal commas)."""
    rows = []
    for line in stdout.splitlines():
        if line.startswith("#"):
            continue
        name, x, y = line.rsplit("; " if comma else ", ", 2)
        if comma:
            x, y = x.replace(",", "."), y.replace(",", ".")
        rows.append((name, float(x), float(y)))
    return rows


class errors(Scratch):
    """Bad and odd CSV files: the exit code and the message's file and line."""

    # file content, exit code, fragment of standard error ('bad.csv' is the file)
    CASES = [
        ("x,y\n0,1\nabc,2\n", 1, "bad.csv:3: x is not a number: 'abc'"),
        ("0,1\n1,2;\n", 1, "bad.csv:2: y is not a number: '2;'"),
        ("0,1\n,2\n", 1, "bad.csv:2: x is not a number: ''"),
        ("0,1\n1\n", 1, "bad.csv:2: expected 2 columns (x,y), found 1"),
        ("0,1,2\n1,2,3\n", 1, "bad.csv:1: expected 2 columns (x,y), found 3"),
        ("0,1\nx,y\n", 1, "bad.csv:2: x is not a number: 'x'"),  # a header after data
        ("# one point\nx,y\n5,6\n", 0, ""),  # its value everywhere
        ("x,y\n# nothing\n", 1, "bad.csv:2: no points"),
        ("", 1, "bad.csv:1: no points"),
        # Accepted: comments, blank lines, blanks, CRLF, a byte order mark.
        ("\ufeffx,y\r\n# c\r\n\r\n 0 , 1 # one\r\n2,3\r\n", 0, ""),
        ("0,1\n2,3", 0, ""),  # no newline at the end
        # Abscissae must not decrease; equal ones (a step) are in order.
        ("0,1\n1,2\n1,3\n", 0, ""),
        ("0,1\n2,2\n1,3\n", 1, "bad.csv:3: x = 1 is below the previous x = 2 (line 2): abscissae "
                              "must not decrease; --sort sorts the table by x, --unordered keeps"),
        ("2,1\n1,2\n", 1, "bad.csv:2: x = 1 is below the previous x = 2 (line 1)"),
        ("0,1\nnan,2\n3,4\n", 1, "bad.csv:2: x is NaN, which has no place in order; --sort"),
        ("nan,1\n", 1, "bad.csv:1: x is NaN"),
        # Quoting as RFC 4180 has it: separators, quotes and line ends inside.
        ('"Temperature, C","Density, kg/m3"\n"0","0"\n"1","10"\n', 0, ""),
        ('"a ""b"", c\r\nd",y # c\n0,1\n" 2 ",3\n', 0, ""),
        ('0,1\n"2,3\n4,5\n', 1, "bad.csv:2: a quoted field is not closed by the end of the file"),
        ('0,1\n"2"x,3\n', 1, "bad.csv:2: text after a closing quote: '\"2\"x,3'"),
        # CR line ends, a trailing separator.
        ("x,y\r0,1\r2,3\r", 0, ""),
        ("x,y\r0,1\r\n2,3\n4\r", 1, "bad.csv:4: expected 2 columns (x,y), found 1"),
        ("0,1,\n2,3,\n", 0, ""),
        ("0,1,,\n", 1, "bad.csv:1: expected 2 columns (x,y), found 4; to choose two, use --columns"),
        # pandas' index column, blank-separated columns: the option that reads them.
        (",x,y\n0,0.5,1\n", 1, "bad.csv:1: expected 2 columns (x,y), found 3; to choose two, use "
                              "--columns X,Y"),
        ("0  1\n", 1, "found 1; for columns apart by blanks use --separator space"),
        # Numbers beyond a double are not quietly infinity or zero; the
        # words inf and nan, and the denormals, are numbers.
        ("0,1\n1e999,2\n", 1, "bad.csv:2: x does not fit a double"),
        ("0,1\n1,-1e999\n", 1, "bad.csv:2: y does not fit a double"),
        ("0,1e-400\n1,2\n", 1, "bad.csv:1: y does not fit a double"),
        ("0,1\n1,1e-310\n2,inf\n3,NaN\n4,-Infinity\n", 0, ""),
        # An exponent takes one sign at most, in hexadecimal as in decimal.
        ("0,1\n0x1p+-1,2\n", 1, "bad.csv:2: x is not a number: '0x1p+-1'"),
        ("0,1\n1,0X1P+-1\n", 1, "bad.csv:2: y is not a number: '0X1P+-1'"),
        ("0,1\n0x1p-1,2\n", 0, ""),
        ("0,1\n1,0xinf\n", 1, "bad.csv:2: y is not a number: '0xinf'"),
        # Bytes that would act on a terminal, or cut the message, are shown.
        (b"0,1\n1\x00x,2\n", 1, "bad.csv:2: x is not a number: '1\\x00x'"),
        (b"0,1\n\x1b[2J,2\n", 1, "bad.csv:2: x is not a number: '\\x1b[2J'"),
        (b"0,1\n\xc2\x9b1m,2\n", 1, "bad.csv:2: x is not a number: '\\xc2\\x9b1m'"),
        (b"0,1\n\xb0,2\n", 1, "bad.csv:2: x is not a number: '\\xb0'"),
        ("0,1\n\u00b5,2\n", 1, "bad.csv:2: x is not a number: '\u00b5'"),  # UTF-8 stays
        ("\ufeffx,y\n0,1\n1,2\n".encode("utf-16-le"), 1, "bad.csv:1: UTF-16 text"),
        ("\ufeffx,y\n0,1\n1,2\n".encode("utf-16-be"), 1, "bad.csv:1: UTF-16 text"),
        # Other CSV dialects: the message names the option that reads them.
        ("x;y\n0;1,5\n", 1, "bad.csv:1: expected 2 columns (x,y), found 1; for ';'-separated lines use --separator ';'"),
        ("0;1,5\n", 1, "x is not a number: '0;1'; for ';'-separated lines use --separator ';' --decimal-comma"),
        ("0\t1\n", 1, "found 1; for tab-separated lines use --separator tab"),
    ]

    def test_cases(self):
        for content, code, fragment in self.CASES:
            with self.subTest(content=content):
                self.table("bad.csv", content)
                result = self.run_eval("bad.csv", "--at", "1")
                self.assertExit(result, code, fragment)
                if code == 0:
                    self.assertEqual(len(evaluations(result.stdout)), 1)
                else:
                    self.assertTrue(result.stderr.startswith("zantrix-eval: "), result.stderr)
                    self.assertEqual(result.stdout, "")

    def test_empty_records_at_the_end(self):
        # Blank rows of a spreadsheet (',' alone) after the last point are
        # passed over, with a note; elsewhere, or beside a number, they are
        # an error naming the line.
        # options, file content, exit code, standard error
        cases = [
            ([], "x,y\n0,1\n1,2\n,\n,\n", 0,
             "zantrix-eval: t.csv: 2 empty records at the end passed over (from line 4)\n"),
            ([], '0,1\r\n1,2\r\n,\r\n\r\n"",""\r\n# end\n', 0,
             "zantrix-eval: t.csv: 2 empty records at the end passed over (from line 3)\n"),
            (["--separator", ";"], "0;1\n;\n", 0,
             "zantrix-eval: t.csv: 1 empty record at the end passed over (from line 2)\n"),
            (["--columns", "1,3"], "0,a,1\n1,b,2\n,,\n,,,,\n", 0,
             "zantrix-eval: t.csv: 2 empty records at the end passed over (from line 3)\n"),
            (["--quiet"], "0,1\n,\n", 0, ""),
            ([], "0,1\n,\n1,2\n", 1, "zantrix-eval: t.csv:2: a record of empty fields before more "
             "points (only those after the last point are passed over)\n"),
            ([], "0,1\n,\n,\nx\n", 1, "zantrix-eval: t.csv:2: a record of empty fields before more "
             "points"),
            ([], "0,1\n5,\n,\n", 1, "zantrix-eval: t.csv:2: y is not a number: ''\n"),
            ([], "0,1\n,5\n", 1, "zantrix-eval: t.csv:2: x is not a number: ''\n"),
            ([], ",\n,\n", 1, "zantrix-eval: t.csv:2: no points\n"),
            # A first record of empty fields is a header, as it always was.
            ([], ",\n0,1\n1,2\n", 0, ""),
        ]
        for args, content, code, stderr in cases:
            with self.subTest(args=args, content=content):
                self.table("t.csv", content)
                result = self.run_eval(*args, "t.csv", "--at", "0.5")
                self.assertExit(result, code)
                self.assertEqual(result.stderr if code == 0 else result.stderr[:len(stderr)], stderr)
                if code == 0:
                    self.assertEqual(len(evaluations(result.stdout)), 1)

    def test_several_columns(self):
        # The ordinate columns' own messages name the file, the line and
        # the column; a name and a number that are one column are refused
        # where the header shows it.
        # --columns, file content, exit code, fragment of standard error
        cases = [
            ("alt,T,p", ATM + "5,1,abc\n", 1, "t.csv:5: column 3 ('p') is not a number: 'abc'"),
            ("1,2,3", "0,1,2\n1,2,1e999\n", 1, "t.csv:2: column 3 does not fit a double"),
            ("1,3,2", "0,1,2\n1,x,2\n", 1, "t.csv:2: column 2 is not a number: 'x'"),
            ("alt,T,p", "alt,T,p\nx,1,2\n", 1, "t.csv:2: x is not a number: 'x'"),
            ("1,2,3", "a,T,5\n", 1, "t.csv:1: x is not a number: 'a'"),  # a header is words only
            ("1,2,4", "0,1,2\n", 1, "t.csv:1: expected at least 4 columns, found 3"),
            ("alt,T,rho", ATM, 1, "t.csv:1: no column named 'rho' in the header line"),
            ("alt,T,2", ATM, 1, "t.csv:1: 'T' and 2 are the same column (2): a column can be "
                                "chosen once"),
            ("3,T,p", ATM, 1, "t.csv:1: 3 and 'p' are the same column (3)"),
            ("alt,T,p", ATM + "1,5,6\n", 1, "t.csv:5: x = 1 is below the previous x = 4 (line 4)"),
            ("alt,T,p", "alt,T,p\n", 1, "t.csv:1: no points"),
            ("alt,T,p", ATM + ",,\n,,,,\n", 0,
             "zantrix-eval: t.csv: 2 empty records at the end passed over (from line 5)\n"),
        ]
        for columns, content, code, fragment in cases:
            with self.subTest(columns=columns, content=content):
                self.table("t.csv", content)
                result = self.run_eval("--columns", columns, "t.csv", "--at", "1")
                self.assertExit(result, code, fragment)
                if code != 0:
                    self.assertEqual(result.stdout, "")

    def test_library_of_two_exports(self):
        # A library of NewTable and yTable alone, as the first versions:
        # one column is answered through yTable (from --at and from standard
        # input); a table of several columns is refused before anything is
        # printed.
        self.table("ramp.csv", RAMP)
        self.table("atm.csv", ATM)
        for args, stdin, want in ((["atm.csv", "--columns", "alt,p", "--at", "1.5,-1"], "",
                                   "atm, 1.5, 3\natm, -1, -2\n"),
                                  (["ramp.csv", "--name", "b", "ramp.csv"], "1\n2\n",
                                   "ramp, 1, 2\nb, 1, 2\nramp, 2, 4\nb, 2, 4\n")):
            with self.subTest(args=args):
                result = self.run_eval("--quiet", "--lib", TWOEXPORTS, *args, stdin=stdin)
                self.assertExit(result, 0)
                self.assertEqual(result.stdout, want)
        result = self.run_eval("--lib", TWOEXPORTS, "--columns", "alt,T,p", "atm.csv", "--at", "1")
        self.assertExit(result, 1, f"zantrix-eval: the library {TWOEXPORTS} does not export "
                                   "NewTableColumns and yTableColumns")
        self.assertEqual(result.stdout, "")

    def test_files_that_cannot_be_read_say_why(self):
        os.mkdir(os.path.join(self.dir, "tables"))
        for path, fragment in (("nope.csv", "nope.csv: cannot open file: No such file or directory"),
                               ("tables", "tables: cannot open file: is a directory"),
                               (".", ".: cannot open file: is a directory")):
            with self.subTest(path=path):
                result = self.run_eval(path, "--at", "1")
                self.assertExit(result, 1, fragment)
                self.assertNotIn(":1:", result.stderr)

    @unittest.skipIf(os.geteuid() == 0, "root reads any file")
    def test_unreadable_file(self):
        os.chmod(self.table("secret.csv", RAMP), 0)
        self.assertExit(self.run_eval("secret.csv", "--at", "1"), 1,
                        "secret.csv: cannot open file: Permission denied")

    def test_long_line_rejected_in_memory_of_its_size(self):
        # Four million separators: rejected in one pass, holding little more
        # than the line (a field list would take hundreds of megabytes).
        self.table("commas.csv", "0,1\n" + "," * 4_000_000 + "\n")
        def limit():  # sanitizers need more address space than any such limit
            if not SANITIZED:
                resource.setrlimit(resource.RLIMIT_AS, (96 << 20, 96 << 20))
        result = self.run_eval("commas.csv", "--at", "1", preexec_fn=limit)
        self.assertExit(result, 1, "commas.csv:2: expected 2 columns (x,y), found 4000001")

    @unittest.skipIf(SANITIZED, "sanitizers need more address space than any limit")
    def test_out_of_memory_is_an_input_error(self):
        # Room for the program, not for a table of a million points.
        self.table("big.csv", "".join(f"{k},{k}\n" for k in range(1_000_000)))
        def limit():
            resource.setrlimit(resource.RLIMIT_AS, (16 << 20, 16 << 20))
        # Abscissae from a file are read while the table loads, where there
        # is room for that.
        for args, stdin_file in ((["--at", "1"], False), ([], True)):
            with self.subTest(args=args):
                result = self.run_eval("big.csv", *args, stdin="1\n", stdin_file=stdin_file,
                                       preexec_fn=limit)
                self.assertExit(result, 1, "zantrix-eval: out of memory")

    def test_failed_writes(self):
        # A full disk (or a closed pipe's kind of failure) is an error, never
        # a success with the output lost.
        self.table("ramp.csv", RAMP)
        cases = ((["ramp.csv", "--at", "1"], ""), (["ramp.csv"], "1\n2\n"),
                 (["--csv", "ramp.csv", "--at", "1"], ""), (["--version"], ""), (["--help"], ""))
        for args, stdin in cases:
            with self.subTest(args=args), open("/dev/full", "wb") as full:
                result = subprocess.run([EVAL, *args], input=stdin.encode(), stdout=full,
                                        stderr=subprocess.PIPE, cwd=self.dir, timeout=60)
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertIn(b"cannot write to standard output: No space left on device",
                              result.stderr)

    def test_first_bad_file_stops(self):
        good = self.table("good.csv", RAMP)
        self.table("bad.csv", "0,1\n1,x\n")
        result = self.run_eval(good, "bad.csv", "--at", "1")
        self.assertExit(result, 1, "bad.csv:2: y is not a number: 'x'")

    def test_bad_standard_input(self):
        self.table("ramp.csv", RAMP)
        # standard input, the whole line as a fragment of the message
        cases = [
            ("0.5\n\n# c\n1.5 kg\n", "stdin:4: not a number: '1.5 kg'\n"),
            ("1\nabc #c\r\n", "stdin:2: not a number: 'abc #c'\n"),  # no CR in it
            (b"1\n2\x00\n", "stdin:2: not a number: '2\\x00'\n"),
            (b"\x1b]0;title\x07\n", "stdin:1: not a number: '\\x1b]0;title\\x07'\n"),
            ("1e999\n", "stdin:1: does not fit a double: '1e999'\n"),
            ("-1e-400\n", "stdin:1: does not fit a double: '-1e-400'\n"),
            ("0.5\n0x1p+-1\n", "stdin:2: not a number: '0x1p+-1'\n"),
            ("\ufeff1\n".encode("utf-16-le"), "stdin:1: UTF-16 text"),
        ]
        for (stdin, fragment), stdin_file in itertools.product(cases, (False, True)):
            with self.subTest(stdin=stdin, stdin_file=stdin_file):
                result = self.run_eval("ramp.csv", stdin=stdin, stdin_file=stdin_file)
                self.assertExit(result, 1, fragment)
                self.assertNotIn("\r", result.stderr)
                self.assertNotIn("\x00", result.stderr)
                self.assertNotIn("\x1b", result.stderr)

    def test_unloadable_library(self):
        self.table("ramp.csv", RAMP)
        not_a_library = self.table("libfake.so", "not a shared library\n")
        for lib, fragment in ((os.path.join(self.dir, "absent.so"), "cannot load the library"),
                              (not_a_library, "cannot load the library"),
                              (NOEXPORTS, "NewTable or yTable is not exported")):
            with self.subTest(lib=lib):
                self.assertExit(self.run_eval("--lib", lib, "ramp.csv", "--at", "1"), 1, fragment)

    def test_more_than_30_tables(self):
        files = [self.table(f"t{k:02}.csv", RAMP) for k in range(1, 32)]
        ok = self.run_eval(*files[:30], "--at", "1")
        self.assertExit(ok, 0)
        self.assertEqual(re.findall(r"^# table (\d+): ", ok.stdout, re.M),
                         [str(k) for k in range(1, 31)])
        result = self.run_eval(*files, "--at", "1")
        self.assertExit(result, 1, "t31.csv: table 't31' not registered: more than 30 tables")
        self.assertNotIn("t01, ", result.stdout)

    def test_names_the_library_takes_as_one(self):
        # The library drops leading blanks and keeps 30 bytes of a name; a
        # second table under the same name would silently replace the first.
        os.mkdir(os.path.join(self.dir, "b"))
        self.table("ramp.csv", RAMP)
        self.table("b/ramp.csv", RAMP)
        long = "n" * 30
        taken = "is already taken by ramp.csv"
        why = (": names count on their first 30 bytes, without leading or trailing blanks; give "
               "another with --name NAME before the file")
        # arguments, the message (names that differ say why they are one)
        cases = [(["ramp.csv", "b/ramp.csv"], f"'ramp' {taken} (give another with --name)"),
                 (["--name", "a", "ramp.csv", "--name", " a", "b/ramp.csv"],
                  f"b/ramp.csv: table name ' a' {taken} ('a'){why}"),
                 (["--name", "a", "ramp.csv", "--name", "a  ", "b/ramp.csv"],
                  f"table name 'a  ' {taken} ('a'){why}"),
                 (["--name", long + "1", "ramp.csv", "--name", long + "2", "b/ramp.csv"],
                  f"table name '{long}2' {taken} ('{long}1'){why}")]
        for args, message in cases:
            with self.subTest(args=args):
                result = self.run_eval(*args, "--at", "1")
                self.assertExit(result, 1, message)
        result = self.run_eval("ramp.csv", "--name", "other", "b/ramp.csv", "--at", "1")
        self.assertExit(result, 0)
        self.assertEqual([r[0] for r in evaluations(result.stdout)], ["ramp", "other"])


class usage(Scratch):
    """Command-line mistakes exit with 2 and point at --help."""

    CASES = [
        ([], "no table files given"),
        (["--bogus", "ramp.csv"], "unknown option '--bogus'"),
        (["ramp.csv", "--at"], "--at needs a value"),
        (["ramp.csv", "--at", "1,x"], "--at: not a list of numbers: '1,x'"),
        (["ramp.csv", "--at", "1,,2"], "--at: not a list of numbers: '1,,2'"),
        (["ramp.csv", "--at="], "--at: not a list of numbers: ''"),
        (["ramp.csv", "--name", "late"], "--name 'late' is not followed by a file"),
        (["ramp.csv", "--plot", ""], "--plot needs a file name"),
        (["ramp.csv", "--lib"], "--lib needs a value"),
        (["ramp.csv", "--at", "1e999"], "--at: not a list of numbers: '1e999'"),
        # An exponent with two signs, or none of its digits, is no number;
        # nor is a word after the hexadecimal prefix.
        *((["ramp.csv", "--at", f"1,{v}"], f"--at: not a list of numbers: '1,{v}'")
          for v in ("0x1p+-1", "-0x1P+-1", "0x1p-+1", "0x1p--1", "0x1p++1", "1e+-1", "1e-+1",
                    "0x1p+", "0x1p", "1e", "0xnan", "-0Xinf", "0xinfinity", "0x")),
        (["ramp.csv", "--separator", ":"], "--separator: one of ',', ';', tab or space, not ':'"),
        (["ramp.csv", "--decimal-comma", "--separator=;", "--at", "0,5,1"],
         "--at: not a list of numbers: '0,5,1' (with --decimal-comma: 0,5;1,5)"),
        (["ramp.csv", "--sort", "--unordered"], "--sort and --unordered exclude each other"),
        (["ramp.csv", "--columns", "x"],
         "--columns: two columns or more, X,Y[,Y...] (names or numbers from 1), not 'x'"),
        (["ramp.csv", "--columns", '"x,y'], "--columns: two columns or more, X,Y[,Y...]"),
        (["ramp.csv", "--columns", "0,1"], "--columns: columns are numbered from 1, not '0'"),
        (["ramp.csv", "--columns", "1,2,0"], "--columns: columns are numbered from 1, not '0'"),
        # Of several ordinate columns each is read once (X,X alone is y = x).
        (["ramp.csv", "--columns", "x,T,T"], "--columns: 'T' is given twice; a column can be chosen once"),
        (["ramp.csv", "--columns", "1,2,1"], "--columns: '1' is given twice"),
        (["ramp.csv", "--columns", "1,2,3", "--at", "1", "--plot-overlay", "--plot", "p.svg"],
         "--plot-overlay draws one curve a table; a table of several columns (--columns X,Y,Y...) "
         "is drawn in a panel of its own"),
        (["ramp.csv", "--columns", "1,2,3,4,5", "--plot-size", "400x250", "--plot", "p.svg"],
         "--plot-size: 1 table of 4 columns needs a height of at least 288 pixels"),
        (["ramp.csv", "--csv=yes"], "--csv takes no value"),
        (["-"], "a table from standard input ('-') needs its abscissae from --at"),
        (["-", "-", "--at", "1"], "only one table can come from standard input ('-')"),
        (["ramp.csv", "--bogus\x1b[31m"], "unknown option '--bogus\\x1b[31m'"),
        (["ramp.csv", "--plot-size"], "--plot-size needs a value"),
        *((["ramp.csv", "--plot-size", size], f"--plot-size: WIDTHxHEIGHT in pixels, such as 1200x800, not '{size}'")
          for size in ("800", "800x", "x600", "-800x600", "800x600x2", "1e3x600", "800 x 600", "")),
        *((["ramp.csv", "--plot-size", size], f"--plot-size: from 400x200 to 20000x20000 pixels, not '{size}'")
          for size in ("0x600", "399x600", "800x199", "20001x600", "800x999999")),
        (["ramp.csv", "ramp.csv", "ramp.csv", "--plot-size", "400x500", "--plot", "p.svg"],
         "--plot-size: 3 tables need a height of at least 552 pixels (--plot-overlay draws them in one panel)"),
        # The picture's options without the picture.
        (["ramp.csv", "--at", "1", "--plot-overlay"],
         "--plot-overlay is for the picture of --plot FILE.svg, which is not given"),
        (["ramp.csv", "--at", "1", "--plot-size", "800x600"],
         "--plot-size is for the picture of --plot FILE.svg, which is not given"),
    ]

    def test_cases(self):
        self.table("ramp.csv", RAMP)
        for args, fragment in self.CASES:
            with self.subTest(args=args):
                result = self.run_eval(*args)
                self.assertExit(result, 2, fragment)
                self.assertIn("Try 'zantrix-eval --help'", result.stderr)
                self.assertEqual(result.stdout, "")

    def test_help(self):
        for flag in ("--help", "-h"):
            with self.subTest(flag=flag):
                result = self.run_eval(flag, "ignored.csv")
                self.assertExit(result, 0, "usage: zantrix-eval", stream="stdout")
                for part in ("--at", "--name", "--plot", "--plot-overlay", "--plot-size", "--lib",
                             "--csv", "--quiet",
                             "--line-buffered", "--separator", "--decimal-comma", "--version",
                             "--columns", "--sort", "--unordered", "--at '0,5;2'", "examples:",
                             "exit codes", "replaced only if zantrix-eval wrote it"):
                    self.assertIn(part, result.stdout)
                self.assertLessEqual(max(map(len, result.stdout.splitlines())), 79)
                codes = result.stdout.split("exit codes")[1]
                self.assertEqual(re.findall(r"^  (\d+) ", codes, re.M), ["0", "1", "2", "16"])

    def test_version(self):
        result = self.run_eval("--version", "ignored.csv")
        self.assertExit(result, 0)
        self.assertEqual(result.stdout, f"zantrix-eval {VERSION}\n")

    def test_terminal_input_is_announced(self):
        # Waiting on a terminal says so, once; on a pipe nothing is said.
        self.table("ramp.csv", RAMP)
        master, slave = pty.openpty()
        try:
            child = subprocess.Popen([EVAL, "ramp.csv"], cwd=self.dir, stdin=slave,
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE)
            os.close(slave)
            os.write(master, b"0.5\n\x04")  # a line, then the end (Ctrl-D)
            out, err = child.communicate(timeout=60)
        finally:
            os.close(master)
        self.assertEqual(child.returncode, 0, err)
        self.assertEqual(evaluations(out.decode()), [("ramp", 0.5, 5.0)])
        lines = err.decode().splitlines()
        self.assertEqual(len(lines), 1, lines)
        self.assertIn("reading abscissae from standard input", lines[0])
        piped = self.run_eval("ramp.csv", stdin="0.5\n")
        self.assertExit(piped, 0)
        self.assertEqual(piped.stderr, "")

    def test_file_named_like_an_option(self):
        self.table("-ramp.csv", RAMP)
        result = self.run_eval("--at", "1", "--", "-ramp.csv")
        self.assertExit(result, 0)
        self.assertEqual(evaluations(result.stdout), [("-ramp", 1.0, 10.0)])


class evaluation(Scratch):
    """What is printed: table numbers, then name, x, y for every pair."""

    def test_ramp_inside_and_beyond_both_ends(self):
        self.table("ramp.csv", RAMP)
        for args, stdin in ((["--at", "0.5,3", "--at=-1"], ""),
                            ([], "0.5\n\n# a comment\n  3  \r\n-1\n"),
                            ([], "\ufeff0.5\n3\n-1")):  # a byte order mark, no last LF
            with self.subTest(args=args, stdin=stdin):
                result = self.run_eval("ramp.csv", *args, stdin=stdin)
                self.assertExit(result, 0)
                self.assertEqual(result.stdout,
                                 "# table 1: ramp (3 points from ramp.csv)\n"
                                 "ramp, 0.5, 5\nramp, 3, 30\nramp, -1, -10\n")

    def test_every_table_at_every_abscissa_with_names(self):
        self.table("ramp.csv", RAMP)
        self.table("flat.csv", "0,7\n1,7\n")
        result = self.run_eval("--name", "up", "ramp.csv", "flat.csv", "--at", "0,2")
        self.assertExit(result, 0)
        self.assertIn("# table 1: up (3 points from ramp.csv)\n", result.stdout)
        self.assertIn("# table 2: flat (2 points from flat.csv)\n", result.stdout)
        self.assertEqual(evaluations(result.stdout),
                         [("up", 0, 0), ("up", 2, 20), ("flat", 0, 7), ("flat", 2, 7)])

    def test_round_trip_precision(self):
        # The printed digits read back as the very doubles the library
        # returned: y(i-1) + ((v - x(i-1)) / (x(i) - x(i-1))) * (y(i) - y(i-1)).
        x = [0.0, 3.0, 7.0]
        y = [0.1, 1.0, -2.2]
        self.table("odd.csv", "".join(f"{a!r},{b!r}\n" for a, b in zip(x, y)))
        at = [1.0, 0.7, 5.3, 11.0, -0.9, 1e-300, 7.0]
        result = self.run_eval("odd.csv", "--at", ",".join(map(repr, at)))
        self.assertExit(result, 0)
        for (_, v, got), asked in zip(evaluations(result.stdout), at):
            i = 1 if v < x[1] else 2
            want = y[i - 1] + ((v - x[i - 1]) / (x[i] - x[i - 1])) * (y[i] - y[i - 1])
            self.assertEqual(v, asked)
            self.assertEqual(got.hex(), want.hex(), f"at {v!r}")

    def test_explicit_library_path(self):
        self.table("ramp.csv", RAMP)
        result = self.run_eval("--lib", LIB, "ramp.csv", "--at", "3")
        self.assertExit(result, 0)
        self.assertEqual(evaluations(result.stdout), [("ramp", 3, 30)])

    def test_shortest_round_trip_form(self):
        self.table("same.csv", "0,0\n1,1\n")  # y = x
        # abscissa, as printed
        cases = [("288.15", "288.15"), ("0.1", "0.1"), ("-2.5", "-2.5"), ("3", "3"),
                 ("1e-310", "1e-310"), ("4.9e-324", "5e-324"), ("1.7976931348623157e308",
                 "1.7976931348623157e+308"), ("0.0001", "1e-04"), ("123456789", "123456789"),
                 ("0x1.8p1", "3"), ("0x1p-1", "0.5"), ("0x1P+2", "4"), ("+7", "7"), ("-0", "-0"),
                 ("inf", "inf"), ("-inf", "-inf"), ("nan", "nan")]
        result = self.run_eval("same.csv", "--at", ",".join(c[0] for c in cases))
        self.assertExit(result, 0)
        lines = result.stdout.splitlines()[1:]
        self.assertEqual([l.split(", ")[1] for l in lines], [c[1] for c in cases])
        # Over many values: the digits are Python's shortest ones, and read back.
        values = [1 / 3, 2 / 3, 0.1 + 0.2, 1e23, 5e-324, 2.2250738585072014e-308, 1e16, 12345.678,
                  9007199254740993.0, 0.3, 100.0, 1.5e300] + [k * 0.001 for k in range(1, 200, 7)]
        result = self.run_eval("same.csv", "--at", ",".join(map(repr, values)))
        for line, v in zip(result.stdout.splitlines()[1:], values):
            text = line.split(", ")[1]
            self.assertEqual(float(text), v)
            digits = lambda t: re.sub(r"e.*", "", t).replace(".", "").strip("0")
            self.assertEqual(digits(text), digits(repr(v)), f"{text} for {v!r}")

    def test_csv_output_and_quiet(self):
        self.table("ramp.csv", RAMP)
        self.table("flat.csv", "0,7\n1,7\n")
        result = self.run_eval("--csv", "--name", 'a,"b"', "ramp.csv", "flat.csv", "--at", "0.5,3")
        self.assertExit(result, 0)
        self.assertEqual(result.stdout, 'table,x,y\n"a,""b""",0.5,5\n"a,""b""",3,30\n'
                                        "flat,0.5,7\nflat,3,7\n")
        result = self.run_eval("--quiet", "ramp.csv", "--at", "1", "--plot", "p.svg")
        self.assertExit(result, 0)
        self.assertEqual(result.stdout, "ramp, 1, 10\n")
        self.assertEqual(result.stderr, "")

    # arguments, files, standard input, the output
    SEVERAL = [
        (["--columns", "alt,T,p", "atm.csv", "--at", "1,5"], {"atm.csv": ATM}, "",
         "# table 1: atm (3 points from atm.csv; columns T, p)\natm, 1, 15, 200\natm, 5, -10, 600\n"),
        (["--csv", "--columns", "alt,T,p", "atm.csv", "--at", "-2"], {"atm.csv": ATM}, "",
         "table,x,T,p\natm,-2,0,-100\n"),
        # Columns by number: the header's names where every table has the
        # same, else y1, y2, ...; without a header, numbers.
        (["--csv", "--columns", "1,2,3", "atm.csv", "other.csv", "--at", "1"],
         {"atm.csv": ATM, "other.csv": "alt,T,q\n0,0,0\n2,2,2\n"}, "",
         "table,x,T,y2\natm,1,15,200\nother,1,1,1\n"),
        (["--columns", "1,3,2", "noh.csv", "--at", "1"], {"noh.csv": "0,10,100\n2,20,300\n"}, "",
         "# table 1: noh (2 points from noh.csv; columns 3, 2)\nnoh, 1, 200, 15\n"),
        (["--csv", "--columns", 'x,"a,b",3', "q.csv", "--at", "0.5"],
         {"q.csv": 'x,"a,b","c""d"\n0,1,2\n1,3,4\n'}, "", 'table,x,"a,b","c""d"\nq,0.5,2,3\n'),
        # Decimal commas, in CSV and not.
        (["--csv", "--separator", ";", "--decimal-comma", "--columns", "alt,T,p", "semi.csv", "--at",
          "1;0,5"], {"semi.csv": "alt;T;p\n0;1,5;10\n2;2,5;30\n"}, "",
         "table;x;T;p\nsemi;1;2;20\nsemi;0,5;1,75;15\n"),
        (["-q", "--separator", ";", "--decimal-comma", "--columns", "1,3,2", "semi.csv"],
         {"semi.csv": "0;1,5;10\n2;2,5;30\n"}, "0,5\n", "semi; 0,5; 15; 1,75\n"),
        # Sorted, each point with its row.
        (["-q", "--sort", "--columns", "alt,T,p", "zig.csv", "--at", "1,3"],
         {"zig.csv": "alt,T,p\n4,0,500\n0,10,100\n2,20,300\n"}, "",
         "zig, 1, 15, 200\nzig, 3, 10, 400\n"),
        # Standard input: abscissa by abscissa, every table in turn; a table
        # from standard input.
        (["-q", "--columns", "alt,T,p", "atm.csv", "--name", "b", "atm.csv"], {"atm.csv": ATM},
         "1\n3\n", "atm, 1, 15, 200\nb, 1, 15, 200\natm, 3, 10, 400\nb, 3, 10, 400\n"),
        (["-q", "--columns", "alt,T,p", "-", "--at", "1"], {}, ATM, "stdin, 1, 15, 200\n"),
        # One point: its values everywhere; X,X is still the table y = x.
        (["-q", "--columns", "alt,T,p", "one.csv", "--at", "-1e300"], {"one.csv": "alt,T,p\n5,7,8\n"},
         "", "one, -1e+300, 7, 8\n"),
        (["-q", "--columns", "3,3", "atm.csv", "--at", "7"], {"atm.csv": ATM}, "", "atm, 7, 7\n"),
    ]

    def test_tables_of_several_columns(self):
        for args, files, stdin, want in self.SEVERAL:
            with self.subTest(args=args):
                for name, content in files.items():
                    self.table(name, content)
                result = self.run_eval(*args, stdin=stdin)
                self.assertExit(result, 0)
                self.assertEqual(result.stdout, want)

    def test_every_column_as_its_own_table(self):
        # Each column of a table of several prints what the table of that
        # column alone prints, digit for digit: random tables (steps, equal
        # abscissae, NaN and infinite values; in order, sorted or not), at
        # abscissae inside, beyond both ends, on the points, NaN and
        # infinite, from --at and from standard input.
        rng = random.Random(28)
        special = ["nan", "inf", "-inf", "0", "-0", "1e-310"]
        for size in (1, 2, 7, 300):
            for order in ([], ["--sort"], ["--unordered"]):
                rows, x = [], 0.0
                for _ in range(size):
                    x += rng.choice([0.0, rng.uniform(0.1, 3)])
                    rows.append([repr(x)] + [rng.choice(special) if rng.random() < 0.05
                                             else repr(rng.uniform(-1e3, 1e3)) for _ in range(3)])
                if order:
                    rng.shuffle(rows)
                self.table("t.csv", "".join(",".join(r) + "\n" for r in rows))
                at = [repr(rng.uniform(-5, x + 5)) for _ in range(40)] + [r[0] for r in rows[:5]]
                at += ["nan", "inf", "-inf"]
                with self.subTest(size=size, order=order):
                    for how, extra, stdin in (("--at", ["--at", ",".join(at)], ""),
                                              ("stdin", [], "\n".join(at) + "\n")):
                        many = self.run_eval("-q", "--csv", *order, "--columns", "1,2,3,4", "t.csv",
                                             *extra, stdin=stdin)
                        self.assertExit(many, 0)
                        lines = many.stdout.splitlines()[1:]
                        self.assertEqual(len(lines), len(at))
                        for j in (2, 3, 4):
                            one = self.run_eval("-q", "--csv", *order, "--columns", f"1,{j}", "t.csv",
                                                *extra, stdin=stdin)
                            self.assertExit(one, 0)
                            self.assertEqual([l.split(",")[j] for l in lines],
                                             [l.split(",")[2] for l in one.stdout.splitlines()[1:]],
                                             f"column {j} from {how}")

    def test_long_names_and_many_columns(self):
        # Lines longer than the output's buffer: a name of 100,000 bytes, a
        # table of 2,500 columns.
        self.table("ramp.csv", RAMP)
        long = "n" * 100_000
        result = self.run_eval("-q", "--name", long, "ramp.csv", "--at", "0.5,1.5")
        self.assertExit(result, 0)
        self.assertEqual(result.stdout, f"{long}, 0.5, 5\n{long}, 1.5, 15\n")
        columns = 2500
        self.table("wide.csv", "".join(",".join([str(x)] + [str(x * (j + 1)) for j in range(columns)])
                                       + "\n" for x in (0, 2)))
        spec = ",".join(str(j) for j in range(1, columns + 2))
        halves = ((j + 1) / 2 for j in range(columns))
        want = "wide, 0.5, " + ", ".join(f"{v:.0f}" if v.is_integer() else f"{v!r}"
                                         for v in halves) + "\n"
        for extra, stdin in ((["--at", "0.5"], ""), ([], "0.5\n")):
            with self.subTest(extra=extra):
                result = self.run_eval("-q", "--columns", spec, "wide.csv", *extra, stdin=stdin)
                self.assertExit(result, 0)
                self.assertEqual(result.stdout, want)

    def test_long_numbers_read_alike_with_either_decimal_mark(self):
        # Digits beyond any fixed buffer: the same double from "0,000...1"
        # with --decimal-comma as from "0.000...1" without.
        zeros = "0" * 130
        self.table("ramp.csv", RAMP)
        point = self.run_eval("--quiet", "ramp.csv", "--at", "0." + zeros + "1")
        self.table("semi.csv", RAMP.replace(",", ";"))
        comma = self.run_eval("--quiet", "--separator", ";", "--decimal-comma", "semi.csv",
                              stdin="0," + zeros + "1\n")
        self.assertExit(point, 0)
        self.assertExit(comma, 0)
        self.assertEqual(evaluations(comma.stdout, True)[0][1:], evaluations(point.stdout)[0][1:])

    # options, file content, --at: the values it must give there
    READING = [
        # Columns by header name (quoted or not) or number: pandas' index column, wider files.
        (["--columns", "x,y"], ",x,y\n0,0.0,1.0\n1,2.0,3.0\n", "0.5", [1.5]),
        (["--columns", "2,3"], ",x,y\n0,0.0,1.0\n1,2.0,3.0\n", "0.5", [1.5]),
        (["--columns", "3,1"], "10,a,0\n20,b,1\n", "0.5", [15.0]),
        (["--columns", '"",x'], ",x,y\n5,0,1\n6,2,3\n", "5.5", [1.0]),  # the unnamed column
        (["--columns", '"Density, kg/m3",Temp'], 'Temp,"Density, kg/m3"\n0,10\n1,20\n', "15",
         [0.5]),
        (["--columns=2,Temp"], 'Temp,"Density, kg/m3"\n0,10\n1,20\n', "15", [0.5]),
        (["--columns", "2,3"], "0,0,1,9\n1,2,3,9,9\n", "1", [2.0]),
        # Blank-separated columns, with quotes, comments and decimal commas.
        (["--separator", "space"], "# gnuplot\n  0   1\n\t2 \t 3  # c\n", "1", [2.0]),
        (["--separator", "space"], '"x" "y y"\n0 1\n2 3\n', "1", [2.0]),
        (["--separator", "space", "--decimal-comma"], "0 1,5\n1 2,5\n", "0,5;2", [2.0, 3.5]),
        (["--separator", ";", "--decimal-comma"], '"x";"y"\n"0";"1,5"\n"1";"2,5"\n', "0,5", [2.0]),
        # A spreadsheet's comma-separated export of decimal commas: quoted.
        (["--decimal-comma"], 'Zeit,Wert\n0,"999,75"\n1,1000\n"2","1000,5"\n', "0,5;1,5",
         [999.875, 1000.25]),
        (["--decimal-comma", "--separator", ","], '0,"1,5"\n1,"2,5"\n', "0,5", [2.0]),
        # Order: equal abscissae are a step (the right-hand value at it); --sort
        # keeps equal ones in file order; --unordered is the library's scan.
        ([], "0,0\n1,5\n1,7\n2,9\n", "1,0.5", [7.0, 2.5]),
        (["--sort"], "2,9\n1,5\n0,0\n1,7\n", "1,0.5", [7.0, 2.5]),
        (["--sort"], "0,0\n1,5\n", "0.5", [2.5]),
        (["--unordered"], "0,0\n10,100\n5,50\n", "7,12", [70.0, 120.0]),
        (["--unordered"], "0,0\nnan,1\n2,2\n", "1", [float("nan")]),
        # A table of one point has its value everywhere.
        ([], "x,y\n5,6\n", "-1e300,5,inf", [6.0, 6.0, 6.0]),
    ]

    def test_reading(self):
        for args, content, at, want in self.READING:
            with self.subTest(args=args, content=content):
                self.table("t.csv", content)
                result = self.run_eval("--quiet", *args, "t.csv", "--at", at)
                self.assertExit(result, 0)
                got = [y for _, _, y in evaluations(result.stdout, "--decimal-comma" in args)]
                self.assertEqual([repr(v) for v in got], [repr(v) for v in want])

    def test_table_from_standard_input(self):
        result = self.run_eval("--at", "0.5", "-", stdin="x,y\r0,1\r1,3\r")
        self.assertExit(result, 0)
        self.assertEqual(result.stdout, "# table 1: stdin (2 points from stdin)\nstdin, 0.5, 2\n")
        result = self.run_eval("--at", "1", "--name", "s", "-", stdin="0,1\n1,x\n")
        self.assertExit(result, 1, "stdin:2: y is not a number: 'x'")

    def test_output_in_the_input_dialect(self):
        # With decimal commas the output pastes back into the same
        # spreadsheet: ';' between fields, decimal commas; NaN is 'nan'.
        self.table("semi.csv", "0;0\n1;2,5\n2;inf\n")
        cases = [
            (["--at", "0,5;-nan;1e300"], "", "semi; 0,5; 1,25\nsemi; nan; nan\nsemi; 1e+300; inf\n"),
            (["--csv", "--name", "a;b", "--at", "0,5"], "", 'table;x;y\n"a;b";0,5;1,25\n'),
            ([], "1,5\n", "semi; 1,5; inf\n"),
        ]
        for args, stdin, want in cases:
            with self.subTest(args=args):
                result = self.run_eval("--quiet", "--separator", ";", "--decimal-comma", *args,
                                       "semi.csv", stdin=stdin)
                self.assertExit(result, 0)
                self.assertEqual(result.stdout, want)
        self.table("nan.csv", "0,0\n1,inf\n")  # 0 * inf: the default NaN, sign bit set
        result = self.run_eval("--quiet", "nan.csv", "--at", "0,-nan")
        self.assertEqual(result.stdout, "nan, 0, nan\nnan, nan, nan\n")

    def test_decimal_comma_hint(self):
        self.table("semi.csv", "0;1\n1;2,5\n")
        result = self.run_eval("--separator", ";", "semi.csv", "--at", "1")
        self.assertExit(result, 1, "semi.csv:2: y is not a number: '2,5'; for decimal commas use --decimal-comma")

    def test_numbers_of_other_locales(self):
        # Decimal commas name the option that reads them; digit grouping is
        # refused as what it is.
        grouping = "; digit grouping (1,234.5 or 1.234,5) is not read: write the numbers without it"
        # options, file content, message
        cases = [
            ([], 'x,y\n0,"999,84"\n', "t.csv:2: y is not a number: '999,84'; for decimal commas use "
                                    "--decimal-comma"),
            ([], '0,"1,234.50"\n', f"t.csv:1: y is not a number: '1,234.50'{grouping}"),
            ([], '"1,234,567",0\n', f"t.csv:1: x is not a number: '1,234,567'{grouping}"),
            ([], "0,1'234.5\n", f"t.csv:1: y is not a number: '1'234.5'{grouping}"),
            ([], '0,"a,b"\n', "t.csv:1: y is not a number: 'a,b'\n"),  # not a number either way
            (["--decimal-comma"], '0,"1.234,50"\n', f"t.csv:1: y is not a number: '1.234,50'{grouping}"),
            (["--decimal-comma"], '0,"1 234,5"\n', f"t.csv:1: y is not a number: '1 234,5'{grouping}"),
            (["--decimal-comma", "--separator", ";"], "0;1.234.567\n",
             f"t.csv:1: y is not a number: '1.234.567'{grouping}"),
            # Unquoted decimal commas between commas are more fields.
            (["--decimal-comma"], "0,1,5\n", "t.csv:1: expected 2 columns (x,y), found 3; with "
             "--decimal-comma and ',' between fields, numbers with a decimal comma are quoted (\"1,5\")"),
        ]
        for args, content, message in cases:
            with self.subTest(args=args, content=content):
                self.table("t.csv", content)
                self.assertExit(self.run_eval(*args, "t.csv", "--at", "1"), 1, message)
        self.table("ramp.csv", RAMP)
        for args, stdin in (([], "1,234.5\n"), (["--decimal-comma"], "1.234,5\n")):
            with self.subTest(args=args, stdin=stdin):
                self.assertExit(self.run_eval(*args, "ramp.csv", stdin=stdin), 1,
                                f"stdin:1: not a number: '{stdin.strip()}'{grouping}")

    def test_other_csv_dialects(self):
        self.table("semi.csv", "x;y\n0;1,5\n1;2,5\n")
        self.table("tabs.csv", "x\ty\n0\t1.5\n1\t2.5\n")
        self.table("tabcomma.csv", "0\t1,5\n1\t2,5\n")
        for args in (["--separator", ";", "--decimal-comma", "semi.csv"],
                     ["--separator=tab", "tabs.csv"], ["--separator", "\t", "tabs.csv"],
                     ["--decimal-comma", "--separator", "tab", "tabcomma.csv"]):
            with self.subTest(args=args):
                comma = "--decimal-comma" in args
                result = self.run_eval("--quiet", *args, stdin="0,5\n" if comma else "0.5\n")
                self.assertExit(result, 0)
                self.assertEqual(evaluations(result.stdout, comma)[0][1:], (0.5, 2.0))

    def test_standard_input_is_answered_as_it_is_read(self):
        # As a co-process: each answer arrives before the next question is
        # written, on a pipe with --line-buffered and without, from tables
        # of one column and of several; a line ended by CR alone is
        # answered before the byte after it comes.
        self.table("ramp.csv", RAMP)
        self.table("atm.csv", ATM)
        several = ["--columns", "alt,T,p", "atm.csv", "--name", "b", "atm.csv"]
        # arguments, questions each with its answer
        cases = [
            (["--line-buffered", "ramp.csv"], [(b"0.5\n", b"ramp, 0.5, 5\n"), (b"3\n", b"ramp, 3, 30\n")]),
            (["ramp.csv"], [(b"0.5\n", b"ramp, 0.5, 5\n"), (b"3\n", b"ramp, 3, 30\n")]),
            (["--line-buffered", *several], [(b"1\n", b"atm, 1, 15, 200\nb, 1, 15, 200\n"),
                                             (b"3\n", b"atm, 3, 10, 400\nb, 3, 10, 400\n")]),
            (several, [(b"1\n", b"atm, 1, 15, 200\nb, 1, 15, 200\n")]),
            (["--line-buffered", "ramp.csv"], [(b"0.5\r", b"ramp, 0.5, 5\n"), (b"\n3\r", b"ramp, 3, 30\n")]),
            (["ramp.csv"], [(b"0.5\r", b"ramp, 0.5, 5\n"), (b"\n# c\r\n3\r", b"ramp, 3, 30\n")]),
        ]
        for args, dialogue in cases:
            with self.subTest(args=args, dialogue=dialogue):
                child = subprocess.Popen([EVAL, "--quiet", *args], cwd=self.dir,
                                         stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                         stderr=subprocess.PIPE)
                try:
                    for question, want in dialogue:
                        child.stdin.write(question)
                        child.stdin.flush()
                        got = b""
                        while len(got) < len(want):
                            ready, _, _ = select.select([child.stdout], [], [], 10)
                            self.assertTrue(ready, f"no answer to {question} while standard input is open")
                            got += os.read(child.stdout.fileno(), 4096)
                        self.assertEqual(got, want)
                finally:
                    child.stdin.close()
                    child.wait(timeout=60)
                self.assertEqual(child.returncode, 0)
                child.stdout.close()
                child.stderr.close()

    def test_standard_input_in_blocks_reads_as_line_by_line(self):
        # Standard input is answered a block of abscissae at a time: across
        # the blocks' ends, with comments and blank lines between them, the
        # output is byte for byte what each abscissa answered on its own
        # gives (--line-buffered), and what --at gives, table by table; a
        # bad line stops after the answers of every line before it.
        self.table("ramp.csv", RAMP)
        self.table("atm.csv", ATM)
        rng = random.Random(29)
        values = [repr(rng.uniform(-1, 5)) for _ in range(10_000)]
        lines = [v if k % 997 else f"# {k}\n\n{v}" for k, v in enumerate(values)]
        stdin = "\n".join(lines) + "\n"
        at = [arg for k in range(0, len(values), 2000) for arg in ("--at", ",".join(values[k:k + 2000]))]
        for tables in (["ramp.csv", "--name", "up", "ramp.csv"],
                       ["--columns", "alt,T,p", "atm.csv", "--name", "b", "atm.csv"]):
            with self.subTest(tables=tables):
                blocks = self.run_eval("-q", *tables, stdin=stdin)
                self.assertExit(blocks, 0)
                each = self.run_eval("-q", "--line-buffered", *tables, stdin=stdin)
                self.assertExit(each, 0)
                self.assertEqual(blocks.stdout, each.stdout)
                listed = self.run_eval("-q", *tables, *at).stdout.splitlines(keepends=True)
                n = len(values)
                self.assertEqual(blocks.stdout, "".join(a + b for a, b in zip(listed[:n], listed[n:])))
                bad = self.run_eval("-q", *tables, stdin=stdin + "0x\n")
                self.assertExit(bad, 1, f"stdin:{stdin.count(chr(10)) + 1}: not a number: '0x'")
                self.assertEqual(bad.stdout, blocks.stdout)

    def test_standard_input_from_a_file_reads_as_a_pipe(self):
        # From a file, abscissae are read while the tables load (a table of
        # 300,000 points takes long enough for most of these to be): the
        # output is byte for byte a pipe's, a bad line's message included,
        # and a table that cannot be read stops the run before any answer.
        self.table("ramp.csv", RAMP)
        self.table("long.csv", "".join(f"{k},{k % 7}\n" for k in range(300_000)))
        self.table("bad.csv", "0,1\n1,x\n")
        rng = random.Random(31)
        stdin = "".join(f"{rng.uniform(-10, 300_010)!r}\n" if k % 5000 else "# note\n\n"
                        for k in range(40_000))
        for tail in ("", "0x\n"):
            with self.subTest(tail=tail):
                piped, filed = (self.run_eval("-q", "long.csv", "ramp.csv", stdin=stdin + tail,
                                              stdin_file=stdin_file) for stdin_file in (False, True))
                self.assertExit(filed, 1 if tail else 0)
                self.assertEqual((filed.returncode, filed.stdout, filed.stderr),
                                 (piped.returncode, piped.stdout, piped.stderr))
                self.assertEqual(len(evaluations(filed.stdout)), 2 * (40_000 - 8))
        failed = self.run_eval("-q", "long.csv", "bad.csv", stdin=stdin, stdin_file=True)
        self.assertExit(failed, 1, "bad.csv:2: y is not a number: 'x'")
        self.assertEqual(failed.stdout, "")

    def test_standard_input_every_table_per_abscissa(self):
        self.table("ramp.csv", RAMP)
        self.table("flat.csv", "0,7\n1,7\n")
        result = self.run_eval("--quiet", "ramp.csv", "flat.csv", stdin="\ufeff1\n2\n")
        self.assertExit(result, 0)
        self.assertEqual(result.stdout, "ramp, 1, 10\nflat, 1, 7\nramp, 2, 20\nflat, 2, 7\n")

    def test_long_at_lists_read_as_standard_input_reads(self):
        # --at is evaluated a block of abscissae at a time: lists across
        # block ends print what the same abscissae on standard input do,
        # in their order, table by table.
        self.table("ramp.csv", RAMP)
        self.table("flat.csv", "0,7\n1,7\n")
        at = [str(k % 9 - 3) for k in range(2 * 4096 + 3)]
        lists = [",".join(at[k:k + 3000]) for k in range(0, len(at), 3000)]
        result = self.run_eval("--quiet", "ramp.csv", "flat.csv",
                               *[arg for text in lists for arg in ("--at", text)])
        self.assertExit(result, 0)
        each = [self.run_eval("--quiet", name, stdin="\n".join(at)) for name in ("ramp.csv", "flat.csv")]
        for r in each:
            self.assertExit(r, 0)
        self.assertEqual(result.stdout, each[0].stdout + each[1].stdout)
        self.assertEqual(len(evaluations(result.stdout)), 2 * len(at))

    def test_empty_standard_input(self):
        self.table("ramp.csv", RAMP)
        result = self.run_eval("ramp.csv", stdin="")
        self.assertExit(result, 0)
        self.assertEqual(result.stdout, "# table 1: ramp (3 points from ramp.csv)\n")


class plot(Scratch):
    """--plot: a well-formed SVG with solid and dashed lines where they belong."""

    def plot(self, *args):
        result = self.run_eval(*args, "--plot", "out.svg")
        self.assertExit(result, 0)
        return ET.parse(os.path.join(self.dir, "out.svg")).getroot()

    @staticmethod
    def xs(polyline):
        return [float(p.split(",")[0]) for p in polyline.get("points").split()]

    def lines(self, panel, kind):
        return [p for p in panel.iter(SVG + "polyline") if p.get("class") == kind]

    def test_extrapolated_ends_are_dashed(self):
        self.table("ramp.csv", "time_s,speed_m_s\n0,0\n1,10\n2,20\n")
        root = self.plot("ramp.csv", "--at", "-1,0.5,3")
        self.assertEqual(root.tag, SVG + "svg")
        self.assertIsNotNone(root.find(f".//{SVG}g[@id='legend']"))
        panels = root.findall(f"{SVG}g[@class='panel']")
        self.assertEqual(len(panels), 1)
        panel = panels[0]
        texts = [t.text for t in panel.iter(SVG + "text")]
        self.assertIn("table 1: ramp (3 points)", texts)
        self.assertIn("time_s", texts)  # axis titles from the header
        self.assertIn("speed_m_s", texts)
        self.assertGreaterEqual(len([l for l in panel.iter(SVG + "line") if l.get("class") == "tick"]), 6)

        solid = self.lines(panel, "interpolated")
        dashed = self.lines(panel, "extrapolated")
        self.assertEqual(len(solid), 1)
        self.assertEqual(len(solid[0].get("points").split()), 3)  # through the 3 points
        self.assertIsNone(solid[0].get("stroke-dasharray"))
        self.assertEqual(len(dashed), 2)
        for line in dashed:
            self.assertTrue(line.get("stroke-dasharray"))
        left, right = sorted(dashed, key=lambda p: self.xs(p)[0])
        inside = self.xs(solid[0])
        self.assertEqual(self.xs(left)[-1], inside[0])
        self.assertEqual(self.xs(right)[0], inside[-1])
        self.assertLess(self.xs(left)[0], inside[0])
        self.assertGreater(self.xs(right)[-1], inside[-1])
        self.assertEqual(len([c for c in panel.iter(SVG + "circle") if c.get("class") == "point"]), 3)
        self.assertEqual(len([p for p in panel.iter(SVG + "path") if p.get("class") == "value"]), 3)
        self.assertEqual(len([r for r in panel.iter(SVG + "rect") if r.get("class") == "extrapolation"]), 2)

    def test_no_dashes_inside_the_table(self):
        self.table("ramp.csv", RAMP)
        panel = self.plot("ramp.csv", "--at", "0.5,1.5").find(f"{SVG}g[@class='panel']")
        self.assertEqual(len(self.lines(panel, "interpolated")), 1)
        self.assertEqual(self.lines(panel, "extrapolated"), [])

    def test_one_panel_per_table_with_names_escaped(self):
        self.table("ramp.csv", RAMP)
        self.table("flat.csv", "0,7\n1,7\n")
        root = self.plot("--name", "a<b & c", "ramp.csv", "flat.csv", "--at", "4")
        panels = root.findall(f"{SVG}g[@class='panel']")
        self.assertEqual(len(panels), 2)
        titles = [p.find(f"{SVG}text[@class='title']").text for p in panels]
        self.assertEqual(titles, ["table 1: a<b & c (3 points)", "table 2: flat (2 points)"])
        for panel in panels:  # beyond the right end only
            self.assertEqual(len(self.lines(panel, "extrapolated")), 1)

    def test_abscissae_out_of_order_still_plot(self):
        self.table("zigzag.csv", "0,0\n10,10\n5,0\n20,30\n")
        panel = self.plot("--unordered", "zigzag.csv", "--at", "-5,25").find(f"{SVG}g[@class='panel']")
        self.assertGreaterEqual(len(self.lines(panel, "interpolated")), 1)
        self.assertEqual(len(self.lines(panel, "extrapolated")), 2)

    def test_text_in_any_encoding_is_valid_xml(self):
        # Latin-1 bytes read as Latin-1, UTF-8 kept, control bytes blanked:
        # the document always parses.
        self.table("latin1.csv", b"temp \xb0C,\xb5m \x1b[1m\n0,0\n1,1\n")
        self.table("utf8.csv", "temp \u00b0C,\u00b5m\n0,0\n1,1\n")
        for name in ("latin1.csv", "utf8.csv"):
            with self.subTest(name=name):
                root = self.plot("--name", "t\x01<&>", name, "--at", "2")
                texts = [t.text for t in root.iter(SVG + "text")]
                self.assertIn("temp \u00b0C", texts)
                self.assertTrue(any(t and t.startswith("\u00b5m") for t in texts), texts)
                self.assertIn("table 1: t <&> (2 points)", texts)

    def test_large_table_reduced_to_the_pixels(self):
        # 200,000 points, all 0 but one spike: a small file that still shows
        # the spike, and no markers piled on each other.
        n = 200_000
        self.table("big.csv", "".join(f"{k},{1 if k == 123_457 else 0}\n" for k in range(n)))
        root = self.plot("big.csv", "--at", "-1000")
        self.assertLess(os.path.getsize(os.path.join(self.dir, "out.svg")), 1 << 20)
        panel = root.find(f"{SVG}g[@class='panel']")
        solid = self.lines(panel, "interpolated")
        self.assertEqual(len(solid), 1)
        ys = [float(p.split(",")[1]) for p in solid[0].get("points").split()]
        self.assertLess(len(ys), 4 * 720)
        self.assertEqual(len(set(ys)), 2)  # the zero line and the spike's top
        self.assertEqual([c for c in panel.iter(SVG + "circle")], [])
        small = self.table("small.csv", RAMP)
        panel = self.plot(small).find(f"{SVG}g[@class='panel']")
        self.assertEqual(len([c for c in panel.iter(SVG + "circle")]), 3)

    def test_points_that_cannot_be_drawn_are_counted(self):
        self.table("holes.csv", "0,1\n1,nan\n2,3\n3,inf\n4,2\n5,5\n")
        panel = self.plot("holes.csv", "--at", "4.5,nan,2.5").find(f"{SVG}g[@class='panel']")
        note = panel.find(f"{SVG}text[@class='note']")
        self.assertEqual(note.text, "2 table points and 2 values asked for not drawn: NaN or infinite")
        self.assertEqual(len([c for c in panel.iter(SVG + "circle")]), 4)
        self.assertEqual(len([p for p in panel.iter(SVG + "path") if p.get("class") == "value"]), 1)
        clean = self.plot(self.table("ramp.csv", RAMP)).find(f"{SVG}g[@class='panel']")
        self.assertIsNone(clean.find(f"{SVG}text[@class='note']"))

    def test_both_bands_labelled(self):
        # Narrow bands (no abscissa beyond the table) get the word upright,
        # wide ones across.
        self.table("ramp.csv", RAMP)
        for at, upright in (("0.5", 2), ("-2,4", 0)):
            with self.subTest(at=at):
                panel = self.plot("ramp.csv", "--at", at).find(f"{SVG}g[@class='panel']")
                labels = [t for t in panel.iter(SVG + "text") if t.get("class") == "band-label"]
                self.assertEqual([t.text for t in labels], ["extrapolated"] * 2)
                self.assertEqual(len([t for t in labels if t.get("transform")]), upright)

    def tick_labels(self, panel):
        """The x and the y axis's tick labels, left to right and top down."""
        xs = sorted(panel.iterfind(f".//{SVG}text[@class='x-label']"), key=lambda t: float(t.get("x")))
        ys = sorted(panel.iterfind(f".//{SVG}text[@class='y-label']"), key=lambda t: float(t.get("y")))
        return [t.text for t in xs], [t.text for t in ys]

    def test_tick_labels_are_compact(self):
        # Mantissa and exponent where they are shorter, the same form along
        # an axis, and as many ticks as leave the labels apart.
        cases = [
            ("x,y\n-500,-2000000\n-400,-3500000\n-100,-2500000\n",
             ["-500", "-450", "-400", "-350", "-300", "-250", "-200", "-150", "-100"],
             ["-2e6", "-2.5e6", "-3e6", "-3.5e6"]),
            ("x,y\n-3e-9,-5e-12\n-2e-9,-7e-12\n-1e-9,-6.5e-12\n",
             ["-3e-9", "-2.8e-9", "-2.6e-9", "-2.4e-9", "-2.2e-9", "-2e-9", "-1.8e-9", "-1.6e-9",
              "-1.4e-9", "-1.2e-9", "-1e-9"],
             ["-5e-12", "-5.5e-12", "-6e-12", "-6.5e-12", "-7e-12"]),
            ("x,y\n0,1000\n1000,1500\n2000,2500\n",
             ["0", "200", "400", "600", "800", "1000", "1200", "1400", "1600", "1800", "2000"],
             ["2500", "2000", "1500", "1000"]),
            # Wide labels: fewer of them.
            ("x,y\n1000,0\n1000.000000001,1\n",
             ["1000", "1000.0000000002", "1000.0000000004", "1000.0000000006", "1000.0000000008",
              "1000.000000001"],
             ["1", "0.8", "0.6", "0.4", "0.2", "0"]),
            # Plain numbers while they are short.
            ("x,y\n0,900\n100,1000\n",
             ["0", "10", "20", "30", "40", "50", "60", "70", "80", "90", "100"],
             ["1000", "980", "960", "940", "920", "900"]),
            # Two neighbouring doubles: one tick between them, none finer.
            ("x,y\n1,1\n1.0000000000000002,2\n", ["1"], ["2", "1.8", "1.6", "1.4", "1.2", "1"]),
        ]
        for table, xs, ys in cases:
            with self.subTest(table=table):
                self.table("t.csv", table)
                panel = self.plot("t.csv").find(f"{SVG}g[@class='panel']")
                self.assertEqual(self.tick_labels(panel), (xs, ys))

    def test_x_range_from_what_is_drawn(self):
        # Abscissae whose values are infinite or NaN, and infinite ones, are
        # counted, not drawn, and do not stretch the axis.
        cases = [
            ("x,y\n0,0\n1,1e10\n", ["--at", "0.5,1e300,inf,-inf,nan"],
             "4 values asked for not drawn: NaN or infinite"),
            ("x,y\n0,0\n1,1\n1e300,nan\n-inf,2\n", ["--unordered", "--at", "0.5"],
             "2 table points not drawn: NaN or infinite"),
        ]
        for table, args, note in cases:
            with self.subTest(table=table, args=args):
                self.table("t.csv", table)
                panel = self.plot("t.csv", *args).find(f"{SVG}g[@class='panel']")
                self.assertEqual(panel.find(f"{SVG}text[@class='note']").text, note)
                xs, _ = self.tick_labels(panel)
                self.assertEqual((xs[0], xs[-1]), ("0", "1"))

    def test_overlay(self):
        # One panel, a legend entry a table in its own colour, every curve.
        self.table("ramp.csv", RAMP)
        self.table("flat.csv", "0,7\n1,7\n")
        self.table("far.csv", "x,y\n10,0\n20,5\n")
        long = "a-name-" + "long" * 40
        root = self.plot("ramp.csv", "flat.csv", "--name", long, "far.csv", "--at", "4",
                         "--plot-overlay")
        panels = root.findall(f"{SVG}g[@class='panel']")
        self.assertEqual(len(panels), 1)
        legend = root.find(f"{SVG}g[@id='legend']")
        entries = [t.text for t in legend.iter(SVG + "text") if t.get("class") == "legend-table"]
        self.assertEqual(entries[:2], ["table 1: ramp (3 points)", "table 2: flat (2 points)"])
        self.assertTrue(entries[2].startswith("table 3: a-name-long") and entries[2].endswith("\u2026"),
                        entries[2])
        self.assertLess(len(entries[2]), 60)
        colours = [l.get("stroke") for l in legend.iter(SVG + "line") if l.get("stroke-width") == "2.5"]
        self.assertEqual(len(set(colours)), 3)
        drawn = [g.get("stroke") for g in panels[0].iter(SVG + "g") if g.get("clip-path")]
        self.assertEqual(drawn, colours)
        xs, _ = self.tick_labels(panels[0])
        self.assertEqual((float(xs[0]), float(xs[-1])), (0, 20))

    def test_columns_in_one_panel_with_a_key(self):
        # A table of several columns: one panel, a curve a column in a
        # colour of its own under a key of the columns' names (numbers where
        # the file has none), every column's points and values asked for.
        self.table("atm.csv", ATM)
        self.table("noh.csv", "0,1,2\n1,2,3\n2,4,4\n")
        root = self.plot("--columns", "1,2,3", "atm.csv", "noh.csv", "--at", "-1,1,5")
        panels = root.findall(f"{SVG}g[@class='panel']")
        # title, key, axis titles, points
        want = [("table 1: atm (3 points)", ["T", "p"], "alt", 6),
                ("table 2: noh (3 points)", ["column 2", "column 3"], "x", 6)]
        self.assertEqual(len(panels), len(want))
        for panel, (title, names, xtitle, points) in zip(panels, want):
            with self.subTest(title=title):
                self.assertEqual(panel.find(f"{SVG}text[@class='title']").text, title)
                key = panel.find(f"{SVG}g[@class='key']")
                self.assertEqual([t.text for t in key.iter(SVG + "text")], names)
                samples = [l.get("stroke") for l in key.iter(SVG + "line")]
                curves = [g.get("stroke") for g in panel.iter(SVG + "g") if g.get("clip-path")]
                self.assertEqual(curves, samples)
                self.assertEqual(len(set(curves)), len(names))
                titles = [t.text for t in panel.iter(SVG + "text") if t.get("class") == "axis-title"]
                self.assertEqual(titles, [xtitle, "y"])
                self.assertEqual(len([c for c in panel.iter(SVG + "circle") if c.get("class") == "point"]),
                                 points)
                self.assertEqual(len([p for p in panel.iter(SVG + "path") if p.get("class") == "value"]),
                                 3 * len(names))
                # The key between the heading and the plot area.
                top = float(panel.find(f".//{SVG}line[@class='y-axis']").get("y1"))
                heading = float(panel.find(f"{SVG}text[@class='title']").get("y"))
                for t in key.iter(SVG + "text"):
                    self.assertLess(heading, float(t.get("y")))
                    self.assertLess(float(t.get("y")) + 8, top)

    def test_thirty_tables_overlaid_in_thirty_colours(self):
        names = [self.table(f"t{k}.csv", f"0,{k}\n1,{2 * k}\n") for k in range(30)]
        root = self.plot(*names, "--plot-overlay")
        legend = root.find(f"{SVG}g[@id='legend']")
        colours = [l.get("stroke") for l in legend.iter(SVG + "line") if l.get("stroke-width") == "2.5"]
        self.assertEqual(len(set(colours)), 30)

    def test_plot_size(self):
        self.table("ramp.csv", RAMP)
        self.table("flat.csv", "0,7\n1,7\n")
        for args in (["--plot-size", "640x480"], ["--plot-size=1000x300", "--plot-overlay"],
                     ["--plot-size", "400X1000"]):
            with self.subTest(args=args):
                root = self.plot("ramp.csv", "flat.csv", *args)
                size = (args[0].split("=")[1] if "=" in args[0] else args[1]).lower().split("x")
                self.assertEqual((root.get("width"), root.get("height")),
                                 tuple(f"{int(v)}.00" for v in size))
                self.assertEqual(root.get("viewBox"), f"0 0 {size[0]}.00 {size[1]}.00")
                for panel in root.findall(f"{SVG}g[@class='panel']"):  # the picture holds them
                    axis = panel.find(f".//{SVG}line[@class='x-axis']")
                    self.assertLessEqual(float(axis.get("x2")), int(size[0]))
                    self.assertLessEqual(float(axis.get("y1")) + 50, int(size[1]))

    def test_unwritable_plot(self):
        self.table("ramp.csv", RAMP)
        result = self.run_eval("ramp.csv", "--at", "1", "--plot", "no/such/dir/out.svg")
        self.assertExit(result, 1, "no/such/dir/out.svg: cannot write the plot")

    def files(self):
        """Every file below the scratch folder, with its bytes."""
        found = {}
        for top, _, names in os.walk(self.dir):
            for name in names:
                path = os.path.join(top, name)
                with open(path, "rb") as f:
                    found[os.path.relpath(path, self.dir)] = f.read()
        return found

    def test_plot_never_overwrites_another_file(self):
        # The picture never lands on a table it reads (however the name is
        # spelt), on a standard stream, or on a file it did not write: all
        # refused before anything is read or written.
        self.table("a.csv", RAMP)
        self.table("b.csv", RAMP)
        self.table("notes.txt", "my notes\n")
        os.mkdir(os.path.join(self.dir, "sub"))
        self.plot("b.csv")
        self.table("other.svg", '<?xml version="1.0" encoding="UTF-8"?>\n<svg xmlns="http://www.w3.org/2000/svg" width="10">\n  <title>Mine</title>\n</svg>\n')
        self.table("cut.svg", '<?xml version="1.0" encoding="UTF-8"?>\n<svg xmlns="http://www.w3.org/2000/svg" width="')
        os.link(os.path.join(self.dir, "out.svg"), os.path.join(self.dir, "linked.csv"))
        os.symlink("a.csv", os.path.join(self.dir, "a-link.svg"))
        own = "the picture needs a file of its own"
        foreign = "exists and is not a picture zantrix-eval wrote; it is left as it is"
        # arguments, message
        cases = [
            (["--plot", "a.csv", "b.csv", "--at", "0.5"], f"--plot: 'a.csv' {foreign}"),
            (["a.csv", "--at", "0.5", "--plot", "a.csv"], f"--plot: 'a.csv' is also the table file 'a.csv'; {own}"),
            (["a.csv", "--plot", "sub/../a.csv", "--at", "0.5"], f"--plot: 'sub/../a.csv' is also the table file 'a.csv'"),
            (["b.csv", os.path.join(self.dir, "a.csv"), "--plot", "a-link.svg", "--at", "1"], "is also the table file"),
            (["linked.csv", "--at", "1", "--plot", "out.svg"], f"--plot: 'out.svg' is also the table file 'linked.csv'; {own}"),
            (["b.csv", "--at", "1", "--plot", "notes.txt"], f"--plot: 'notes.txt' {foreign}"),
            (["b.csv", "--at", "1", "--plot", "other.svg"], f"--plot: 'other.svg' {foreign}"),
            (["b.csv", "--at", "1", "--plot", "cut.svg"], f"--plot: 'cut.svg' {foreign}"),
            (["b.csv", "--at", "1", "--plot", "sub"], "--plot: 'sub' is a directory"),
        ]
        before = self.files()
        for args, message in cases:
            with self.subTest(args=args):
                result = self.run_eval(*args)
                self.assertExit(result, 2, message)
                self.assertEqual(result.stdout, "")
                self.assertEqual(self.files(), before)
        # Standard input, when a table or the abscissae come from it, and
        # standard output are files too.
        for args, stream in ((["-", "--at", "1"], "input"), (["b.csv"], "input"),
                             (["b.csv", "--at", "1"], "output")):
            with self.subTest(args=args, stream=stream), \
                    open(os.path.join(self.dir, "out.svg"), "rb" if stream == "input" else "ab") as f:
                streams = {"stdin": f} if stream == "input" else {"stdout": f}
                result = subprocess.run([EVAL, *args, "--plot", "out.svg"], cwd=self.dir, timeout=60,
                                        stderr=subprocess.PIPE, **streams)
                self.assertEqual(result.returncode, 2)
                self.assertIn(f"--plot: 'out.svg' is also standard {stream}; {own}".encode(),
                              result.stderr)
                self.assertEqual(self.files(), before)

    def test_plot_replaces_a_picture_of_its_own(self):
        # A picture it wrote, by this version or an older one (title not
        # indented), saved with CRLF, or an empty file, is replaced whole
        # through a file beside it: no other file is left, the mode stays.
        self.table("ramp.csv", RAMP)
        self.table("flat.csv", "0,7\n1,7\n")
        older = ('<?xml version="1.0" encoding="UTF-8"?>\n<svg xmlns="http://www.w3.org/2000/svg" '
                 'width="720" height="380" viewBox="0 0 720 380" font-family="DejaVu Sans, Arial, '
                 'Helvetica, sans-serif">\n<title>Zantrix lookup tables</title>\n</svg>\n')
        for name, content in (("out.svg", None), ("older.svg", older),
                              ("crlf.svg", older.replace("\n", "\r\n")), ("empty.svg", "")):
            with self.subTest(name=name):
                if content is None:
                    self.plot("flat.csv")
                else:
                    self.table(name, content)
                path = os.path.join(self.dir, name)
                os.chmod(path, 0o640)
                result = self.run_eval("ramp.csv", "--at", "1", "--plot", name)
                self.assertExit(result, 0, f"plot written to {name}")
                self.assertEqual(os.stat(path).st_mode & 0o777, 0o640)
                titles = [t.text for t in ET.parse(path).getroot().iter(SVG + "text")
                          if t.get("class") == "title"]
                self.assertEqual(titles, ["table 1: ramp (3 points)"])
        self.assertEqual(sorted(os.listdir(self.dir)),
                         ["crlf.svg", "empty.svg", "flat.csv", "older.svg", "out.svg", "ramp.csv"])
        # Through a symbolic link the file it names is replaced; a device is
        # written as before.
        os.symlink("out.svg", os.path.join(self.dir, "latest.svg"))
        self.assertExit(self.run_eval("flat.csv", "--at", "1", "--plot", "latest.svg"), 0)
        self.assertTrue(os.path.islink(os.path.join(self.dir, "latest.svg")))
        self.assertIn("flat (2 points)", open(os.path.join(self.dir, "out.svg"), encoding="utf-8").read())
        self.assertExit(self.run_eval("flat.csv", "--at", "1", "--plot", "/dev/null"), 0)

    def test_failed_plot_keeps_the_old_picture(self):
        # A write that fails (here: beyond a file size limit) leaves the old
        # picture whole and no file of its own behind.
        self.table("ramp.csv", RAMP)
        self.plot("ramp.csv")
        before = self.files()
        def limit():
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
            resource.setrlimit(resource.RLIMIT_FSIZE, (4096, 4096))
        result = self.run_eval("ramp.csv", "--at", "1,2,3", "--plot", "out.svg", preexec_fn=limit)
        self.assertExit(result, 1, "out.svg: cannot write the plot: File too large")
        self.assertEqual(self.files(), before)


class text(Scratch):
    """Names, files and folders beyond ASCII: arguments, file names and the
    output are UTF-8 end to end. On Windows each case runs twice: with a
    console (which is given characters, whatever its code page) and with
    pipes (which get the UTF-8 bytes)."""

    LIBRARY = "zantrix.dll" if EVAL.lower().endswith(".exe") else "libzantrix.so"

    # arguments, exit code, lines the output holds (standard output, then
    # standard error), files the run leaves
    CASES = [
        (["--name", "Dichte ü", "密度.csv", "--at", "1"], 0,
         ["# table 1: Dichte ü (3 points from 密度.csv)", "Dichte ü, 1, 10"], []),
        # A look-alike beside it, which a code page's best fit would open.
        (["Ωmega.csv", "--at", "1"], 0, ["Ωmega, 1, 10"], []),
        (["--csv", "Ordner äΩ/данные.csv", "--at", "2"], 0, ["данные,2,20"], []),
        (["缺.csv", "--at", "1"], 1,
         ["zantrix-eval: 缺.csv: cannot open file: No such file or directory"], []),
        (["ramp.csv", "--at", "1", "--plot", "图 Ω.svg"], 0,
         ["ramp, 1, 10", "zantrix-eval: plot written to 图 Ω.svg"], ["图 Ω.svg"]),
        # Its own picture is replaced; a table, however it is named, and any
        # other file are not (the names compared as the files they are; the
        # messages, longer than a console's line, are checked elsewhere).
        (["密度.csv", "--at", "2", "--plot", "图 Ω.svg"], 0,
         ["密度, 2, 20", "zantrix-eval: plot written to 图 Ω.svg"], ["图 Ω.svg"]),
        (["图 Ω.svg", "--at", "1", "--plot", "Ordner äΩ/../图 Ω.svg"], 2,
         ["Try 'zantrix-eval --help'."], ["图 Ω.svg"]),
        (["ramp.csv", "--at", "1", "--plot", "密度.csv"], 2, ["Try 'zantrix-eval --help'."],
         ["密度.csv"]),
        (["--lib", "Bibliothek Ω/" + LIBRARY, "ramp.csv", "--at", "2"], 0, ["ramp, 2, 20"], []),
        # A table of several columns, named beyond ASCII.
        (["--columns", "x,Höhe,Dichte ρ", "Säulen.csv", "--at", "1"], 0,
         ["# table 1: Säulen (2 points from Säulen.csv; columns Höhe, Dichte ρ)", "Säulen, 1, 10, 20"],
         []),
    ]

    def setUp(self):
        super().setUp()
        self.make_files(self.dir)

    def make_files(self, top):
        """The cases' files, in `top`."""
        for name, content in (("ramp.csv", RAMP), ("密度.csv", RAMP), ("Ωmega.csv", "0,0\n1,10\n"),
                              ("Omega.csv", "0,0\n1,99\n"), ("Ordner äΩ/данные.csv", RAMP),
                              ("Säulen.csv", "x,Höhe,Dichte ρ\n0,0,0\n2,20,40\n")):
            os.makedirs(os.path.dirname(os.path.join(top, name)), exist_ok=True)
            with open(os.path.join(top, name), "w", encoding="utf-8") as f:
                f.write(content)
        self.copy_library(os.path.join(top, "Bibliothek Ω"))

    def copy_library(self, folder):
        os.makedirs(folder, exist_ok=True)
        shutil.copy(LIB, os.path.join(folder, self.LIBRARY))

    def modes(self):
        return ("console", "pipes") if RUNNER else ("pipes",)

    def run_in(self, mode, program, *args, cwd=None, stdin_path=None):
        """Runs the program through the runner in `cwd` (default: the
        scratch folder), standard input from the file `stdin_path` (default:
        none); returns the exit code and the lines of its output
        (with a console, standard output and error share it; with pipes,
        standard error follows standard output). The runner's own notices
        on its standard error (the Win32 guest's "win32-guest: " lines when
        it booted the guest again under this program) are left out, unless
        the runner itself failed."""
        env = dict(os.environ)
        if mode == "pipes":
            env["ZANTRIX_NO_CONSOLE"] = "1"
        with open(stdin_path or os.devnull, "rb") as stdin:
            result = subprocess.run([*RUNNER, program, *args], stdin=stdin, capture_output=True,
                                    cwd=cwd or self.dir, timeout=300, env=env)
        errors = result.stderr
        if result.returncode != 125:  # 125: the runner failed, and says why
            errors = b"".join(line for line in errors.splitlines(keepends=True)
                              if not line.startswith(b"win32-guest: "))
        # Strictly UTF-8: a byte in a code page fails here.
        out = (result.stdout + errors).decode("utf-8").replace("\r", "")
        return result.returncode, out.splitlines()

    def test_cases(self):
        for mode in self.modes():
            # Files of their own for each way of running: the Win32 guest
            # caches what it has seen of the shared folders, and would not
            # see a file removed here.
            top = os.path.join(self.dir, mode)
            self.make_files(top)
            for args, code, lines, files in self.CASES:
                with self.subTest(mode=mode, args=args):
                    status, output = self.run_in(mode, EVAL, *args, cwd=top)
                    self.assertEqual(status, code, output)
                    for line in lines:
                        self.assertIn(line, output)
                    for f in files:
                        self.assertTrue(os.path.exists(os.path.join(top, f)), os.listdir(top))
                    self.assertEqual([f for f in os.listdir(top) if f.startswith(".")], [])
            with open(os.path.join(top, "图 Ω.svg"), encoding="utf-8") as f:
                self.assertIn("table 1: 密度 (3 points)", f.read())
            with open(os.path.join(top, "密度.csv"), encoding="utf-8") as f:
                self.assertEqual(f.read(), RAMP)

    def test_abscissae_from_a_file_on_standard_input(self):
        # A file's abscissae are read while the table loads, on a thread of
        # their own: the answers are --at's, line for line.
        top = os.path.join(self.dir, "from a file")
        os.makedirs(top)
        with open(os.path.join(top, "long.csv"), "w", encoding="utf-8") as f:
            f.write("".join(f"{k},{k % 7}\n" for k in range(20_000)))
        rng = random.Random(37)
        values = [f"{rng.uniform(-10, 20_010):.6f}" for _ in range(1000)]
        with open(os.path.join(top, "at.txt"), "w", encoding="utf-8") as f:
            f.write("\n".join(values) + "\n")
        streamed = self.run_in("pipes", EVAL, "-q", "long.csv", cwd=top,
                               stdin_path=os.path.join(top, "at.txt"))
        listed = self.run_in("pipes", EVAL, "-q", "long.csv", "--at", ",".join(values), cwd=top)
        self.assertEqual(streamed[0], 0, streamed[1][:3])
        self.assertEqual(len(streamed[1]), 1000)
        self.assertEqual(streamed, listed)

    def test_characters_across_blocks_of_output(self):
        # Lines of 10 bytes: the output's 8 KiB blocks end inside a 'ü'.
        for mode in self.modes():
            with self.subTest(mode=mode):
                status, output = self.run_in(mode, EVAL, "--quiet", "--name", "aü", "ramp.csv",
                                             "--at", ",".join(["0"] * 2000))
                self.assertEqual(status, 0, output[:3])
                self.assertEqual(output, ["aü, 0, 0"] * 2000)

    def test_plot_holds_the_names_in_utf8(self):
        status, output = self.run_in("pipes", EVAL, "--name", "Dichte ü", "ramp.csv", "--name",
                                     "密度", "Omega.csv", "--at", "1", "--plot", "p.svg")
        self.assertEqual(status, 0, output)
        with open(os.path.join(self.dir, "p.svg"), "rb") as f:
            root = ET.fromstring(f.read().decode("utf-8"))
        titles = [t.text for t in root.iter(SVG + "text") if t.get("class") == "title"]
        self.assertEqual(titles, ["table 1: Dichte ü (3 points)", "table 2: 密度 (2 points)"])

    def test_library_beside_the_program_in_a_folder_beyond_ascii(self):
        self.copy_library(os.path.join(self.dir, "Programm ü密"))
        program = os.path.join(self.dir, "Programm ü密", os.path.basename(EVAL))
        shutil.copy(EVAL, program)
        for mode in self.modes():
            with self.subTest(mode=mode):
                status, output = self.run_in(mode, program, "ramp.csv", "--at", "2")
                self.assertEqual(status, 0, output)
                self.assertIn("ramp, 2, 20", output)


GROUPS = {"errors": errors, "usage": usage, "evaluation": evaluation, "plot": plot, "text": text}

if __name__ == "__main__":
    options = sys.argv[1:sys.argv.index("--")] if "--" in sys.argv else sys.argv[1:]
    verbosity = 2 if "-v" in options else 1
    names = [a for a in options if a != "-v"] or list(GROUPS)
    if not EVAL or any(n not in GROUPS for n in names):
        sys.exit(__doc__)
    suite = unittest.TestSuite(unittest.defaultTestLoader.loadTestsFromTestCase(GROUPS[n]) for n in names)
    outcome = unittest.TextTestRunner(verbosity=verbosity).run(suite)
    sys.exit(0 if outcome.wasSuccessful() else 1)
