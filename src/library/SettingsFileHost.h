#pragma once

#include "library/HeldContent.h"

#include <array>
#include <cstdint>

/** What the settings files reach of the editor: the values of the pages
    that hold the global, expert and macro blocks, and the messages that
    send a block to the synthesizer. */
class SettingsFileHost
{
public:
    virtual ~SettingsFileHost() = default;

    /** A file may be set on the pages and sent now: not while an update
        holds the link, with no synthesizer connected, or while the pages
        hold the blocks from before a factory reset (a row in the monitor
        says so). Beside a load it goes out; the load asks again for an
        answer the file overtakes. */
    virtual bool mayLoadFile() = 0;
    /** A file set this block on the pages whole: it is the user's, and the
        page may save it to the device from now on. */
    virtual void blockTakenFromFile (HeldContent::Block block) = 0;
    /** Whether the block the pages now hold may go out whole: the editor
        holds it, loaded from the device (the file's values then stand on
        the device's) or taken whole from a file. Otherwise a file brought
        it in part onto values never loaded: failureRow is listed with the
        block named ("Dump Global fail. Not loaded: Global.") and it stays
        on the page. */
    virtual bool mayDumpBlock (const juce::String& failureRow, HeldContent::Block block) = 0;

    //==============================================================================
    // The global file: the "GLOBAL" page and the "AUX" page's tempo, clock
    // and audio routing.

    /** The 25 values as the GLOBAL dump carries them: index 20 with the
        clock state (2 running) in its high seven bits, 11 the tempo, 24 the
        routing bits. */
    virtual std::array<int, 25> getGlobalDumpValues() = 0;
    virtual int getCcNumber (int slot) = 0;

    /** A "GLOBAL" page setting, set as the user would set it: a changed
        value is posted to be sent on its own. */
    virtual void setGlobalParameter (int index, int value) = 0;
    /** The tempo knob, clock switch and routing switches, set so that what
        changes is posted again (the routing as a whole when its fourth
        switch changes). */
    virtual void setTempo (int bpm) = 0;
    virtual void setClockRunning (bool running) = 0;
    virtual void setRoutingBits (int bits) = 0;
    /** A CC slot, set without posting anything. */
    virtual void setCcNumber (int slot, int controller) = 0;

    virtual void sendGlobalDump() = 0;
    virtual void sendMidiCcDump() = 0;

    //==============================================================================
    // The expert file: the "EXPERT MODE" page.

    virtual int getHardwareValue (int index, int part) = 0;
    /** A touch curve in the order the page keeps it. */
    virtual std::array<int, 256> getTouchCurve (int curve) = 0;
    virtual void setHardwareValue (int index, int a, int b) = 0;
    /** A touch curve in the device's (reversed) order. */
    virtual void setTouchCurve (int curve, const uint8_t* deviceOrder) = 0;
    /** Posts the hardware block as the page's save does: with `hardware`
        its values, key records and commit, and each curve marked. */
    virtual void sendHardwareBlock (bool hardware, const std::array<bool, 5>& curves) = 0;

    //==============================================================================
    // The macro file: the "MACRO" page.

    virtual int getMacroValue (int index) = 0;
    /** Shows a whole block without posting anything. */
    virtual void setMacroValues (const std::array<int, 64>& values) = 0;
    virtual void sendMacroDump() = 0;
};
