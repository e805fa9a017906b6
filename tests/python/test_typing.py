"""The package's types, as mypy reads them: no fault in the package itself
(--strict), every call in typed/uses_tables.py accepted with the result's
precise type, and every line marked `# refused` in typed/misuses_tables.py
refused (table("oops") among them).

mypy runs in the folder that holds the package, where it finds the package
imported here: the source tree's (host.python) or the one the wheel
installed (host.python.wheel). Skipped only where mypy is not installed
(Debian's python3-mypy).
"""

import os
import re
import subprocess
import sys

import pytest

import zantrix

TYPED = os.path.join(os.path.dirname(os.path.abspath(__file__)), "typed")
PACKAGE_PARENT = os.path.dirname(os.path.dirname(os.path.abspath(zantrix.__file__)))


@pytest.fixture(scope="module")
def mypy(tmp_path_factory):
    pytest.importorskip("mypy", reason="mypy is not installed (Debian's python3-mypy)")
    cache = tmp_path_factory.mktemp("mypy-cache")

    def run(*args):
        environment = {key: value for key, value in os.environ.items()
                       if key not in ("MYPYPATH", "PYTHONPATH")}
        return subprocess.run([sys.executable, "-m", "mypy", "--cache-dir", str(cache),
                               "--show-error-codes", *args], cwd=PACKAGE_PARENT,
                              env=environment, capture_output=True, text=True, timeout=600)
    return run


def errors_by_line(output, path):
    name = re.escape(os.path.basename(path))
    return {int(line) for line in re.findall(rf"^(?:.*[/\\])?{name}:(\d+): error:", output,
                                             re.M)}


def test_the_package_checks_clean_under_strict_mypy(mypy):
    result = mypy("--strict", "-p", "zantrix")
    assert result.returncode == 0, result.stdout + result.stderr
    assert "Success" in result.stdout


def test_typed_calls_are_accepted_and_misuses_refused(mypy):
    uses = os.path.join(TYPED, "uses_tables.py")
    misuses = os.path.join(TYPED, "misuses_tables.py")
    result = mypy(uses, misuses)
    output = result.stdout + result.stderr
    assert "Cannot find implementation or library stub" not in output, output
    assert errors_by_line(output, uses) == set(), output
    with open(misuses, encoding="utf-8") as text:
        marked = {number for number, line in enumerate(text, 1) if "# refused" in line}
    assert len(marked) >= 10
    assert errors_by_line(output, misuses) == marked, output
