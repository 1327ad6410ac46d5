#!/usr/bin/env bash
# Starts the built editor on the current X display, checks its window and
# that a second start hands over and leaves exactly one window.
set -u
editor="$1"
log=$(mktemp -d)
trap 'kill "$first" 2>/dev/null; wait "$first" 2>/dev/null; rm -rf "$log"' EXIT

"$editor" >"$log/first.out" 2>&1 &
first=$!

window=""
for _ in $(seq 1 100); do
    window=$(xdotool search --name '^Tolvek Editor$' 2>/dev/null | head -n1)
    [ -n "$window" ] && break
    sleep 0.2
done
if [ -z "$window" ]; then
    echo "FAIL: no window titled 'Tolvek Editor'"; cat "$log/first.out"; exit 1
fi

geometry=$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')
if [ "$geometry" != "1200x900" ]; then
    echo "FAIL: window is $geometry, expected 1200x900"; exit 1
fi

# A second start must end by itself without opening a window.
timeout 20 "$editor" >"$log/second.out" 2>&1
status=$?
if [ $status -eq 124 ]; then
    echo "FAIL: the second instance did not exit"; exit 1
fi
count=$(xdotool search --name '^Tolvek Editor$' 2>/dev/null | wc -l)
if [ "$count" -ne 1 ]; then
    echo "FAIL: $count windows after the second start"; exit 1
fi
if ! kill -0 "$first" 2>/dev/null; then
    echo "FAIL: the first instance ended"; exit 1
fi
echo "window 1200x900, one instance: ok"
