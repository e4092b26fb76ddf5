#!/usr/bin/env bash
# Runs the README's test command in a fresh minimal Debian of the given release, the way a
# newcomer on such a machine would: a `debootstrap --variant=minbase` root, this repository's
# committed HEAD cloned into it, `make` installed (the one program the command itself needs),
# then `make test` with warnings as errors. Whatever else the tests need, the command must
# install by itself. Needs root (debootstrap, chroot, mounts) and Debian's package archive.
#   scripts/test-in-chroot.sh bookworm|trixie
# MIRROR overrides debootstrap's default archive; KEEP_CHROOT=1 leaves the root for a look.
set -euo pipefail
release=${1:?usage: scripts/test-in-chroot.sh RELEASE (bookworm, trixie)}
repo=$(cd "$(dirname "$0")/.." && pwd)
[ "$(id -u)" -eq 0 ] || { echo "test-in-chroot: needs root (debootstrap, chroot, mounts)" >&2; exit 1; }

if ! command -v debootstrap > /dev/null; then
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends debootstrap > /dev/null ||
    { apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends debootstrap > /dev/null; }
fi

root=$(mktemp -d "/var/tmp/rt16-4k-$release.XXXXXX")
chmod 0755 "$root"  # as a real root is: services that drop to their own user (apt's _apt) read it
mounted=()
cleanup() {
  local i
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount -l "${mounted[i]}" 2> /dev/null || true; done
  if [ "${KEEP_CHROOT:-0}" = 1 ]; then echo "test-in-chroot: the root is kept at $root"; else rm -rf --one-file-system "$root"; fi
}
trap cleanup EXIT
mount_in() {  # mount_in TARGET MOUNT-ARGS...
  mkdir -p "$root$1"
  mount "${@:2}" "$root$1"
  mounted+=("$root$1")
}

elapsed() { echo "$(( $(date +%s) - start )) s"; }
start=$(date +%s)
echo "== debootstrap --variant=minbase $release"
debootstrap --variant=minbase "$release" "$root" ${MIRROR:+"$MIRROR"} > "$root.debootstrap.log" 2>&1 ||
  { tail -20 "$root.debootstrap.log"; rm -f "$root.debootstrap.log"; exit 1; }
rm -f "$root.debootstrap.log"
echo "   done after $(elapsed)"

mount_in /proc -t proc proc
mount_in /sys -t sysfs sysfs
mount_in /dev --bind /dev
mount_in /dev/pts --bind /dev/pts
mount_in /dev/shm -t tmpfs tmpfs
cp /etc/resolv.conf "$root/etc/resolv.conf" 2> /dev/null || true

git clone --quiet "$repo" "$root/root/settings"
echo "== cloned $(git -C "$root/root/settings" log -1 --format='%h %s')"

in_root() {
  chroot "$root" /usr/bin/env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive "$@"
}
in_root apt-get update -qq
in_root apt-get install -y -qq --no-install-recommends make > /dev/null
echo "== make test on $(cat "$root/etc/debian_version") ($(elapsed) so far)"
status=0
in_root /bin/sh -c 'cd /root/settings && make test CMAKE_FLAGS=-DSETTINGS_WERROR=ON' || status=$?
echo "== make test on Debian $release ended with status $status after $(elapsed) in all"
exit $status
