// The control bindings: which page control shows which patch parameter, the
// show pass of a patch made current and the whole patch sent after it, and
// the revert of one parameter on a double-click.

#include "editor/MainContentComponent.h"

#include "common/CCustomMessage.h"
#include "common/MessageCodes.h"
#include "device/ParamControllerTable.h"
#include "device/SysExMessages.h"
#include "library/patchSelector.h"
#include "pages/effects/InsertEffect.h"
#include "pages/global/allOther.h"
#include "pages/modulation/ModulationRouter.h"
#include "pages/voice/tabArgOsc.h"
#include "widgets/CSliderSpecial.h"
#include "widgets/LaterNotification.h"
#include "widgets/sliderComboBox.h"

#include <algorithm>
#include <cmath>

namespace
{
/** Adds what each knob, list and switch within the component shows,
    unless it is one of those left out. */
template <typename Add>
void addControlsWithin (juce::Component& root, const std::vector<const juce::Component*>& leftOut, Add&& add)
{
    if (std::find (leftOut.begin(), leftOut.end(), &root) != leftOut.end())
        return;
    if (const auto* knob = dynamic_cast<const juce::Slider*> (&root))
        add (knob->getValue());
    else if (auto* list = dynamic_cast<juce::ComboBox*> (&root))
        add ((int) list->getSelectedIdAsValue().getValue()); // an id without an item too
    else if (const auto* button = dynamic_cast<const juce::Button*> (&root))
        add (button->getToggleState() ? 1.0 : 0.0);
    for (auto* child : root.getChildren())
        addControlsWithin (*child, leftOut, add);
}

bool isModulationList (int p) noexcept
{
    return p >= P_MOD1_SOURCE && p <= P_MOD16_AMOUNT && (p - P_MOD1_SOURCE) % 3 != 2;
}

bool isModulationDestination (int p) noexcept
{
    return p >= P_MOD1_SOURCE && p <= P_MOD16_AMOUNT && (p - P_MOD1_SOURCE) % 3 == 1;
}

// Lists whose own change handler posts the value and updates a picture.
bool listNotifiesOnSelect (int p) noexcept
{
    switch (p)
    {
        case P_OSC1_WAVE: case P_OSC2_WAVE: case P_OSC3_WAVE:
        case P_LFO1_WAVE: case P_LFO2_WAVE: case P_LFO3_WAVE:
        case P_FILTER_TYPE: case P_ARP_BANK:
            return true;
        default:
            return false;
    }
}

// Lists that a revert sets by item position.
bool revertsAsList (int p) noexcept
{
    switch (p)
    {
        case P_GLIDE_MODE:
        case P_OSC1_WAVE: case P_OSC2_WAVE: case P_OSC3_WAVE:
        case P_LFO1_WAVE: case P_LFO2_WAVE: case P_LFO3_WAVE:
        case P_EXT_SOURCE: case P_FILTER_TYPE:
            return true;
        default:
            return isModulationList (p);
    }
}

constexpr int rateBoxParameters[] = { P_LFO1_RATE, P_LFO2_RATE, P_LFO3_RATE };
} // namespace

//==============================================================================
void MainContentComponent::registerSlider (int parameter, juce::Slider* slider)
{
    if (juce::isPositiveAndBelow (parameter, patchSize) && slider != nullptr
        && boundSliders[(size_t) parameter] == nullptr)
        boundSliders[(size_t) parameter] = slider;
}

void MainContentComponent::registerToggle (int parameter, int bit, juce::Button* toggle)
{
    if (! juce::isPositiveAndBelow (parameter, patchSize) || ! juce::isPositiveAndBelow (bit, 7) || toggle == nullptr)
        return;

    auto& toggles = boundToggles[(size_t) parameter];
    if ((int) toggles.size() <= bit)
        toggles.resize ((size_t) bit + 1, nullptr); // bits without a control stay null
    toggles[(size_t) bit] = toggle;
}

void MainContentComponent::registerCombo (int parameter, juce::ComboBox* combo)
{
    if (juce::isPositiveAndBelow (parameter, patchSize) && combo != nullptr)
        boundCombos[(size_t) parameter] = combo;
}

void MainContentComponent::registerRateBox (int parameter, sliderComboBox* box)
{
    if (juce::isPositiveAndBelow (parameter, patchSize) && box != nullptr)
        boundRateBoxes[(size_t) parameter] = box;
}

