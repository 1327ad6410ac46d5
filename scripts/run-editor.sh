#!/usr/bin/env bash
# Sets up, builds and starts the editor.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --build build --target TolvekEditor -j"$(nproc)"
exec build/bin/TolvekEditor
