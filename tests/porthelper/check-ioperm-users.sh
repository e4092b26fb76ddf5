#!/bin/sh
# check-ioperm-users.sh <helper> <program>...: the helper holds ioperm (it is static, so the
# symbol is its own) and no other program imports ioperm or iopl.
set -e
helper=$1
shift
nm "$helper" | grep -qw ioperm || { echo "FAIL: $helper lacks ioperm"; exit 1; }
echo "$helper: $(nm "$helper" | grep -w -e ioperm -e iopl | tr '\n' ' ')"
for program in "$@"; do
  if nm -D "$program" | grep -w -e ioperm -e iopl; then echo "FAIL: $program imports port permission"; exit 1; fi
  echo "$program: no ioperm or iopl"
done
