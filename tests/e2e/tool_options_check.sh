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
#   end must leave the other's file alone;
# - --switch-off and --off-for switch the synthesizer off at once and on
#   again later, each with its line on standard output, and the load finishes
#   once it is back (a --snapshot run that ends by itself); F8 in the window
#   switches it off and on again, F9 picks a patch on it and F10 has it lose
#   the next request.
#
#   tool_options_check.sh TOOL      (on an X display, for the runs with a window)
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
# Ctrl-C to a running tool (pid, its output, what it is): it ends, cleanly.
end_with_ctrl_c() {
    local pid=$1 out=$2 what=$3 status
    kill -INT "$pid"
    gone() { ! kill -0 "$pid" 2>/dev/null || [ "$(awk '{ print $3 }' "/proc/$pid/stat" 2>/dev/null)" = "Z" ]; }
    wait_up_to 30 gone || fail "$what did not end on Ctrl-C"
    wait "$pid"
    status=$?
    running=""
    [ $status -eq 0 ] || { cat "$out"; fail "$what ended with status $status on Ctrl-C"; }
    no_assertion "$out" "$what"
}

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
                  --export --import --dialog-snapshot --received --expert --settings-file --update --update-pictures \
                  --vanish-half-way --switch-off --off-for --pictures --pick --panel-file --key-levels --help; do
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
end_with_ctrl_c "$interrupted" "$scratch/interrupted.out" "the run without --update-pictures"
left=$(update_files)
[ -z "$left" ] || fail "files left in the temporary folder: $left"
echo "two update runs at once: a file each, none left"

# Switched off at once for 1.5 s: the lines in order, the load after it is back.
timeout 60 "$tool" --pace 0 --switch-off 0 --off-for 1500 --snapshot "$scratch/back.png" >"$scratch/switched.out" 2>&1
status=$?
[ $status -ne 124 ] || { cat "$scratch/switched.out"; fail "the run switched off for a while did not end"; }
[ $status -eq 0 ] || { cat "$scratch/switched.out"; fail "the run switched off for a while ended with status $status"; }
no_assertion "$scratch/switched.out" "the run switched off for a while"
off=$(sed -n 's/^switched the synthesizer off at \([0-9]*\) ms$/\1/p' "$scratch/switched.out")
on=$(sed -n 's/^switched the synthesizer on at \([0-9]*\) ms, keep-alive sent$/\1/p' "$scratch/switched.out")
lines=$(grep '^switched the synthesizer' "$scratch/switched.out")
if [ "$(echo "$lines" | wc -l)" -ne 2 ] || [ -z "$off" ] || [ -z "$on" ] \
    || [[ "$(echo "$lines" | head -n1)" != *" off "* ]]; then
    cat "$scratch/switched.out"
    fail "the run switched off for a while did not print one line off, then one on"
fi
[ $(( on - off )) -ge 1500 ] || fail "switched on again $(( on - off )) ms after it went off, not 1500"
[ -f "$scratch/back.png" ] || fail "the run switched off for a while did not finish the load once it was back"
echo "switched off at $off ms, on at $on ms, then loaded"

# F8 in the window: off, then on again.
"$tool" --pace 0 >"$scratch/keys.out" 2>&1 &
keys=$!
running="$keys"
window=""
find_window() { window=$(xdotool search --name 'virtual synthesizer' 2>/dev/null | head -n1); [ -n "$window" ]; }
wait_up_to 30 find_window || { cat "$scratch/keys.out"; fail "the run for F8 showed no window"; }
printed() { grep -q "^switched the synthesizer $1 " "$scratch/keys.out"; }
# A key pressed while the window still handles the previous one's work can
# be dropped by a slow build (the sanitizers'): each press comes once the
# window has had a moment to settle, and is then waited for long.
press() { sleep 2; xdotool windowfocus --sync "$window" key "$1"; }
# Keys go to the window once its load has ended; a slow build (the
# sanitizers') may take its time to handle one, so each is pressed once and
# waited for long.
loaded() { grep -q "^the load ended at " "$scratch/keys.out"; }
wait_up_to 120 loaded || { cat "$scratch/keys.out"; fail "the run for F8 never ended its load"; }
press F8
wait_up_to 60 printed off || { cat "$scratch/keys.out"; fail "F8 did not switch the synthesizer off"; }
press F8
wait_up_to 60 printed on || { cat "$scratch/keys.out"; fail "F8 again did not switch the synthesizer on"; }
[ "$(grep -c '^switched the synthesizer' "$scratch/keys.out")" -eq 2 ] \
    || { cat "$scratch/keys.out"; fail "F8 switched the synthesizer more often than it was pressed to"; }
# F9 picks the patch after the one played (A 001 after the load), F10 arms
# the loss of the next request.
picked() { grep -q '^picked patch .* (bank 0, number 1) on the synthesizer at ' "$scratch/keys.out"; }
press F9
wait_up_to 60 picked || { cat "$scratch/keys.out"; fail "F9 did not pick the next patch"; }
armed() { grep -q '^the synthesizer will lose the next request$' "$scratch/keys.out"; }
press F10
wait_up_to 60 armed || { cat "$scratch/keys.out"; fail "F10 did not arm the loss of the next request"; }
[ "$(grep -c '^picked patch ' "$scratch/keys.out")" -eq 1 ] \
    || { cat "$scratch/keys.out"; fail "F9 picked more often than it was pressed"; }
end_with_ctrl_c "$keys" "$scratch/keys.out" "the run for F8"
echo "F8: switched off, then on; F9 picked the next patch; F10 armed a lost request"
