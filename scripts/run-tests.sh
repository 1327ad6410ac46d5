#!/usr/bin/env bash
# Sets up, builds everything and runs every test under a virtual X server.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --build build -j"$(nproc)"

# No blocking dialog or nested modal loop may appear in the editor's code.
if grep -rnE 'showMessageBox[^A]|showOkCancelBox *\(|runModalLoop|browseFor|showYesNo(Cancel)?Box *\(' src/ \
        | grep -v 'showMessageBoxAsync'; then
    echo "Blocking dialog calls found under src/ (see above)." >&2
    exit 1
fi

# Each test starts an X server of its own (tests/support/with-own-display.sh).
cd build
# A test that fails on timing alone (a popup menu that closes itself on a
# slow machine) gets one more try.
ctest --output-on-failure -j"$(nproc)" --repeat until-pass:2
