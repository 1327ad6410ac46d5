// The device's settings dumps that the load asks for one after another:
// global values, MIDI CC numbers, macros and the touch curves, plus the
// hardware dump nobody asks for. Each is taken only while its request is
// pending; a dump that is not well formed is reported and, during a load,
// asked for again.

#include "editor/MainContentComponent.h"

#include "device/TimerIds.h"
#include "pages/expert/tabGlobal.h"
#include "pages/global/allOther.h"
#include "pages/macros/tabMacro.h"

void MainContentComponent::handleGlobalDump (const std::optional<sysex::GlobalDump>& dump)
{
    if (! loadSequence.takeAnswer (TIMER_GLOBAL))
        return;

    if (! dump || ! dump->checksumOk)
    {
        addReport ("Global data error.");
        loadSequence.answerSpoiled (TIMER_GLOBAL);
        return;
    }

    for (int k = 0; k < dump->valueCount; ++k)
        applyGlobalValue (k, devicevalues::fromGlobalDump (k, dump->values[(size_t) k]));

    addReport ("Load Global data OK.");
    loadSequence.stepAnswered (TIMER_GLOBAL);
}

void MainContentComponent::handleMidiCcDump (const std::optional<sysex::MidiCcDump>& dump)
{
    if (! loadSequence.takeAnswer (TIMER_MIDI_CC))
        return;

    if (! dump || ! dump->checksumOk)
    {
        addReport ("MIDI CC data error.");
        loadSequence.answerSpoiled (TIMER_MIDI_CC);
        return;
    }

    for (int slot = 0; slot < sysex::kCcSlots; ++slot)
        if (const auto controller = devicevalues::shownCcNumber (dump->controllers[(size_t) slot]))
            globalPage->setCcNumber (slot, *controller);

    addReport ("Load MIDI CC OK.");
    loadSequence.stepAnswered (TIMER_MIDI_CC);
}

void MainContentComponent::handleMacroDump (const std::optional<sysex::BlockDump>& dump)
{
    if (! loadSequence.takeAnswer (TIMER_MACRO))
        return;

    if (! dump || ! dump->checksumOk)
    {
        addReport ("MACRO data error.");
        loadSequence.answerSpoiled (TIMER_MACRO);
        return;
    }

    applyMacroValues (dump->values);

    addReport ("Load MACRO OK.");
    loadSequence.stepAnswered (TIMER_MACRO);
}

void MainContentComponent::applyMacroValues (const std::array<int, 64>& values)
{
    // As one block, so that each range arrives as a pair.
    macroPage->setValues (values);
}

void MainContentComponent::handleHardwareDump (const std::optional<sysex::BlockDump>& dump)
{
    // Nothing asks for it; when it comes and holds, it is read as a macro block.
    if (dump && dump->checksumOk)
        applyMacroValues (dump->values);
}

void MainContentComponent::handleTouchCurveDump (int curve, const std::optional<sysex::TouchCurveDump>& dump)
{
    if (! loadSequence.awaitsTouchCurve (curve))
        return;

    if (! dump || ! dump->checksumOk)
    {
        retryAfterBadReply (TIMER_HARDWARE);
        return;
    }

    expertPage->setTouchCurve (curve, dump->values);

    loadSequence.touchCurveAnswered (curve);
}
