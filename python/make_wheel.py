"""Builds the wheel zantrix-<version>-py3-none-<platform>.whl, with the
library inside the package, so that `pip install` of that one file gives a
package that finds its library by itself.

    python3 python/make_wheel.py --library build/native/libzantrix.so.1 \
        --out build/native/python [--platform linux_x86_64]

The wheel is written directly (it is a zip with a fixed layout), so that
building it needs nothing beyond Python: no setuptools, no index. Its
entries are in a fixed order with a fixed date, so the same inputs give the
same bytes.
"""

import argparse
import base64
import hashlib
import os
import re
import sys
import sysconfig
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
EPOCH = (1980, 1, 1, 0, 0, 0)


def package_files():
    """The package's own files: its modules and the typing marker."""
    folder = os.path.join(HERE, "zantrix")
    return sorted(name for name in os.listdir(folder)
                  if name.endswith(".py") or name == "py.typed")


def library_name(library, platform):
    """The name the package looks for beside itself."""
    if platform.startswith("win"):
        return "zantrix.dll"
    if platform.startswith("macosx"):
        return "libzantrix.1.dylib"
    return "libzantrix.so.1"


def project():
    """Version and metadata fields, from pyproject.toml and the package."""
    with open(os.path.join(HERE, "zantrix", "__init__.py"), encoding="utf-8") as source:
        version = re.search(r'^__version__ = "([^"]+)"', source.read(), re.M).group(1)
    try:
        import tomllib
    except ImportError:  # Python before 3.11
        tomllib = None
    if tomllib is None:
        raise SystemExit("make_wheel.py needs Python 3.11 or later (tomllib)")
    with open(os.path.join(HERE, "pyproject.toml"), "rb") as toml:
        meta = tomllib.load(toml)["project"]
    return version, meta


def metadata(version, meta):
    lines = ["Metadata-Version: 2.1", f"Name: {meta['name']}", f"Version: {version}",
             f"Summary: {meta['description']}"]
    license = meta.get("license", {})
    if "text" in license:
        lines.append(f"License: {license['text']}")
    for label, url in meta.get("urls", {}).items():
        lines.append(f"Project-URL: {label}, {url}")
    lines += [f"Classifier: {c}" for c in meta.get("classifiers", [])]
    lines.append(f"Requires-Python: {meta['requires-python']}")
    for extra, requirements in meta.get("optional-dependencies", {}).items():
        lines.append(f"Provides-Extra: {extra}")
        lines += [f'Requires-Dist: {r}; extra == "{extra}"' for r in requirements]
    lines.append("Description-Content-Type: text/markdown")
    with open(os.path.join(HERE, meta["readme"]), encoding="utf-8") as readme:
        return "\n".join(lines) + "\n\n" + readme.read()


def record_line(path, data):
    digest = base64.urlsafe_b64encode(hashlib.sha256(data).digest()).rstrip(b"=").decode()
    return f"{path},sha256={digest},{len(data)}"


def build(library, out, platform):
    version, meta = project()
    tag = f"py3-none-{platform}"
    wheel = os.path.join(out, f"zantrix-{version}-{tag}.whl")
    dist_info = f"zantrix-{version}.dist-info"
    entries = []
    for name in package_files():
        with open(os.path.join(HERE, "zantrix", name), "rb") as f:
            entries.append((f"zantrix/{name}", f.read(), 0o644))
    with open(library, "rb") as f:
        entries.append((f"zantrix/{library_name(library, platform)}", f.read(), 0o755))
    license_path = os.path.join(HERE, os.pardir, "LICENSE")
    if os.path.exists(license_path):
        with open(license_path, "rb") as f:
            entries.append((f"{dist_info}/LICENSE", f.read(), 0o644))
    entries.append((f"{dist_info}/METADATA", metadata(version, meta).encode("utf-8"), 0o644))
    entries.append((f"{dist_info}/WHEEL",
                    ("Wheel-Version: 1.0\nGenerator: zantrix make_wheel.py\n"
                     f"Root-Is-Purelib: false\nTag: {tag}\n").encode(), 0o644))
    record = [record_line(path, data) for path, data, _ in entries]
    record.append(f"{dist_info}/RECORD,,")
    entries.append((f"{dist_info}/RECORD", ("\n".join(record) + "\n").encode(), 0o644))
    os.makedirs(out, exist_ok=True)
    # One wheel in the folder: `pip install DIR/zantrix-*.whl` must not
    # find an older version's beside it.
    for old in os.listdir(out):
        if old.startswith("zantrix-") and old.endswith(".whl"):
            os.remove(os.path.join(out, old))
    partial = wheel + ".part"
    with zipfile.ZipFile(partial, "w", zipfile.ZIP_DEFLATED) as archive:
        for path, data, mode in entries:
            info = zipfile.ZipInfo(path, EPOCH)
            info.external_attr = (0o100000 | mode) << 16
            info.compress_type = zipfile.ZIP_DEFLATED
            archive.writestr(info, data)
    os.replace(partial, wheel)
    return wheel


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--library", required=True, help="the built library to carry")
    parser.add_argument("--out", required=True, help="folder for the wheel")
    parser.add_argument("--platform", default=sysconfig.get_platform().replace("-", "_")
                        .replace(".", "_"), help="the wheel's platform tag")
    args = parser.parse_args()
    print(build(args.library, args.out, args.platform))


if __name__ == "__main__":
    sys.exit(main())
