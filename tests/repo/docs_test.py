"""The README, CONTRIBUTING.md and the pages of docs/ as a reader uses them.

    docs_test.py links SOURCE_DIR
    docs_test.py commands SOURCE_DIR BUILD_DIR

links: every relative link of every Markdown file of the source tree names
a file or folder that exists, and every #anchor a heading of the page it
points to (as GitHub makes anchors of headings).

commands: every ```sh block of README.md and of docs/*.md runs, as written,
with bash -euo pipefail, in a scratch copy of the source folder (its
entries linked, build/native being BUILD_DIR, HOME a scratch folder of its
own), the blocks of one page in order in one scratch copy. A ```text block
that follows a ```sh block (blank lines apart at most) is what the block's
commands must print on standard output, byte for byte. Commands that
build, install packages or take minutes are shown indented instead, and
are not run here.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile

FENCE = re.compile(r"^(`{3,}|~{3,})\s*([^`\s]*)")
LINK = re.compile(r"!?\[(?:[^\[\]]|\[[^\]]*\])*\]\(([^()\s]+)(?:\s+\"[^\"]*\")?\)")
CODE_SPAN = re.compile(r"(`+)(?:(?!\1).)+?\1")
SKIPPED_FOLDERS = {"build", "out", "node_modules"}


def markdown_files(source):
    for folder, folders, files in os.walk(source):
        folders[:] = sorted(f for f in folders
                            if not f.startswith(".") and f not in SKIPPED_FOLDERS)
        for name in sorted(files):
            if name.endswith(".md"):
                yield os.path.join(folder, name)


def blocks_and_prose(text):
    """Splits a page into ("code", info, first_line, lines) and
    ("prose", line_number, line) items; fenced and indented code is code."""
    items, fence, info, start, body = [], None, "", 0, []
    previous_blank = True
    for number, line in enumerate(text.splitlines(), 1):
        if fence:
            if line.strip().startswith(fence) and line.strip().strip(fence[0]) == "":
                items.append(("code", info, start, body))
                fence, body = None, []
            else:
                body.append(line)
            continue
        opened = FENCE.match(line.strip()) if not line.startswith("    ") else None
        if opened:
            fence, info, start, body = opened.group(1), opened.group(2), number, []
            continue
        if line.startswith("    ") and previous_blank and not line.lstrip().startswith(("-", "*")):
            items.append(("code", "indented", number, [line]))
            continue
        if items and items[-1][0] == "code" and items[-1][1] == "indented" and (
                line.startswith("    ") or not line.strip()):
            items[-1][3].append(line)
            continue
        items.append(("prose", number, line))
        previous_blank = not line.strip()
    return items


def anchor(heading, seen):
    """GitHub's anchor for a heading: lower case, links and code marks
    dropped, characters other than letters, digits, blanks, - and _
    removed, blanks made -; a repeated anchor gets -1, -2, ..."""
    text = re.sub(r"!?\[([^\]]*)\]\([^)]*\)", r"\1", heading)
    text = text.replace("`", "").strip().lower()
    text = re.sub(r"[^\w\- ]", "", text).replace(" ", "-")
    count = seen.get(text, 0)
    seen[text] = count + 1
    return text if count == 0 else f"{text}-{count}"


def anchors_of(path, cache={}):
    if path not in cache:
        with open(path, encoding="utf-8") as page:
            items = blocks_and_prose(page.read())
        seen, found = {}, set()
        for item in items:
            if item[0] == "prose":
                heading = re.match(r"^#{1,6}\s+(.*?)\s*#*\s*$", item[2])
                if heading:
                    found.add(anchor(heading.group(1), seen))
        cache[path] = found
    return cache[path]


def check_links(source):
    faults, count = [], 0
    for path in markdown_files(source):
        with open(path, encoding="utf-8") as page:
            items = blocks_and_prose(page.read())
        where = os.path.relpath(path, source)
        for item in items:
            if item[0] != "prose":
                continue
            _, number, line = item
            for target in LINK.findall(CODE_SPAN.sub("", line)):
                if re.match(r"^[a-z][a-z0-9+.-]*:", target):
                    continue
                count += 1
                file_part, _, fragment = target.partition("#")
                resolved = os.path.normpath(os.path.join(os.path.dirname(path), file_part)) \
                    if file_part else path
                if not os.path.exists(resolved):
                    faults.append(f"{where}:{number}: {target}: no such file")
                elif fragment and resolved.endswith(".md") and \
                        fragment not in anchors_of(resolved):
                    faults.append(f"{where}:{number}: {target}: no heading makes #{fragment}")
    print(f"{count} relative links checked")
    return faults


def sh_blocks(path):
    """The ```sh blocks of a page with the ```text block after each, if any."""
    with open(path, encoding="utf-8") as page:
        items = blocks_and_prose(page.read())
    result = []
    for k, item in enumerate(items):
        if item[0] != "code" or item[1] != "sh":
            continue
        expected = None
        for after in items[k + 1:]:
            if after[0] == "prose" and not after[2].strip():
                continue
            if after[0] == "code" and after[1] == "text":
                expected = "\n".join(after[3]) + "\n"
            break
        result.append((item[2], "\n".join(item[3]) + "\n", expected))
    return result


def scratch_copy(source, build, folder):
    """The source folder's entries linked into folder, build/native the
    build under test."""
    for name in os.listdir(source):
        if name in (".git", "build"):
            continue
        os.symlink(os.path.join(source, name), os.path.join(folder, name))
    os.makedirs(os.path.join(folder, "build"))
    os.symlink(build, os.path.join(folder, "build", "native"))
    os.makedirs(os.path.join(folder, "home"))


def check_commands(source, build):
    pages = [os.path.join(source, "README.md")] + sorted(
        os.path.join(source, "docs", name) for name in os.listdir(os.path.join(source, "docs"))
        if name.endswith(".md"))
    faults, count = [], 0
    for path in pages:
        blocks = sh_blocks(path)
        if not blocks:
            continue
        where = os.path.relpath(path, source)
        folder = tempfile.mkdtemp(prefix="zantrix-docs-")
        try:
            scratch_copy(source, build, folder)
            env = dict(os.environ, HOME=os.path.join(folder, "home"), PYTHONDONTWRITEBYTECODE="1")
            for line, script, expected in blocks:
                count += 1
                print(f"== {where}:{line}\n{script}", end="", flush=True)
                run = subprocess.run(["bash", "-euo", "pipefail", "-c", script], cwd=folder,
                                     env=env, capture_output=True, timeout=600)
                out = run.stdout.decode("utf-8", "replace")
                if run.returncode != 0:
                    faults.append(f"{where}:{line}: exit code {run.returncode}\n{out}"
                                  + run.stderr.decode("utf-8", "replace"))
                elif expected is not None and out != expected:
                    faults.append(f"{where}:{line}: printed\n{out}instead of\n{expected}")
        finally:
            shutil.rmtree(folder, ignore_errors=True)
    print(f"{count} blocks run")
    return faults


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "links":
        faults = check_links(os.path.abspath(sys.argv[2]))
    elif len(sys.argv) == 4 and sys.argv[1] == "commands":
        faults = check_commands(os.path.abspath(sys.argv[2]), os.path.abspath(sys.argv[3]))
    else:
        sys.exit(__doc__)
    for fault in faults:
        print("FAIL: " + fault, file=sys.stderr)
    sys.exit(1 if faults else 0)


if __name__ == "__main__":
    main()
