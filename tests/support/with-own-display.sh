#!/usr/bin/env bash
# Runs a command on an X server of its own, so that tests running side by
# side never share pop-ups, focus or pointer grabs. The server picks a free
# display number itself (-displayfd), which is race-free.
set -u
out=$(mktemp)
Xvfb -displayfd 1 -screen 0 1600x1200x24 -nolisten tcp >"$out" 2>/dev/null &
server=$!
for _ in $(seq 1 200); do
    [ -s "$out" ] && break
    kill -0 "$server" 2>/dev/null || break
    sleep 0.05
done
display=$(head -n1 "$out")
rm -f "$out"
if [ -z "$display" ]; then
    echo "with-own-display: Xvfb did not start" >&2
    kill "$server" 2>/dev/null
    exit 1
fi
export DISPLAY=":$display"
"$@"
status=$?
kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
exit $status
