#!/bin/sh
# check-ioperm-users.sh <helper> <program>...: the helper holds ioperm (it is static, so the
# symbol is its own) and the byte-wide port instructions; no other program imports ioperm or
# iopl or contains an in or out instruction.
set -e
io_instructions() { objdump -d --no-show-raw-insn "$1" | grep -cE '\s(in|out)\s+(\(%dx\),%al|%al,\(%dx\))' || true; }
helper=$1
shift
nm "$helper" | grep -qw ioperm || { echo "FAIL: $helper lacks ioperm"; exit 1; }
echo "$helper: $(nm "$helper" | grep -w -e ioperm -e iopl | tr '\n' ' '); $(io_instructions "$helper") port instructions"
for program in "$@"; do
  if nm -D "$program" | grep -w -e ioperm -e iopl; then echo "FAIL: $program imports port permission"; exit 1; fi
  count=$(io_instructions "$program")
  [ "$count" = 0 ] || { echo "FAIL: $program contains $count port instructions"; exit 1; }
  echo "$program: no ioperm or iopl, no port instructions"
done
