#!/usr/bin/env bash
# Runs shellcheck, every check at every severity, on each shell script of
# the repository: the files named *.sh, and those whose first line starts
# them with sh, bash or dash. Sourced files are followed (-x).
#   tests/repo/shellcheck_test.sh SOURCE_DIR
set -euo pipefail
cd "$1"
command -v shellcheck >/dev/null || {
    echo "FAIL: shellcheck not found: ./scripts/test.sh installs it (apt install shellcheck)" >&2
    exit 1
}

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t files < <(git ls-files --cached --others --exclude-standard)
else
    mapfile -t files < <(find . -path ./build -prune -o -path ./.git -prune -o -type f -print | sed 's|^\./||')
fi
scripts=()
for f in "${files[@]}"; do
    [ -f "$f" ] || continue
    case $f in
    *.sh) scripts+=("$f") ;;
    *) head -n 1 "$f" | grep -qE '^#!.*[/ ](ba|da)?sh( |$)' && scripts+=("$f") ;;
    esac
done
[ ${#scripts[@]} -gt 0 ] || { echo "FAIL: no shell scripts found in $1" >&2; exit 1; }

printf 'checking %s\n' "${scripts[@]}"
shellcheck -x --severity=style "${scripts[@]}"
echo "shellcheck: ${#scripts[@]} scripts, no findings"
