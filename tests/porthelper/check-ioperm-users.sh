#!/usr/bin/env bash
# check-ioperm-users.sh <helper> <program>...: the helper holds ioperm (it is static, so the
# symbol is its own) and port instructions; no other program imports ioperm or iopl or
# contains a port instruction of any form (in, out, ins, outs; byte, word or long; through
# %dx or an immediate port; with or without a rep prefix).
set -euo pipefail
io_instructions() {
  objdump -d --no-show-raw-insn "$1" |
    awk '/^ *[0-9a-f]+:\t(rep[a-z]* +)?(in|out|ins|outs)[bwl]?( |$)/ { n++ } END { print n + 0 }'
}
helper=$1
shift
symbols=$(nm "$helper")
grep -qw ioperm <<< "$symbols" || { echo "FAIL: $helper lacks ioperm"; exit 1; }
count=$(io_instructions "$helper")
# The helper's own instructions prove the count sees them: a count that finds none there
# would find none anywhere.
[ "$count" -gt 0 ] || { echo "FAIL: no port instruction found in $helper itself"; exit 1; }
echo "$helper: $(grep -w -e ioperm -e iopl <<< "$symbols" | tr '\n' ' '); $count port instructions"
for program in "$@"; do
  imports=$(nm -D "$program")
  if grep -w -e ioperm -e iopl <<< "$imports"; then echo "FAIL: $program imports port permission"; exit 1; fi
  count=$(io_instructions "$program")
  [ "$count" = 0 ] || { echo "FAIL: $program contains $count port instructions"; exit 1; }
  echo "$program: no ioperm or iopl, no port instructions"
done
