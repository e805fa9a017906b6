"""Tests of the Win32 guest's runner, tools/win32-guest/win32-guest, used as
ctest uses it: each suite starts a guest of its own in a scratch folder.

    ZANTRIX_GUEST_RUNNER=... ZANTRIX_GUEST_CHILD=... ZANTRIX_GUEST_SCRATCH=...
    ZANTRIX_GUEST_SHARE=... guest_test.py [-v] run|recover

run: what a program is handed (arguments, variables, working folder,
standard input) and what comes back (output, error, exit code), many at
once; the runner's own failures exit 125. recover: kernel panics made on
purpose while several programs run; the guest is booted again and they run
again, twice at most; the third panic fails the programs that were running.
"""

import os
import shutil
import subprocess
import sys
import time
import unittest
from concurrent.futures import ThreadPoolExecutor

RUNNER = os.environ.get("ZANTRIX_GUEST_RUNNER", "")
CHILD = os.environ.get("ZANTRIX_GUEST_CHILD", "")
SCRATCH = os.environ.get("ZANTRIX_GUEST_SCRATCH", "")
SHARE = os.environ.get("ZANTRIX_GUEST_SHARE", "")


def runner(*args, stdin=subprocess.DEVNULL, env=None, cwd=None):
    """Runs the runner; stdin as bytes, a file or a subprocess constant."""
    environment = dict(os.environ, ZANTRIX_GUEST_BUILD=SCRATCH)
    environment.update(env or {})
    if isinstance(stdin, bytes):
        return subprocess.run([RUNNER, *args], input=stdin, capture_output=True,
                              env=environment, cwd=cwd, timeout=900)
    return subprocess.run([RUNNER, *args], stdin=stdin, capture_output=True, env=environment,
                          cwd=cwd, timeout=900)


def child(*args, **kwargs):
    return runner("run", CHILD, *args, **kwargs)


def lines(result):
    return result.stdout.decode().splitlines()


class GuestSuite(unittest.TestCase):
    """One guest for the whole class, in a fresh scratch folder."""

    @classmethod
    def setUpClass(cls):
        shutil.rmtree(SCRATCH, ignore_errors=True)
        os.makedirs(SCRATCH)
        started = runner("start", SCRATCH, SHARE)
        if started.returncode != 0:
            raise RuntimeError("the guest did not start:\n" + started.stderr.decode())

    @classmethod
    def tearDownClass(cls):
        runner("stop", SCRATCH)

    def assertRan(self, result, code=0):
        self.assertEqual(result.returncode, code, result.stderr.decode())


class Run(GuestSuite):
    def test_arguments_reach_the_program_as_given(self):
        args = ["plain", "two words", "'single'", '"double"', "$HOME", "a\\b", "*", ""]
        self.assertEqual(lines(child("args", *args)), ["[%s]" % a for a in args])

    def test_zantrix_and_gtest_variables_are_passed_on_and_no_others(self):
        env = {"ZANTRIX_GUEST_TEST": "it's $x", "GTEST_GUEST_TEST": "yes",
               "OTHER_GUEST_TEST": "no"}
        result = child("env", *env, env=env)
        self.assertRan(result)
        self.assertEqual(lines(result), ["ZANTRIX_GUEST_TEST=it's $x", "GTEST_GUEST_TEST=yes",
                                         "OTHER_GUEST_TEST unset"])

    def test_the_program_runs_in_the_callers_folder(self):
        folder = os.path.join(SCRATCH, "a folder")
        os.makedirs(folder, exist_ok=True)
        result = child("cwd", cwd=folder)
        self.assertRan(result)
        self.assertEqual(lines(result), ["Z:" + folder.replace("/", "\\")])

    def test_exit_codes_come_back(self):
        for code in (0, 1, 16, 124, 125, 255):
            with self.subTest(code=code):
                self.assertRan(child("exit", str(code)), code)

    def test_console_output_comes_back_on_standard_output(self):
        # The program's console is a pseudo-terminal: both of its streams.
        result = child("streams")
        self.assertRan(result)
        self.assertEqual(lines(result), ["to standard output", "to standard error"])

    def test_standard_input_never_holds_the_run(self):
        # A file and a pipe vouched for are read to their end and handed
        # in; a pipe that stays open and is not vouched for is not read.
        path = os.path.join(SCRATCH, "input.txt")
        with open(path, "wb") as f:
            f.write(b"line 1\nline 2\n" * 1000)
        with open(path, "rb") as f:
            self.assertRan(child("exit", "3", stdin=f), 3)
        vouched = child("exit", "4", stdin=b"piped\n" * 100000, env={"ZANTRIX_GUEST_STDIN": "1"})
        self.assertRan(vouched, 4)
        with subprocess.Popen(["sleep", "600"], stdout=subprocess.PIPE) as writer:
            try:
                result = child("exit", "5", stdin=writer.stdout)
            finally:
                writer.kill()
        self.assertRan(result, 5)

    def test_many_programs_at_once_each_get_their_own_answer(self):
        with ThreadPoolExecutor(8) as pool:
            results = list(pool.map(lambda k: child("sleep", str(k * 37 % 500), "answer %d" % k),
                                    range(16)))
        for k, result in enumerate(results):
            self.assertRan(result)
            self.assertEqual(lines(result), ["answer %d" % k])

    def test_failures_of_the_runner_itself_exit_125(self):
        nowhere = os.path.join(SCRATCH, "no guest here")
        os.makedirs(nowhere, exist_ok=True)
        cases = [
            ((), {}, "start|run|stop"),
            (("launch",), {}, "unknown command launch"),
            (("run",), {}, "run PROGRAM"),
            (("start",), {}, "start BUILD_DIR"),
            (("stop",), {}, "stop BUILD_DIR"),
            (("run", CHILD, "exit", "0"), {"ZANTRIX_GUEST_BUILD": nowhere}, "no guest running"),
        ]
        for args, env, message in cases:
            with self.subTest(args=args):
                result = runner(*args, env=env)
                self.assertEqual(result.returncode, 125)
                self.assertIn("win32-guest: " + message, result.stderr.decode())


