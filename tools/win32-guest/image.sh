#!/usr/bin/env bash
# Builds, once, the emulated i386 PC the Win32 tests run in: a Debian i386
# root file system with Wine (32-bit), a kernel and a small initramfs, and a
# Wine prefix made on the guest's first boot. The result is kept in a cache
# folder outside any build tree, named after the content of this recipe
# (this script, guest-init and qemu-boot, less their whole-line comments): a
# change to any of them builds a new image, an unchanged recipe reuses the
# one there. Prints the image's folder.
#
#   tools/win32-guest/image.sh      build if missing, print the folder
#   ZANTRIX_GUEST_CACHE=DIR ...     keep images under DIR
#
# Needs root (mmdebstrap runs the i386 maintainer scripts under
# qemu-i386-static through binfmt_misc) and the packages scripts/deps.sh
# lists as ZANTRIX_GUEST_PACKAGES.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

key=$(cat "$here/image.sh" "$here/guest-init" "$here/qemu-boot" | grep -v '^[[:space:]]*#' | sha256sum | cut -c1-16)
cache=${ZANTRIX_GUEST_CACHE:-${XDG_CACHE_HOME:-/var/cache}/zantrix}
image=$cache/win32-guest-$key
if [ -e "$image/ready" ]; then
    echo "$image"
    exit 0
fi

log() { echo "guest image: $*" >&2; }
mkdir -p "$cache"
# One build at a time; a second caller waits and then finds the image.
exec 8>"$cache/build.lock"
flock 8
if [ -e "$image/ready" ]; then
    echo "$image"
    exit 0
fi
started=$(date +%s)
log "building $image (about 10 minutes, once)"
work=$(mktemp -d "$cache/build.XXXXXX")
binfmt=/proc/sys/fs/binfmt_misc
handler=zantrix-i386
cleanup() {
    [ -e "$binfmt/$handler" ] && echo -1 >"$binfmt/$handler"
    rm -rf "$work"
}
trap cleanup EXIT

# The i386 maintainer scripts run on this amd64 machine through
# qemu-i386-static; Debian registers no handler for i386 ELF on amd64, so
# one is registered for the build and removed afterwards.
[ -e "$binfmt/register" ] || mount -t binfmt_misc binfmt_misc "$binfmt"
if ! arch-test i386 >/dev/null 2>&1; then
    [ -e "$binfmt/$handler" ] && echo -1 >"$binfmt/$handler"
    printf '%s' ":$handler:M::"'\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'":"'\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'":/usr/bin/qemu-i386-static:F" \
        >"$binfmt/register"
fi

# mkinitramfs with every module is very slow under emulation: the guest
# needs only the virtio disk and ext4 at boot (9p is loaded later, from the
# root disk). This is in place before the kernel package runs the hook.
# shellcheck disable=SC2016 # $1 is the new root, for the hook's own shell
initramfs_setup='mkdir -p "$1/etc/initramfs-tools/conf.d" "$1/etc/initramfs-tools/hooks"
printf "MODULES=list\nCOMPRESS=gzip\n" >"$1/etc/initramfs-tools/conf.d/zantrix"
cat >"$1/etc/initramfs-tools/hooks/zantrix" <<"HOOK"
#!/bin/sh
[ "$1" = prereqs ] && exit 0
. /usr/share/initramfs-tools/hook-functions
for m in virtio_pci virtio_blk ext4; do force_load $m; done
HOOK
chmod +x "$1/etc/initramfs-tools/hooks/zantrix"'

tree=$work/tree
log "root file system (mmdebstrap, i386)"
# shellcheck disable=SC2016 # $1 is the new root, for the hooks' own shell
mmdebstrap --quiet --architectures=i386 --variant=apt \
    --include=linux-image-686,initramfs-tools,kmod,wine32,wine,mount,bsdutils,perl-base,procps \
    --essential-hook="$initramfs_setup" \
    --customize-hook="install -m 0755 '$here/guest-init' \"\$1/sbin/zantrix-init\"" \
    --customize-hook='rm -rf "$1"/var/cache/apt/archives/*.deb "$1"/var/lib/apt/lists/*' \
    bookworm "$tree"

cp "$tree"/boot/vmlinuz-* "$work/vmlinuz"
cp "$tree"/boot/initrd.img-* "$work/initrd.img"

# The tree plus room for the Wine prefix (about 600 MiB) and the tests.
used=$(du -sm "$tree" | cut -f1)
log "disk image (${used} MiB of files)"
mke2fs -q -t ext4 -L zantrix -d "$tree" "$work/rootfs.img" "$((used + 1536))M" >&2
rm -rf "$tree"

# First boot: create the Wine prefix inside the image, so that every run
# starts from it. The emulated PC's kernel now and then dies of a fault in
# the emulation itself (a double fault in the middle of a read, on one boot
# in many), so a first boot that fails is tried again, from a copy of the
# disk as mke2fs left it.
mkdir -p "$work/control"
cat >"$work/control/boot.sh" <<'BOOT'
set -e
export HOME=/root WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wineboot --init
wineserver -w
test -e /root/.wine/system.reg
BOOT
cp --sparse=always "$work/rootfs.img" "$work/rootfs.clean"
for attempt in 1 2 3; do
    log "first boot: creating the Wine prefix (attempt $attempt)"
    rm -f "$work/control/boot.status" "$work/control/boot.log" "$work/control/serial.log"
    # The image itself is written: no snapshot.
    timeout 900 "$here/qemu-boot" "$work" "$work/control" 2 1024 "" </dev/null >/dev/null || true
    [ "$(cat "$work/control/boot.status" 2>/dev/null)" = 0 ] && break
    log "creating the Wine prefix failed:"
    cat "$work/control/boot.log" "$work/control/serial.log" >&2 || true
    [ $attempt = 3 ] && exit 1
    cp --sparse=always "$work/rootfs.clean" "$work/rootfs.img"
done
rm -f "$work/rootfs.clean"

rm -rf "$image"
mkdir -p "$image"
mv "$work/vmlinuz" "$work/initrd.img" "$work/rootfs.img" "$image/"
touch "$image/ready"
log "ready after $(($(date +%s) - started)) s"
echo "$image"
