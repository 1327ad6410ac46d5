#pragma once

#include "update/UpdateSequence.h"

class MidiPortService;
class DialogService;

/** What the editor reaches outside itself: MIDI ports, message boxes and
    file choosers. Not owned. */
struct EditorServices
{
    MidiPortService& ports;
    DialogService& dialogs;
    /** What the firmware updater carries; the build's own when none is given
        (tests give synthetic data). */
    const UpdateSequence::BuiltInData* updateData = nullptr;
};
