#!/usr/bin/env bash
# Builds the editor and its tests with AddressSanitizer and
# UndefinedBehaviorSanitizer (clang, in build-sanitize/), runs the whole test
# suite and the fault matrix under them, then each fuzz target for a bounded
# time. Any sanitizer report fails the run, also one from a process whose
# exit status a test does not look at: reports are written to files and
# every file counts.
#
#   scripts/run-sanitizer-checks.sh [seconds per fuzz target (30)]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
build=build-sanitize

if [ ! -f "$build/CMakeCache.txt" ]; then
    CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
        -DTOLVEK_SANITIZE=ON -DTOLVEK_FUZZ=ON >/dev/null
fi
cmake --build "$build" -j"$(nproc)"

reports="$PWD/$build/sanitizer-reports"
rm -rf "$reports"
mkdir -p "$reports"
symbolizer=$(command -v llvm-symbolizer || echo /usr/lib/llvm-14/bin/llvm-symbolizer)
export ASAN_SYMBOLIZER_PATH="$symbolizer"
export ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1:log_path=$reports/asan"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:log_path=$reports/ubsan"

status=0
(cd "$build" && ctest --output-on-failure -j"$(nproc)") || status=1

# The fault matrix prints its case count; show it.
grep -h "fault matrix:" "$build"/Testing/Temporary/LastTest.log || true

if compgen -G "$reports/*" >/dev/null; then
    echo "Sanitizer reports:" >&2
    for f in "$reports"/*; do echo "== $f" >&2; head -n 60 "$f" >&2; done
    status=1
fi

# The fuzz targets stop on their first report and show it themselves.
export ASAN_OPTIONS="detect_leaks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
scripts/run-fuzzers.sh "$build" "$seconds" || status=1

exit $status
