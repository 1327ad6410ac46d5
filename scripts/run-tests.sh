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

# The editor's tests run in a few shards, each one process on an X server of
# its own (tests/support/with-own-display.sh); the protocol tests need none.
cd build
# The two window checks spend most of their time waiting on the window
# manager, so one slot more than there are cores keeps the cores busy meanwhile.
ctest --output-on-failure -j"$(( $(nproc) + 1 ))"
