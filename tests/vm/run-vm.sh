#!/usr/bin/env bash
# Boots Debian's kernel in qemu (software emulation, no network) with a tiny root holding
# the port helper and the check programs, and reads the checks' verdicts from the console.
#   tests/vm/run-vm.sh <vm_init> <vm_client> <vm_preload.so> <helper> <vm_grant> <kernel>
set -euo pipefail
init=$1 client=$2 preload=$3 helper=$4 grant=$5 kernel=$6
fail() { echo "FAIL: $*" >&2; exit 1; }
command -v qemu-system-x86_64 > /dev/null || fail "qemu-system-x86_64 is missing (scripts/install-deps.sh installs qemu-system-x86)"
command -v cpio > /dev/null || fail "cpio is missing (scripts/install-deps.sh installs it)"
[ -r "$kernel" ] || fail "no guest kernel at $kernel (scripts/install-deps.sh extracts it from Debian's linux-image-amd64)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root=$work/root
mkdir -p "$root"/{bin,dev,etc,proc,sys,tmp,helper,lib/x86_64-linux-gnu,lib64}
strip -o "$root/init" "$init"
strip -o "$root/bin/vm_client" "$client"
strip -o "$root/lib/vm_preload.so" "$preload"
cp "$helper" "$root/rt16-4k-porthelper"
strip -o "$root/vm_grant" "$grant"
# The dynamic client's loader and libraries, so that LD_PRELOAD means something in the guest.
for lib in $(ldd "$client" "$preload" | awk '$2 == "=>" && $3 ~ /^\// {print $3} $1 ~ /^\/lib64\// {print $1}' | sort -u); do
  case $lib in
    /lib64/*) cp -L "$lib" "$root/lib64/" ;;
    *) cp -L "$lib" "$root/lib/x86_64-linux-gnu/" ;;
  esac
done
(cd "$root" && find . | cpio -o -H newc --quiet) > "$work/initrd"
echo "initramfs: $(du -k "$work/initrd" | cut -f1) kB"

start=$(date +%s.%N)
timeout 170 qemu-system-x86_64 -machine pc,accel=tcg -m 256 -nographic -no-reboot -net none \
  -kernel "$kernel" -initrd "$work/initrd" -append "console=ttyS0 quiet panic=-1" \
  < /dev/null > "$work/console.log" 2>&1 || echo "qemu ended with status $?"
end=$(date +%s.%N)
tr -d '\r' < "$work/console.log" > "$work/console.txt"
grep -E '^(VM-|CHECK|INFO)' "$work/console.txt" || true

expected=(client_holds_no_port_access helper_reads_port_61 helper_holds_no_capability_and_filters_its_system_calls
  empty_bus_reads_ff_at_the_listed_base no_card_the_readout_shows_AD_Error only_the_listed_free_base_is_served
  listed_vga_base_refused listed_serial_base_refused unlisted_free_base_refused claimed_ide_base_refused
  helper_ends_when_its_client_closes a_conversion_is_one_request
  ordinary_user_sees_the_serial_port_from_sysfs ordinary_user_sees_the_vga_card_from_sysfs
  listening_socket_refused_before_ports_are_taken
  broken_client_disconnected helper_ends_when_its_client_is_killed user_outside_the_group_cannot_start_the_helper
  preload_gains_no_port_access helper_started_with_ld_preload_still_takes_its_ports
  kernel_grants_only_port_61_and_the_served_window helper_serves_nothing_without_a_list
  helper_serves_nothing_with_a_list_others_may_write)
status=0
grep -q '^VM-DONE' "$work/console.txt" || { echo "FAIL: the guest did not finish its checks; its console:"; tail -40 "$work/console.txt"; status=1; }
for name in "${expected[@]}"; do
  grep -q "^CHECK $name ok\$" "$work/console.txt" || { echo "FAIL: check $name did not pass"; status=1; }
done
if grep -q 'FAIL' "$work/console.txt"; then echo "FAIL: a check in the guest failed"; status=1; fi
booted=$(sed -n 's/^VM-UP //p' "$work/console.txt")
done_at=$(sed -n 's/^VM-DONE //p' "$work/console.txt")
echo "guest kernel up after ${booted:-?} s, checks done at ${done_at:-?} s of guest time; whole run $(awk "BEGIN { printf \"%.1f\", $end - $start }") s"
exit $status
