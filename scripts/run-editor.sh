#!/usr/bin/env bash
# Sets up, builds and starts the editor, optimised (Release) in a build folder
# of its own; the tests keep their Debug build with assertions in ./build.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh build-release Release
cmake --build build-release --target TolvekEditor -j"$(nproc)"
exec build-release/bin/TolvekEditor
