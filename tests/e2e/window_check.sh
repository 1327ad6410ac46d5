#!/usr/bin/env bash
# Starts the built editor on the current X display, checks its window and
# that a second start hands over and leaves exactly one window.
#
# With --window-manager it first starts openbox on the display and also
# checks what the window offers a window manager: minimise and close but no
# maximise and no resizing, a fixed 1200 x 900 as its minimum and maximum,
# and a size that resize, full-screen and maximise requests leave as it is.
#
# Last it closes the window as its close button does: the editor must end
# by itself, and neither start may have printed a JUCE assertion.
#
#   window_check.sh [--window-manager] EDITOR WINDOW_MANAGER_REQUEST
set -u
with_wm=0
if [ "${1:-}" = "--window-manager" ]; then
    with_wm=1
    shift
fi
editor="$1"
request="$2"
log=$(mktemp -d)
first=""
wm=""
protocols=""
cleanup() {
    [ -n "$first" ] && kill "$first" 2>/dev/null && wait "$first" 2>/dev/null
    [ -n "$wm" ] && kill "$wm" 2>/dev/null && wait "$wm" 2>/dev/null
    [ -n "$protocols" ] && kill "$protocols" 2>/dev/null && wait "$protocols" 2>/dev/null
    rm -rf "$log"
}
trap cleanup EXIT

fail() { echo "FAIL: $*"; exit 1; }

# shellcheck source=wait_up_to.sh
. "$(dirname "$0")/wait_up_to.sh"

wait_for() { wait_up_to 10 "$@"; }

if [ $with_wm -eq 1 ]; then
    command -v openbox >/dev/null || fail "openbox is not installed (scripts/setup.sh installs it)"
    command -v xprop >/dev/null || fail "xprop is not installed (scripts/setup.sh installs x11-utils)"
    openbox >"$log/wm.out" 2>&1 &
    wm=$!
    wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
    wait_for wm_running || { cat "$log/wm.out"; fail "openbox did not start"; }
fi

# A window manager makes the atoms of the close protocol; without one they
# are made here, as JUCE offers the protocol only when they exist.
if [ $with_wm -eq 0 ]; then
    "$request" protocols >"$log/protocols.out" 2>&1 &
    protocols=$!
    protocols_ready() { grep -q ready "$log/protocols.out"; }
    wait_for protocols_ready || fail "could not make the close protocol's atoms: $(cat "$log/protocols.out")"
fi

# The editor runs once per user: JUCE's inter-process lock, a file named after
# the application ("juceAppLock_" and its name), is held by the running
# instance, and a second one quietly hands over and ends. An editor started
# elsewhere (by hand, or by the tests of another checkout) would make this one
# end at once.
lock_file="/var/tmp/juceAppLock_Tolvek Editor"
[ -d /var/tmp ] || lock_file="/tmp/juceAppLock_Tolvek Editor"
# One find over every process's descriptors: a readlink per descriptor forks
# some thousand times, which on a busy machine takes minutes.
lock_holders() {
    find /proc/[0-9]*/fd -maxdepth 1 -lname "$lock_file" 2>/dev/null | cut -d/ -f3 | sort -u
}
lock_free() { [ -z "$(lock_holders)" ]; }
fail_lock_held() {
    local pid who=""
    for pid in $(lock_holders); do
        who+=" $pid ($({ tr '\0' ' ' <"/proc/$pid/cmdline"; } 2>/dev/null | sed 's/ $//'))"
    done
    fail "another running editor holds the single-instance lock '$lock_file':$who; close it and run again"
}

window=""
find_window() {
    window=$(xdotool search --name '^Tolvek Editor$' 2>/dev/null | head -n1)
    [ -n "$window" ]
}

# Another checkout's end-to-end check holds the lock for seconds only: wait
# for that. It may also take the lock between the look and the start, and
# then this editor hands over and ends at once: start again, a few times.
for attempt in 1 2 3; do
    for _ in $(seq 1 60); do
        lock_free && break
        sleep 1
    done
    lock_free || fail_lock_held

    "$editor" >"$log/first.out" 2>&1 &
    first=$!
    window_or_ended() { find_window || ! kill -0 "$first" 2>/dev/null; }
    wait_for window_or_ended
    [ -n "$window" ] && break

    cat "$log/first.out"
    kill -0 "$first" 2>/dev/null && fail "no window titled 'Tolvek Editor'"
    first=""
    echo "the editor ended without a window (attempt $attempt); another instance may have held the lock"
done
[ -n "$window" ] || fail "the editor ended without a window three times; another running editor keeps taking the single-instance lock '$lock_file'"

