#!/usr/bin/env bash
# Builds the .deb from a finished build tree, checks what it declares and holds and that
# lintian finds no error and no warning in it (an override in the package says why it may
# hold a statically linked helper), unpacks it
# into a temporary root and starts each of its menu entries there as a desktop would: the
# simulated card's entry passes the e2e File > Exit check (the main window appears and the
# program ends with status 0); the real card's entry, with no port helper installed on this
# machine, shows the driver-missing "Warning" and says why in one line.
#   tests/package/check-deb.sh <build dir> <source dir>
set -euo pipefail
build=$1 src=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

(cd "$build" && cpack -G DEB -B "$work/pkg" > "$work/cpack.log") || { cat "$work/cpack.log"; exit 1; }
deb=$(ls "$work"/pkg/*.deb)
echo "built $(basename "$deb")"

fail() { echo "FAIL: $*" >&2; exit 1; }
depends=$(dpkg-deb -f "$deb" Depends)
for p in libqt6widgets6 libqt6gui6 libqt6core6 libjpeg62-turbo libxcb1 qt6-qpa-plugins adduser; do
  [[ $depends == *"$p"* ]] || fail "Depends lacks $p: $depends"
done
# The extended description arrives as written, one space before each line, "." for a blank.
[ "$(dpkg-deb -f "$deb" Description | tail -n +2)" = "$(sed 's/^/ /; s/^ $/ ./' "$src/packaging/description.txt")" ] ||
  fail "the package's description is not packaging/description.txt: $(dpkg-deb -f "$deb" Description)"
contents=$(dpkg-deb -c "$deb")
helper=./usr/libexec/rt16-4k-settings/rt16-4k-porthelper
entries=(rt16-4k-settings rt16-4k-settings-simulated)
doc=./usr/share/doc/rt16-4k-settings
for f in ./usr/bin/rt16-4k-settings $helper ./usr/share/applications/{rt16-4k-settings,rt16-4k-settings-simulated}.desktop \
         ./usr/share/icons/hicolor/scalable/apps/rt16-4k-settings.svg ./usr/bin/rt16-4k \
         ./usr/share/man/man1/{rt16-4k,rt16-4k-settings}.1.gz $doc/copyright $doc/changelog.gz \
         ./usr/share/lintian/overrides/rt16-4k-settings; do
  grep -q " $f\$" <<< "$contents" || fail "the package lacks $f"
done
if grep -E ' \./usr/bin/Settings$| \./usr/share/man/.*\.[0-9]$' <<< "$contents"; then
  fail "the package holds the old command or an uncompressed manual page"
fi
# The helper is shipped as a plain program, root's and 0755; postinst makes it root:rt16,
# 0750 through dpkg-statoverride before anyone can grant it a capability, and dpkg applies
# that override at every later unpack.
grep -q "^-rwxr-xr-x root/root .* $helper\$" <<< "$contents" ||
  fail "the helper is not shipped root's with mode 0755: $(grep "$helper" <<< "$contents")"
postinst=$(dpkg-deb -I "$deb" postinst)
grep -q "^helper=${helper#.}\$" <<< "$postinst" && grep -q 'dpkg-statoverride --update --add root rt16 0750 "$helper"' <<< "$postinst" ||
  fail "postinst does not give the helper the group rt16"
if grep -E "^-..[sS]|^-.....[sS]" <<< "$contents"; then fail "the package holds a set-id file"; fi
# Every dependency is satisfiable here: dpkg's dry run checks them without installing (root
# only); anyone else gets apt's simulation of the install, which needs no privilege.
if [ "$(id -u)" = 0 ]; then
  dpkg --dry-run -i "$deb" > /dev/null || fail "dpkg refuses the package"
  echo "dpkg would install it: every dependency is here"
else
  apt-get install -s -qq "$deb" > "$work/apt-sim.log" 2>&1 || { cat "$work/apt-sim.log"; fail "apt cannot install the package"; }
  echo "apt's simulation would install it and what it depends on (not root: dpkg's dry run needs root)"
fi

# lintian: no error and no warning (information and pedantic remarks are shown, not failed).
command -v lintian > /dev/null || fail "lintian is not installed (scripts/install-deps.sh installs it)"
status=0
lintian --display-info --fail-on error,warning "$deb" > "$work/lintian.log" 2>&1 || status=$?
grep -v '^running with root privileges' "$work/lintian.log" || true
if grep -q '^[EW]: ' "$work/lintian.log"; then fail "lintian finds errors or warnings (above; lintian --info explains each)"; fi
[ "$status" = 0 ] || fail "lintian did not finish (status $status)"
echo "lintian finds no error and no warning"

dpkg-deb -x "$deb" "$work/root"
# Each menu entry's command, run as a desktop runs it, with the unpacked root's programs first.
start_entry() {
  local exec_line
  exec_line=$(sed -n 's/^Exec=//p' "$work/root/usr/share/applications/$1.desktop")
  printf '#!/bin/sh\nPATH="%s/root/usr/bin:$PATH" exec %s\n' "$work" "$exec_line" > "$work/$1"
  chmod +x "$work/$1"
}
for entry in "${entries[@]}"; do
  desktop-file-validate "$work/root/usr/share/applications/$entry.desktop" || fail "desktop entry $entry invalid"
  start_entry "$entry"
done
python3 "$src/tests/e2e/e2e.py" --binary "$work/rt16-4k-settings-simulated" --picture "$src/assets/card.jpg" \
  --shots "$build/e2e-shots/package" file_exit || fail "the simulated card's entry did not start and exit cleanly"
echo "the simulated card's entry started and ended with status 0"
python3 "$src/tests/e2e/e2e.py" --binary "$work/rt16-4k-settings" --picture "$src/assets/card.jpg" \
  --shots "$build/e2e-shots/package" warning_first || fail "the real card's entry did not warn of the missing driver"
# Its one line on standard error (the warning box waits; the program is ended after a look).
QT_QPA_PLATFORM=offscreen timeout 5 "$work/rt16-4k-settings" 2> "$work/stderr" || true
said=$(grep '^KELTO32:' "$work/stderr" || true)  # the toolkit may add its own remarks
[[ $said =~ ^"KELTO32: no access to the card's ports: "[^$'\n']*"; using none"$ ]] ||
  fail "the real card's entry said: $said"
echo "the real card's entry warned and said why: $said"
# The installed commands answer without a display, and their manual pages read.
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$work/root/usr/bin/rt16-4k" setup 2a0 --irq 5 --format json \
  | grep -q '"j1": "IRQ5"' || fail "the installed rt16-4k did not answer"
version=$(dpkg-deb -f "$deb" Version)
said=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$work/root/usr/bin/rt16-4k-settings" --version) &&
  [ "$said" = "rt16-4k-settings $version" ] || fail "the installed rt16-4k-settings --version said: $said"
for page in rt16-4k rt16-4k-settings; do
  warnings=$(zcat "$work/root/usr/share/man/man1/$page.1.gz" | groff -man -Tutf8 -ww -z 2>&1) && [ -z "$warnings" ] \
    || fail "the manual page $page.1 does not read: $warnings"
done
echo "the installed rt16-4k and rt16-4k-settings answered and their manual pages read"