juce::Button* MainContentComponent::boundToggle (int parameter, int bit) const
{
    if (! juce::isPositiveAndBelow (parameter, patchSize))
        return nullptr;
    const auto& toggles = boundToggles[(size_t) parameter];
    return juce::isPositiveAndBelow (bit, (int) toggles.size()) ? toggles[(size_t) bit] : nullptr;
}

void MainContentComponent::registerPageControls()
{
    // The voice page's knobs come first: a later page's knob for the same
    // parameter is not taken.
    oscPage->registerControls (*this);
    modPage->registerControls (*this);
    globalPage->registerControls (*this);
    auxPage->registerControls (*this);
}

//==============================================================================
void MainContentComponent::showPatchInControls()
{
    // An echo, like a list's own report, stores the value in the form the
    // control gives it (the latch's 127, the FX 3 time the page shows). What
    // goes to the device is the whole patch, once these are through.
    const auto echo = [this] (int p, int value) {
        if (sendOnSelect)
            postMessage (new CCustomMessage (MSG_PATCH_PARAM, p, value, 0));
    };
    const auto selectNotification = [this] {
        return sendOnSelect ? juce::sendNotificationSync : juce::dontSendNotification;
    };

    // The patch's sixteen links are set below: the destination lists are
    // refilled once, after the last.
    modPage->holdListRefills (true);
    for (int p = 0; p < patchSize; ++p)
    {
        const int v = editBuffer[(size_t) p];
        const int off = parameterOffset (p);

        if (p == P_TEMPO_SYNC_BITS)
        {
            for (int i = 0; i < 3; ++i)
            {
                if (auto* box = boundRateBoxes[(size_t) rateBoxParameters[i]])
                {
                    box->setTempoSync (((v >> i) & 1) != 0);
                    box->globalToggle->setToggleState (((v >> (3 + i)) & 1) != 0, juce::dontSendNotification);
                }
            }
            // The FX 3 switch (bit 6) waits for the FX 3 type below: it is
            // remembered for the type the list shows, the previous patch's
            // until then.
            if (sendOnSelect)
                postMessage (new CCustomMessage (MSG_RATE_MODES, v, 0));
        }

        // The page takes the FX 3 speed or division whether or not a control
        // shows it: parameter 163 is rebuilt from the page on every rate-mode
        // change.
        if (p == P_FX3_SPEED_TIME_L)
            auxPage->setDelayTime (v);

        if (auto* slider = boundSliders[(size_t) p])
        {
            if (p == P_FX3_SPEED_TIME_L)
            {
                // While synced the page shows a division; a stored time that
                // names none shows "1/4", and that is what goes out.
                echo (p, auxPage->getDelayTime());
            }
            else if (p == P_FILTER_CUTOFF_MSB)
            {
                const int cutoff = editBuffer[(size_t) P_FILTER_CUTOFF_MSB] * 128 + editBuffer[(size_t) P_FILTER_CUTOFF_LSB] - off;
                showKnobValue (*slider, cutoff);
                echo (p, cutoff);
            }
            else
            {
                // A value beyond the knob's range is shown and sent as it is.
                showKnobValue (*slider, v - off);
                echo (p, v - off);
            }
        }

        if (auto* combo = boundCombos[(size_t) p])
        {
            if (isModulationList (p) || listNotifiesOnSelect (p))
            {
                // The list's own handler posts the change when its item
                // changes. A value the list offers no item for is not
                // reported by the list, whose last report may still be the
                // previous patch's; the arpeggiator's bank is the exception,
                // as without an item it names no pattern list to send.
                combo->setSelectedId (v + 1, selectNotification());
                if (combo->getSelectedId() == 0 && p != P_ARP_BANK)
                    echo (p, v);
                if (isModulationDestination (p))
                {
                    const int slot = (p - P_MOD1_DEST) / 3;
                    modPage->setNodeLink (slot, modulationLinkItemId (slot, v));
                }
            }
            else
            {
                combo->setSelectedId (v + 1, juce::dontSendNotification);
                echo (p, v);
            }
        }

        // The FX 3 switch, now that the list shows the patch's own type, and
        // before parameter 163, whose form it chooses.
        if (p == P_FX3_TYPE)
            auxPage->setTempoSyncBit (editBuffer[(size_t) P_TEMPO_SYNC_BITS]);

        if (auto* box = boundRateBoxes[(size_t) p])
        {
            box->setValue (v, false);
            echo (p, v);
        }

        const auto& toggles = boundToggles[(size_t) p];
        if (! toggles.empty())
        {
            const auto setToggle = [] (juce::Button* toggle, bool on) {
                if (toggle != nullptr)
                    toggle->setToggleState (on, juce::dontSendNotification);
            };

            if (p == P_MONO_POLY)
            {
                setToggle (toggles[0], v != 0);
                oscPage->updateMonoPolyState();
                echo (p, v);
            }
            else if (paramControllerEntry (p).kind == CTL_BITS)
            {
                for (size_t k = 0; k < toggles.size(); ++k)
                    setToggle (toggles[k], ((v >> k) & 1) != 0);
                if (p == P_ARP_SYNC_BIPOLAR)
                    auxPage->getTempoSlider().setEnabled ((v & 2) == 0); // a synced arpeggiator follows the clock
                echo (p, v); // mask 0: the whole value goes out
            }
            else if (p == P_UNISON)
            {
                // Shown whether or not the echo goes out: its handling is
                // not the only way the knobs learn of it.
                setToggle (toggles[0], isUnisonOn (v));
                oscPage->setUnisonControlsEnabled (isUnisonOn (v));
                echo (p, v);
            }
            else if (p == P_ARP_LATCH)
            {
                setToggle (toggles[0], v != 0);
                echo (p, v != 0 ? 127 : 0);
            }
            else
            {
                setToggle (toggles[0], v != 0);
                echo (p, v);
            }
        }
    }
    modPage->holdListRefills (false);
}

