# shellcheck shell=dash
# Runs inside the test guest as /control/boot.sh (under sh, Debian's dash):
# mounts the host's folders at the paths they have on the host, starts Wine
# once and then runs every request the host puts into /control/queue until
# the host asks it to stop. A request is a folder holding `cmd` (a bash
# script: folder, environment, program) and `stdin`; its exit code goes
# into `status`, its output into `out` and `err`, beside them.
set -u
export HOME=/root WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export LANG=C.UTF-8

# cache=loose: Wine maps programs and DLLs into memory, and pages mapped from
# an uncached 9p file read as zeros past the first few hundred kilobytes.
# The build is finished before the guest boots, so the guest's cached view
# of it stays true for the run.
while read -r tag path; do
    mkdir -p "$path"
    mount -t 9p -o trans=virtio,version=9p2000.L,msize=262144,cache=loose "$tag" "$path" || exit 1
done </control/mounts

# One Wine server for the whole run: programs then start in a second or two.
wineserver -p
wine cmd /c exit >/dev/null 2>&1 || exit 1
echo "guest up after $(cut -d' ' -f1 /proc/uptime) s" >/control/ready

mkdir -p /control/run
serve_one() {
    local dir=$1
    bash "$dir/cmd" <"$dir/stdin" >"$dir/out" 2>"$dir/err"
    echo $? >"$dir/status.tmp"
    # The shared folders hold writes back (cache=loose): what the program
    # wrote there reaches the host before its exit code does.
    sync
    mv "$dir/status.tmp" "$dir/status"
}
while [ ! -e /control/stop ]; do
    for request in /control/queue/*; do
        [ -e "$request" ] || break
        id=${request##*/}
        mv "$request" "/control/run/$id" 2>/dev/null || continue
        serve_one "/control/run/$id" &
    done
    sleep 0.05
done
wait
wineserver -k
exit 0
