#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need, and only those that
# are missing, so a second run costs nothing. Needs root (or sudo) when something is missing.
set -euo pipefail

packages=(
  cmake ninja-build g++ make pkg-config
  qt6-base-dev libgl-dev libxcb1-dev
  libjpeg62-turbo-dev libcap-dev
  libgtest-dev libbenchmark-dev
  fonts-liberation fonts-dejavu-core
  xvfb xauth openbox metacity tint2 weston qt6-wayland xdotool xclip x11-utils imagemagick python3
  dpkg-dev file desktop-file-utils groff-base lintian
  qemu-system-x86 cpio
)
# The i386 port helper's system-call filter is checked as an i386 program.
[ "$(dpkg --print-architecture)" = amd64 ] && packages+=(g++-multilib)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
# The VM check's guest kernel: Debian's own, unpacked from its package, never installed.
vm_kernel=/var/cache/rt16-4k-settings/vm/vmlinuz
[ ${#missing[@]} -eq 0 ] && [ -r "$vm_kernel" ] && exit 0

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing missing packages: ${missing[*]}"
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

if [ ! -r "$vm_kernel" ]; then
  image=$(apt-cache depends linux-image-amd64 | awk '$1 == "Depends:" && $2 ~ /^linux-image-[0-9]/ { print $2; exit }')
  [ -n "$image" ] || { echo "install-deps: cannot tell which kernel package linux-image-amd64 stands for" >&2; exit 1; }
  echo "Unpacking the VM check's guest kernel from $image"
  tmp=$(mktemp -d)
  trap 'rm -rf "$tmp"' EXIT
  (cd "$tmp" && apt-get download -qq "$image" 2> /dev/null) ||
    { echo "install-deps: cannot download $image for the VM check" >&2; exit 1; }
  dpkg-deb -x "$tmp"/"$image"_*.deb "$tmp/x"
  "${sudo_cmd[@]}" install -D -m 0644 "$tmp"/x/boot/vmlinuz-* "$vm_kernel"
fi
