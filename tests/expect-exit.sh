#!/usr/bin/env bash
# expect-exit.sh STATUS PATTERN COMMAND...: passes only if COMMAND ends by itself within 60 s
# with exit status STATUS and its output (standard output and error together, trailing
# newlines dropped) matches PATTERN, an extended regular expression in bash's =~ sense. A
# program that prints the expected words and then crashes, hangs or ends otherwise fails.
set -uo pipefail
want=$1 pattern=$2
shift 2
out=$(timeout 60 "$@" 2>&1)
status=$?
printf '%s\n' "$out"
[ "$status" = "$want" ] || { echo "FAIL: exit status $status, expected $want"; exit 1; }
[[ $out =~ $pattern ]] || { echo "FAIL: the output does not match: $pattern"; exit 1; }