geometry() { xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p'; }

if [ $with_wm -eq 1 ]; then
    managed() { xprop -id "$window" _NET_WM_ALLOWED_ACTIONS 2>/dev/null | grep -q '_NET_WM_ACTION_'; }
    wait_for managed || fail "openbox did not take the window"

    # The size the window manager must keep: minimum and maximum both
    # 1200 x 900 (the editor restores them within moments when JUCE drops them).
    fixed_size_hints() {
        local hints
        hints=$(xprop -id "$window" WM_NORMAL_HINTS)
        echo "$hints" | grep -q 'program specified minimum size: 1200 by 900' \
            && echo "$hints" | grep -q 'program specified maximum size: 1200 by 900'
    }
    wait_for fixed_size_hints || fail "no minimum and maximum size of 1200 x 900: $(xprop -id "$window" WM_NORMAL_HINTS)"

    # The buttons and functions the window asks for: flags, functions, decorations.
    motif=$(xprop -id "$window" _MOTIF_WM_HINTS | sed -n 's/.*= //p' | tr -d ' ')
    IFS=, read -r _ functions decorations _ <<<"$motif"
    [ -n "$functions" ] && [ -n "$decorations" ] || fail "no _MOTIF_WM_HINTS on the window"
    functions=$((functions))
    decorations=$((decorations))
    (( (functions & 1) == 0 )) || fail "the window asks for every function: $motif"
    (( (functions & 8) != 0 && (functions & 32) != 0 )) || fail "no minimise or close function: $motif"
    (( (functions & 16) == 0 )) || fail "the window asks to be maximisable: $motif"
    (( (functions & 2) == 0 )) || fail "the window asks to be resizable: $motif"
    (( (decorations & 0x20) != 0 )) || fail "no minimise button asked for: $motif"
    (( (decorations & 0x40) == 0 )) || fail "a maximise button asked for: $motif"
    (( (decorations & 0x4) == 0 )) || fail "resize handles asked for: $motif"

    # What the window manager then allows.
    actions=$(xprop -id "$window" _NET_WM_ALLOWED_ACTIONS)
    for action in _NET_WM_ACTION_MINIMIZE _NET_WM_ACTION_CLOSE; do
        echo "$actions" | grep -q "$action" || fail "$action not allowed: $actions"
    done
    for action in _NET_WM_ACTION_MAXIMIZE_HORZ _NET_WM_ACTION_MAXIMIZE_VERT _NET_WM_ACTION_RESIZE; do
        echo "$actions" | grep -q "$action" && fail "$action allowed: $actions"
    done

    # Requests to resize change nothing.
    refuses_resizing() {
        for size in "800 600" "1600 1100"; do
            # shellcheck disable=SC2086
            xdotool windowsize "$window" $size
            sleep 1
            [ "$(geometry)" = "1200x900" ] || fail "$1: a request for ${size/ /x} made the window $(geometry)"
        done
    }
    refuses_resizing "at start"

    # JUCE drops its window image after three idle seconds and places the
    # window again when it next paints: the hints must survive that too.
    sleep 4
    eval "$(xdotool getwindowgeometry --shell "$window")"
    xdotool mousemove $((X + 200)) $((Y + 130)) sleep 0.3 mousemove $((X + 700)) $((Y + 130)) sleep 0.5
    wait_for fixed_size_hints || fail "the size hints were lost after an idle pause: $(xprop -id "$window" WM_NORMAL_HINTS)"
    refuses_resizing "after an idle pause"

    # Full screen and maximised, as a pager or a key binding asks for them:
    # the state is taken back and the window keeps its size.
    no_refused_state() { ! "$request" "$window" state | grep -q '_NET_WM_STATE_FULLSCREEN\|_NET_WM_STATE_MAXIMIZED'; }
    back_to_fixed_size() { no_refused_state && [ "$(geometry)" = "1200x900" ] && fixed_size_hints; }
    for state in fullscreen maximize; do
        "$request" "$window" add "$state"
        sleep 1
        wait_for back_to_fixed_size \
            || fail "after a $state request: window $(geometry), states: $("$request" "$window" state | tr '\n' ' ')," \
                    "$(xprop -id "$window" WM_NORMAL_HINTS | tr '\n' ' ')"
        sleep 1
        back_to_fixed_size || fail "the window left its fixed size a moment after a $state request: $(geometry)"
    done
    refuses_resizing "after full screen and maximise"
fi

[ "$(geometry)" = "1200x900" ] || fail "window is $(geometry), expected 1200x900"

# A second start must end by itself without opening a window.
timeout 20 "$editor" >"$log/second.out" 2>&1
status=$?
[ $status -ne 124 ] || fail "the second instance did not exit"
count=$(xdotool search --name '^Tolvek Editor$' 2>/dev/null | wc -l)
[ "$count" -eq 1 ] || fail "$count windows after the second start"
kill -0 "$first" 2>/dev/null || fail "the first instance ended"

# Closed as its close button closes it, the editor ends by itself.
"$request" "$window" close
# Until it is waited for, an ended child stays as a zombie.
ended() { ! kill -0 "$first" 2>/dev/null || [ "$(awk '{ print $3 }' "/proc/$first/stat" 2>/dev/null)" = "Z" ]; }
# An editor built with the sanitizers scans its whole heap for leaks on the way
# out. Without a window manager, one close request in a few to that build's
# window goes unanswered while the editor sits idle in its message loop; the
# close is asked once more, as a user would click again, before it fails.
if ! wait_up_to 15 ended; then
    "$request" "$window" close
    wait_up_to 60 ended || fail "the editor did not end when its window was closed (asked twice)"
fi
wait "$first"
status=$?
first=""
[ $status -eq 0 ] || { cat "$log/first.out"; fail "the editor ended with status $status"; }
for run in first second; do
    if grep -q "JUCE Assertion failure" "$log/$run.out"; then
        cat "$log/$run.out"
        fail "the $run start printed a JUCE assertion"
    fi
done

if [ $with_wm -eq 1 ]; then
    echo "under openbox: minimise and close only, fixed 1200x900 through full screen and maximise, one instance, clean end: ok"
else
    echo "window 1200x900, one instance, clean end: ok"
fi