std::vector<int64_t> MainContentComponent::patchShownInControls() const
{
    std::vector<int64_t> shown;
    const auto add = [&shown] (double value) { shown.push_back (std::llround (value * 1000.0)); };
    for (int p = 0; p < patchSize; ++p)
    {
        if (const auto* slider = boundSliders[(size_t) p])
            add (slider->getValue());
        if (const auto* combo = boundCombos[(size_t) p])
            add (combo->getSelectedId());
        if (const auto* box = boundRateBoxes[(size_t) p])
        {
            add (box->rateSlider->getValue());
            add (box->syncCombo->getSelectedId());
            add (box->tempoSyncToggle->getToggleState());
            add (box->globalToggle->getToggleState());
        }
        for (const auto* toggle : boundToggles[(size_t) p])
            if (toggle != nullptr)
                add (toggle->getToggleState());
    }

    // Not every control that sends a patch value is bound to its parameter
    // (the FX 3 TempoSync switch and division list are not): every control
    // of the pages that show the patch counts, but the global settings the
    // effects page shows, which the global block's answers carry.
    std::vector<const juce::Component*> globalSettings { &auxPage->getTempoSlider(), &auxPage->getClockToggle() };
    for (int i = 0; i < (int) InsertEffect::routingBitValues.size(); ++i)
        globalSettings.push_back (&auxPage->getRoutingToggle (i));
    for (juce::Component* page : { (juce::Component*) oscPage.get(), (juce::Component*) modPage.get(), (juce::Component*) auxPage.get() })
        addControlsWithin (*page, globalSettings, add);

    // A name typed into the open editor is a rename on its way.
    auto& name = patchSelectorPanel->getNameLabel();
    const auto* typing = name.getCurrentTextEditor();
    for (const auto& text : { patchSelectorPanel->getCurrentName(), typing != nullptr ? typing->getText() : juce::String() })
    {
        for (const auto character : text)
            add ((double) character);
        add (-1.0);
    }
    return shown;
}

//==============================================================================
void MainContentComponent::revertParameter (int p)
{
    if (! juce::isPositiveAndBelow (p, patchSize) || ! isStoreComplete())
        return;

    const int base = patchStoreIndex (currentBank, currentProgram);
    const int s = patchStore[base + p];

    if (p == P_FILTER_CUTOFF_MSB)
    {
        auto* knob = boundSliders[(size_t) p];
        if (knob == nullptr)
            return;

        const int storedLow = patchStore[base + P_FILTER_CUTOFF_LSB];
        if (s != editBuffer[(size_t) P_FILTER_CUTOFF_MSB] || storedLow != editBuffer[(size_t) P_FILTER_CUTOFF_LSB])
            LaterNotification::setValue (*knob, s * 128 + (storedLow & 127));
        markPatchModified();
        return;
    }

    // Find the control first: a parameter without one is left alone.
    juce::ComboBox* list = revertsAsList (p) ? boundCombos[(size_t) p] : nullptr;
    sliderComboBox* rateBox = boundRateBoxes[(size_t) p];
    juce::Button* unison = p == P_UNISON ? boundToggle (p) : nullptr;
    juce::Slider* knob = (list == nullptr && rateBox == nullptr && unison == nullptr) ? boundSliders[(size_t) p] : nullptr;

    if (list == nullptr && rateBox == nullptr && unison == nullptr && knob == nullptr)
        return;

    if (s == editBuffer[(size_t) p])
        return;

    editBuffer[(size_t) p] = s;

    if (list != nullptr)
    {
        // A stored value the list has no item for is not reported by the
        // list, which then shows nothing: it goes out as the show pass sends it.
        const int id = list->getItemId (s);
        LaterNotification::setSelectedId (*list, id);
        if (id == 0)
            postMessage (new CCustomMessage (MSG_PATCH_PARAM, p, s, 0));
    }
    else if (rateBox != nullptr)
    {
        rateBox->setValue (s, true);
        // A division the list lacks is not reported by the list.
        if (! rateBox->shows (s))
            postMessage (new CCustomMessage (MSG_PATCH_PARAM, p, s, 0));
    }
    else if (unison != nullptr)
        LaterNotification::setToggleState (*unison, isUnisonOn (s)); // a click that reports the switch's value
    else
    {
        const int value = s - parameterOffset (p);
        if (value >= knob->getMinimum() && value <= knob->getMaximum())
            LaterNotification::setValue (*knob, value);
        else
        {
            // The knob would report its range's end: the value goes out as it is.
            showKnobValue (*knob, value);
            postMessage (new CCustomMessage (MSG_PATCH_PARAM, p, value, 0));
        }
    }

    markPatchModified();
}

