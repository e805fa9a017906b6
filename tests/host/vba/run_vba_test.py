"""Runs the Excel module's logic headless in LibreOffice Basic.

    run_vba_test.py SOFFICE MODULE STUBS TEST [HEADER]

With HEADER (zantrix.h), the module's copies of the library's limits are
first checked against the header's.
Makes a throwaway LibreOffice profile whose Standard library holds one
module: MODULE in VBA compatibility mode, its platform part (between the
'<platform> and '</platform> lines) replaced by STUBS, and TEST appended.
Runs its Main, prints the lines it wrote, and fails unless every check
passed. LibreOffice shows a dialog instead of failing on a compile error,
so a run that does not finish in time is stopped and reported.
"""

import os
import re
import signal
import subprocess
import sys
import tempfile
from xml.sax.saxutils import escape

TIMEOUT = int(os.environ.get("ZANTRIX_VBA_TIMEOUT", "60"))


def compose(module, stubs, test, output):
    text = re.sub(r"^'<platform>$.*^'</platform>$", lambda _: stubs, module,
                  count=1, flags=re.M | re.S)
    if text == module:
        sys.exit("the module has no '<platform> ... '</platform> part")
    # Not VBA's own lines: the module name attribute and Option Explicit
    # (the stubs add public cells before the module's declarations).
    text = re.sub(r"^Attribute .*\n", "", text, flags=re.M)
    return "Option VBASupport 1\n" + text + "\n" + test.replace("OUTPUT_FILE", output)


# The module's constants that copy the header's, by the header's names.
LIMITS = {"MAX_TABLES": "ZANTRIX_MAX_TABLES", "NAME_BYTES": "ZANTRIX_NAME_BYTES",
          "MAX_POINTS": "ZANTRIX_MAX_POINTS"}


def check_limits(module, header):
    defined = dict(re.findall(r"^#define (ZANTRIX_\w+) (\d+)$", header, flags=re.M))
    for const, macro in LIMITS.items():
        found = re.search(rf"^Private Const {const} As Long = (\d+)$", module, flags=re.M)
        if not found or found.group(1) != defined.get(macro):
            sys.exit(f"FAIL: the module's {const} is "
                     f"{found.group(1) if found else 'missing'}, zantrix.h's {macro} "
                     f"{defined.get(macro)}")


def main():
    soffice, module_path, stubs_path, test_path = sys.argv[1:5]
    read = lambda path: open(path, encoding="utf-8").read().replace("\r\n", "\n")
    if len(sys.argv) > 5:
        check_limits(read(module_path), read(sys.argv[5]))
    with tempfile.TemporaryDirectory() as scratch:
        output = os.path.join(scratch, "result.txt")
        code = compose(read(module_path), read(stubs_path), read(test_path), output)
        profile = "-env:UserInstallation=file://" + os.path.join(scratch, "profile")
        # A fresh profile, whose Standard library holds the module Module1.
        subprocess.run([soffice, "--headless", "--norestore", "--terminate_after_init", profile],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=TIMEOUT,
                       check=True)
        module = os.path.join(scratch, "profile", "user", "basic", "Standard", "Module1.xba")
        if not os.path.exists(module):
            sys.exit("FAIL: LibreOffice made no profile with a Standard library")
        with open(module, "w", encoding="utf-8") as f:
            f.write('<?xml version="1.0" encoding="UTF-8"?>\n'
                    '<script:module xmlns:script="http://openoffice.org/2000/script"'
                    ' script:name="Module1" script:language="StarBasic">'
                    + escape(code) + "</script:module>\n")
        command = [soffice, "--headless", "--norestore", profile, "macro:///Standard.Module1.Main"]
        child = subprocess.Popen(command, start_new_session=True, stdout=subprocess.DEVNULL,
                                 stderr=subprocess.PIPE)
        try:
            _, errors = child.communicate(timeout=TIMEOUT)
        except subprocess.TimeoutExpired:
            os.killpg(child.pid, signal.SIGKILL)
            child.communicate()
            sys.exit(f"FAIL: LibreOffice did not finish in {TIMEOUT} s "
                     "(a compile error in the module shows a dialog and waits)")
        if not os.path.exists(output):
            sys.exit("FAIL: the module wrote nothing (it did not compile or run):\n"
                     + errors.decode(errors="replace"))
        lines = open(output).read().splitlines()
    print("\n".join(lines))
    if not lines or lines[-1] != "done" or any(line.startswith("FAIL") for line in lines):
        sys.exit("FAIL: some checks failed")


if __name__ == "__main__":
    main()
