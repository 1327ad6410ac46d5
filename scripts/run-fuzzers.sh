#!/usr/bin/env bash
# Runs each libFuzzer target for a bounded time from its seeds in
# fuzz/corpus/<target> and prints how many inputs it ran. Fails when a target
# stops on a crash, a failed check or a sanitizer report; the input that did
# it is kept in <build>/fuzz-artifacts/.
#
#   scripts/run-fuzzers.sh [build dir (build-sanitize)] [seconds per target (30)]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-sanitize}
seconds=${2:-30}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
artifacts="$build/fuzz-artifacts"
mkdir -p "$artifacts"

# Every target the fuzz build made runs, so a new one cannot be left out.
targets=("$build"/fuzz/fuzz_*)
[ -x "${targets[0]}" ] || { echo "no fuzz targets in $build/fuzz" >&2; exit 1; }

status=0
for exe in "${targets[@]}"; do
    target=${exe##*/fuzz_}
    [ -d "fuzz/corpus/$target" ] || { echo "fuzz_$target: no seeds in fuzz/corpus/$target" >&2; status=1; continue; }
    options=(-max_total_time="$seconds" -timeout=25 -print_final_stats=1 -artifact_prefix="$artifacts/$target-")
    # The main component lives across inputs, so every input looks like a
    # leak to the per-input check; leaks are still looked for at exit.
    [ "$target" = device_replies ] && options+=(-detect_leaks=0)

    # New inputs go to a scratch folder; the seeds stay as they are.
    mkdir -p "$work/$target"
    # On an X server of its own: without one JUCE would try display :0,
    # whichever server that is.
    if tests/support/with-own-display.sh "$exe" "${options[@]}" "$work/$target" "fuzz/corpus/$target" \
            >"$work/$target.log" 2>&1; then
        runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$target.log")
        echo "fuzz_$target: ${runs:-?} executions in $seconds s"
    else
        echo "fuzz_$target: FAILED (input kept in $artifacts)" >&2
        grep -v -e "Leaked objects detected" -e "JUCE Assertion failure" "$work/$target.log" | tail -n 80 >&2
        status=1
    fi
done
exit $status