void MainContentComponent::markPatchModified()
{
    patchModified = true;
    pagesShown.edited();
    patchSelectorPanel->setModified (currentBank, currentProgram, true);
}

void MainContentComponent::handleRateModes (bool markModified, bool timeFromItsControl)
{
    editBuffer[P_TEMPO_SYNC_BITS] = (oscPage->getLfoRateModes() | auxPage->getTempoSyncBit()) & 127;
    if (markModified)
        markPatchModified();
    sendPatchValue (P_TEMPO_SYNC_BITS, editBuffer[P_TEMPO_SYNC_BITS]);

    // The FX 3 switch's own time control reports the time it shows: the
    // switch sends it once, from there.
    if (timeFromItsControl)
        return;

    // A time the page changes in the edit buffer goes to the device too.
    const int time = juce::jlimit (0, 127, auxPage->getDelayTime());
    const bool timeChanged = editBuffer[P_FX3_SPEED_TIME_L] != time;
    editBuffer[P_FX3_SPEED_TIME_L] = time;
    if (timeChanged)
        sendPatchValue (P_FX3_SPEED_TIME_L, time);
}

//==============================================================================
void MainContentComponent::sendPatchValue (int p, int value)
{
    if (wholePatchSendsDue == 0)
        sendSysEx (sysex::buildParamChange (p, value));
}

void MainContentComponent::sendWholePatch()
{
    if (wholePatchSendsDue == 0)
        return;
    --wholePatchSendsDue;

    // A patch made current after this one has its own message still to
    // come, or was shown without being sent (a patch picked on the
    // synthesizer, a file for the editor only): this one is no longer shown.
    if (wholePatchSendsDue > 0 || patchShownMarksAhead > 0)
        return;

    for (const auto& [p, value] : wholePatchSends (editBuffer.data()))
        sendSysEx (sysex::buildParamChange (p, value));
}

//==============================================================================
void MainContentComponent::cancelLaterNotifications()
{
    // The voice, modulation and effects pages show the patch (the effects
    // page's tempo, clock and routing never notify later); the global page
    // shows some of its parameters among the global settings.
    for (juce::Component* page : { (juce::Component*) oscPage.get(), (juce::Component*) modPage.get(), (juce::Component*) auxPage.get() })
        LaterNotification::cancelWithin (*page);

    for (int p = 0; p < patchSize; ++p)
    {
        if (auto* knob = boundSliders[(size_t) p])
            LaterNotification::cancel (*knob);
        if (auto* list = boundCombos[(size_t) p])
            LaterNotification::cancel (*list);
        if (auto* box = boundRateBoxes[(size_t) p])
            LaterNotification::cancelWithin (*box);
        for (auto* toggle : boundToggles[(size_t) p])
            if (toggle != nullptr)
                LaterNotification::cancel (*toggle);
    }
}

bool MainContentComponent::postedBeforeThePatchShown (int code) const noexcept
{
    if (patchShownMarksAhead == 0)
        return false;

    switch (code)
    {
        case MSG_PATCH_PARAM:
        case MSG_RATE_MODES:
        case MSG_REVERT_PARAM:
        case MSG_CLEAR_MODIFIED: // a show pass's own, for a patch shown since
            return true;
        default:
            return false;
    }
}
