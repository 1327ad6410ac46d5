#!/usr/bin/env bash
# Runs a picture tool that opens the editor window, does its work and quits,
# and checks that it ended by itself, cleanly and without a JUCE assertion.
#
#   tool_end_check.sh TOOL [ARGUMENTS...]     "@DIR@" in an argument stands
#                                             for a fresh scratch folder
set -u
tool="$1"
shift
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

args=()
for a in "$@"; do args+=("${a//@DIR@/$scratch}"); done

timeout 100 "$tool" "${args[@]}" >"$scratch/out.txt" 2>&1
status=$?
fail() { cat "$scratch/out.txt"; echo "FAIL: $*"; exit 1; }
[ $status -ne 124 ] || fail "$(basename "$tool") did not end"
[ $status -eq 0 ] || fail "$(basename "$tool") ended with status $status"
grep -q "JUCE Assertion failure" "$scratch/out.txt" && fail "$(basename "$tool") printed a JUCE assertion"
echo "$(basename "$tool") ${args[*]}: ended cleanly"