def handed_in_while_it_dies(marker):
    """A program handed in once the kernel is about to panic (the panicking
    program makes MARKER just before)."""
    while not os.path.exists(marker):
        time.sleep(0.05)
    time.sleep(1)
    return child("sleep", "0", "late")


class Recover(GuestSuite):
    def test_a_kernel_panic_reboots_the_guest_twice_at_most(self):
        for panic in (1, 2, 3):
            marker = os.path.join(SCRATCH, "panic-%d" % panic)
            # Programs in flight when the kernel dies, and one handed in
            # while it dies.
            with ThreadPoolExecutor(8) as pool:
                sleepers = [pool.submit(child, "sleep", "8000", "slept %d" % k) for k in range(6)]
                panicked = pool.submit(child, "panic", marker)
                late = pool.submit(handed_in_while_it_dies, marker)
                results = [s.result() for s in sleepers]
                panicked, late = panicked.result(), late.result()
            logs = sorted(n for n in os.listdir(SCRATCH) if n.startswith("win32-guest.crash-"))
            if panic < 3:
                with self.subTest(panic=panic):
                    self.assertRan(panicked)
                    self.assertEqual(lines(panicked), ["survived"])
                    # Whichever `run` finds the guest dead first boots it
                    # again: the late one too, when it comes in after the
                    # kernel died.
                    self.assertIn("booting it again",
                                  "".join(r.stderr.decode() for r in results + [panicked, late]))
                    for k, result in enumerate(results):
                        self.assertRan(result)
                        self.assertEqual(lines(result), ["slept %d" % k])
                    self.assertRan(late)
                    self.assertEqual(lines(late), ["late"])
                    self.assertEqual(logs, ["win32-guest.crash-%d.log" % k
                                            for k in range(1, panic + 1)])
                    with open(os.path.join(SCRATCH, logs[-1]), errors="replace") as f:
                        self.assertIn("Kernel panic", f.read())
            else:
                # No restart is left: what was running fails, as the
                # runner's failure, and the guest stays down.
                self.assertEqual(panicked.returncode, 125)
                self.assertIn("the guest ended while", panicked.stderr.decode())
                for result in results + [late]:
                    self.assertEqual(result.returncode, 125)
                self.assertEqual(logs, ["win32-guest.crash-1.log", "win32-guest.crash-2.log"])
                after = child("exit", "0")
                self.assertEqual(after.returncode, 125)
                self.assertIn("no guest running", after.stderr.decode())


if __name__ == "__main__":
    suites = {"run": Run, "recover": Recover}
    if not all((RUNNER, CHILD, SCRATCH, SHARE)) or sys.argv[-1] not in suites:
        sys.exit(__doc__)
    suite = suites[sys.argv.pop()]
    unittest.main(defaultTest=[suite.__name__], verbosity=2 if "-v" in sys.argv else 1)
