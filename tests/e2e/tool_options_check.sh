#!/usr/bin/env bash
# Checks options of the VirtualSynthEditor tool that no picture shows:
#
# - --help and -h print the usage with its options and end at once with
#   status 0, without a display: they open no window (the editor would run
#   until it is closed, and without a display it cannot start at all);
# - two runs with --update at once each write an update file of their own to
#   the temporary folder (TMPDIR, a scratch folder here) and remove it when
#   they end: one quits by itself after the update (--update-pictures), the
#   other runs until it is ended with Ctrl-C (SIGINT), and the first one's
#   end must leave the other's file alone.
#
#   tool_options_check.sh TOOL      (on an X display, for the update runs)
set -u
tool="$1"
scratch=$(mktemp -d)
running=""
cleanup() {
    # shellcheck disable=SC2086
    [ -n "$running" ] && kill $running 2>/dev/null && wait $running 2>/dev/null
    rm -rf "$scratch"
}
trap cleanup EXIT

fail() { echo "FAIL: $*"; exit 1; }
no_assertion() { ! grep -q "JUCE Assertion failure" "$1" || { cat "$1"; fail "$2 printed a JUCE assertion"; }; }

# shellcheck source=wait_up_to.sh
. "$(dirname "$0")/wait_up_to.sh"

# --help and -h: the usage on standard output, status 0, no window.
for flag in --help -h; do
    start=$(date +%s)
    env -u DISPLAY timeout 20 "$tool" "$flag" >"$scratch/help.out" 2>"$scratch/help.err"
    status=$?
    [ $status -ne 124 ] || fail "$flag did not end: it started the editor"
    [ $status -eq 0 ] || { cat "$scratch/help.out" "$scratch/help.err"; fail "$flag ended with status $status"; }
    for option in --pace --answer-delay --tab --cc-page --level --snapshot --filter --categories --param --pages \
                  --export --import --dialog-snapshot --received --expert --update --update-pictures \
                  --vanish-half-way --help; do
        grep -qE -- "^ *$option( |,|$)" "$scratch/help.out" || { cat "$scratch/help.out"; fail "$flag does not describe $option"; }
    done
    no_assertion "$scratch/help.err" "$flag"
    echo "$flag: usage printed in $(( $(date +%s) - start )) s"
done

# Two update runs at once, each with its own file in the temporary folder.
temp="$scratch/tmp"
mkdir "$temp"
update_files() { find "$temp" -type f | sort; }
two_files() { [ "$(update_files | wc -l)" -eq 2 ]; }

TMPDIR="$temp" "$tool" --update E8000 --pace 0 >"$scratch/interrupted.out" 2>&1 &
interrupted=$!
TMPDIR="$temp" timeout 100 "$tool" --update E8000 --pace 0 --update-pictures "$scratch/pictures" >"$scratch/quitting.out" 2>&1 &
quitting=$!
running="$interrupted $quitting"

wait_up_to 60 two_files || fail "the two update runs did not write two files to the temporary folder: $(update_files)"
wait "$quitting"
status=$?
running="$interrupted"
[ $status -ne 124 ] || fail "the run with --update-pictures did not end"
[ $status -eq 0 ] || { cat "$scratch/quitting.out"; fail "the run with --update-pictures ended with status $status"; }
no_assertion "$scratch/quitting.out" "the run with --update-pictures"
[ -f "$scratch/pictures/update-end.png" ] || fail "the run with --update-pictures did not reach the update's end"
left=$(update_files)
[ "$(echo "$left" | grep -c .)" -eq 1 ] \
    || fail "after the run with --update-pictures ended, the other run's file should be alone in the folder: ${left:-none}"

kill -0 "$interrupted" 2>/dev/null || { cat "$scratch/interrupted.out"; fail "the run without --update-pictures ended by itself"; }
kill -INT "$interrupted"
ended() { ! kill -0 "$interrupted" 2>/dev/null || [ "$(awk '{ print $3 }' "/proc/$interrupted/stat" 2>/dev/null)" = "Z" ]; }
wait_up_to 30 ended || fail "the run without --update-pictures did not end on Ctrl-C"
wait "$interrupted"
status=$?
running=""
[ $status -eq 0 ] || { cat "$scratch/interrupted.out"; fail "the run ended with Ctrl-C ended with status $status"; }
no_assertion "$scratch/interrupted.out" "the run ended with Ctrl-C"
left=$(update_files)
[ -z "$left" ] || fail "files left in the temporary folder: $left"
echo "two update runs at once: a file each, none left"
