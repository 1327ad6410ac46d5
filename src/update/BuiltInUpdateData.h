#pragma once

#include "update/UpdateSequence.h"

/** What this build of the editor carries for firmware updates: the firmware
    image, the word-sum targets that update files are checked against and
    the four flash-test blocks. Each comes with the device's firmware and is
    given at build time (TOLVEK_FIRMWARE_IMAGE, TOLVEK_UPDATE_SUM_TARGETS,
    TOLVEK_FLASH_TEST_BLOCKS); a build without them carries none, and the
    updater then refuses what it cannot do safely. */
UpdateSequence::BuiltInData builtInUpdateData();
