"""Checks built wheels as pip would read them, and what they carry:

    wheel_check.py WHEEL...

- the file name's tag is the WHEEL file's Tag, and the name and version are
  the METADATA's;
- RECORD lists every other entry once, with its sha256 and size;
- the package's files are exactly those of python/zantrix in this tree;
- the library is the one the package looks for on the tag's platform
  (zantrix.dll on Windows, libzantrix.so.1 on Linux), built for the tag's
  machine, and exports NewTable, yTable and yTableArray.
"""

import base64
import hashlib
import os
import re
import struct
import sys
import zipfile

SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "python", "zantrix")
EXPORTS = (b"NewTable", b"yTable", b"yTableArray")
# Tag platform: (library name, PE machine or ELF e_machine, format).
PLATFORMS = {
    "win32": ("zantrix.dll", 0x14C, "pe"),
    "win_amd64": ("zantrix.dll", 0x8664, "pe"),
    "linux_x86_64": ("libzantrix.so.1", 62, "elf"),
    "linux_i686": ("libzantrix.so.1", 3, "elf"),
}


def fail(wheel, message):
    raise SystemExit(f"FAIL: {os.path.basename(wheel)}: {message}")


def machine_of(data, form):
    if form == "pe":
        if data[:2] != b"MZ":
            return None
        offset = struct.unpack_from("<I", data, 0x3C)[0]
        if data[offset:offset + 4] != b"PE\0\0":
            return None
        return struct.unpack_from("<H", data, offset + 4)[0]
    if data[:4] != b"\x7fELF":
        return None
    return struct.unpack_from("<H", data, 18)[0]


def check(wheel):
    match = re.fullmatch(r"zantrix-([0-9.]+)-(py3-none-(\w+))\.whl", os.path.basename(wheel))
    if not match:
        fail(wheel, "the name is not zantrix-VERSION-py3-none-PLATFORM.whl")
    version, tag, platform = match.groups()
    if platform not in PLATFORMS:
        fail(wheel, f"unknown platform tag {platform}")
    library, machine, form = PLATFORMS[platform]
    info = f"zantrix-{version}.dist-info"
    with zipfile.ZipFile(wheel) as archive:
        names = archive.namelist()
        files = {name: archive.read(name) for name in names}
    if len(set(names)) != len(names):
        fail(wheel, "an entry appears twice")
    if f"Tag: {tag}" not in files[f"{info}/WHEEL"].decode().splitlines():
        fail(wheel, f"WHEEL does not say Tag: {tag}")
    meta = files[f"{info}/METADATA"].decode()
    if "Name: zantrix" not in meta.splitlines() or f"Version: {version}" not in meta.splitlines():
        fail(wheel, "METADATA does not name zantrix " + version)
    recorded = {}
    for line in files[f"{info}/RECORD"].decode().splitlines():
        path, digest, size = line.rsplit(",", 2)
        recorded[path] = (digest, size)
    if set(recorded) != set(names):
        fail(wheel, f"RECORD lists {sorted(set(recorded) ^ set(names))} wrongly")
    for path, data in files.items():
        if path == f"{info}/RECORD":
            continue
        digest = "sha256=" + base64.urlsafe_b64encode(hashlib.sha256(data).digest()).rstrip(
            b"=").decode()
        if recorded[path] != (digest, str(len(data))):
            fail(wheel, f"RECORD's hash or size of {path} is wrong")
    ours = sorted(name for name in os.listdir(SOURCE)
                  if name.endswith(".py") or name == "py.typed")
    for name in ours:
        with open(os.path.join(SOURCE, name), "rb") as source:
            if files.get(f"zantrix/{name}") != source.read():
                fail(wheel, f"zantrix/{name} is not this tree's")
    others = {path for path in files if path.startswith("zantrix/")} - {
        f"zantrix/{name}" for name in ours} - {f"zantrix/{library}"}
    if others:
        fail(wheel, f"files that are not the package's: {', '.join(sorted(others))}")
    binary = files.get(f"zantrix/{library}")
    if binary is None:
        fail(wheel, f"zantrix/{library}, the library the package looks for, is missing")
    if machine_of(binary, form) != machine:
        fail(wheel, f"zantrix/{library} is not a {platform} library")
    for name in EXPORTS:
        if not re.search(rb"(?<![A-Za-z_])" + name + rb"\0", binary):
            fail(wheel, f"zantrix/{library} does not name {name.decode()}")
    print(f"{os.path.basename(wheel)}: {platform} library, RECORD and package files as built")


if __name__ == "__main__":
    if len(sys.argv) < 2:
        raise SystemExit(__doc__)
    for path in sys.argv[1:]:
        check(path)
