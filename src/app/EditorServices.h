#pragma once

class MidiPortService;
class DialogService;

/** What the editor reaches outside itself: MIDI ports, message boxes and
    file choosers. Not owned. */
struct EditorServices
{
    MidiPortService& ports;
    DialogService& dialogs;
};
