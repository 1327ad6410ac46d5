// The voice page against the virtual synthesizer: the controls that depend
// on another (unison's knobs, the glide toggle) and the lists' pictures
// after every way a patch comes to be shown, and values beyond a list.

#include "device/PatchShownEveryWay.h"

#include "common/CCustomMessage.h"
#include "common/MessageCodes.h"
#include "device/GlobalBlock.h"
#include "device/SysExMessages.h"
#include "library/patchSelector.h"
#include "library/saveLoadFileDialog.h"
#include "pages/global/allOther.h"
#include "pages/voice/tabArgOsc.h"
#include "resources/Pictures.h"
#include "widgets/CSliderSpecial.h"
#include "support/PatchFileBytes.h"
#include "support/TextBankFiles.h"


namespace
{
using namespace tolvek::test;

// Children of the page by number, in its order of creation.
constexpr int glideToggleChild = 93, monoPolyChild = 120, unisonChild = 121;
// Unison's dependent knobs, which are enabled only while unison is on.
constexpr int uniVoicesChild = 116, detuneChild = 118;
// Three lists, each with a picture that shows its chosen item.
constexpr int osc1WaveChild = 97, lfo2WaveChild = 95, filterTypeChild = 114;
constexpr int osc1PictureChild = 133, lfo2PictureChild = 137, filterPictureChild = 139;

class VoicePageOnTheSynth : public PatchShownEveryWay
{
protected:
    template <typename T>
    T& pageChild (int number)
    {
        // Children are numbered from 1 in creation order, while getChildComponent counts from 0,
        // hence number - 1.
        auto* c = dynamic_cast<T*> (editor->getOscPage().getChildComponent (number - 1));
        EXPECT_NE (c, nullptr) << "child " << number;
        return *c;
    }

    /** The unison controls against the edit buffer: one threshold, 64. */
    void expectUnisonShows (int value, const std::string& context)
    {
        // Unison reads as on from 64 up, so 63 shows off and 64 shows on, while the edit buffer
        // keeps the value as given.
        const bool on = value >= 64;
        EXPECT_EQ (access->editBuffer()[P_UNISON], value) << context;
        EXPECT_EQ (pageChild<juce::Button> (unisonChild).getToggleState(), on) << context;
        EXPECT_EQ (pageChild<juce::Slider> (uniVoicesChild).isEnabled(), on) << context << ": Uni Voices";
        EXPECT_EQ (pageChild<juce::Slider> (detuneChild).isEnabled(), on) << context << ": Detune";
    }
};

//==============================================================================
TEST_F (VoicePageOnTheSynth, UnisonKnobsFollowUnisonHoweverThePatchIsShown)
{
    // For every way a patch can be shown, unison goes from the opposite state to the tested one,
    // so a page that kept the previous patch's state would fail.
    for (const Way way : allWays)
    {
        for (const int unison : { 0, 127 })
        {
            const std::string context = std::string (wayName (way)) + ", unison " + std::to_string (unison);
            // Before: the opposite state, shown as the editor shows it.
            showFirst ({ { P_UNISON, 127 - unison } });
            // The starting point is checked too, so a failure after show cannot come from the
            // setup.
            expectUnisonShows (127 - unison, context + " (the patch before)");

            show (way, { { P_UNISON, unison } });
            expectUnisonShows (unison, context);
        }
    }
}

TEST_F (VoicePageOnTheSynth, OneThresholdForUnisonFromEveryValue)
{
    for (const Way way : { Way::editor, Way::dump })
    {
        for (const int unison : { 0, 1, 63, 64, 127 })
        {
            const std::string context = std::string (wayName (way)) + ", unison " + std::to_string (unison);
            // The patch before lies on the other side of 64, so every tested value changes what
            // the page shows.
            showFirst ({ { P_UNISON, unison >= 64 ? 0 : 127 } });
            show (way, { { P_UNISON, unison } });
            expectUnisonShows (unison, context);
            // The value reaches the device unchanged, not rounded to 0 or 127.
            EXPECT_EQ (synth.editBuffer[P_UNISON], unison) << context << ": the device";
        }
    }

    // The synthesizer's NRPN and the switch itself agree.
    for (const auto& [sent, kept] : { std::pair { 1, 0 }, { 63, 0 }, { 64, 127 }, { 127, 127 }, { 0, 0 } })
    {
        // Through NRPN 618 the edit buffer keeps only 0 or 127: 1 and 63 become 0, while 64 and
        // 127 become 127, unlike the editor and dump ways above, which keep the value.
        sendNrpn (618, sent);
        expectUnisonShows (kept, "NRPN 618 = " + std::to_string (sent));
    }
}

//==============================================================================
TEST_F (VoicePageOnTheSynth, GlideShowsTheEditBuffersBitBackInMono)
{
    auto& glide = pageChild<juce::Button> (glideToggleChild);
    auto& monoPoly = pageChild<juce::Button> (monoPolyChild);
    // Flips the button as a click would, then pumps so that both the page and the synthesizer
    // finish handling the change.
    const auto click = [this] (juce::Button& b) {
        b.setToggleState (! b.getToggleState(), juce::sendNotificationSync);
        pump();
    };
    // Checks the shown state, whether glide can be used, and bit 64 in both the editor's and the
    // synthesizer's edit buffers.
    const auto expectGlide = [&] (bool shown, bool enabled, bool bit, const std::string& context) {
        EXPECT_EQ (glide.getToggleState(), shown) << context;
        EXPECT_EQ (glide.isEnabled(), enabled) << context;
        EXPECT_EQ ((access->editBuffer()[P_SYNC_KTRACK_GLIDE] & 64) != 0, bit) << context << ": the edit buffer";
        EXPECT_EQ ((synth.editBuffer[P_SYNC_KTRACK_GLIDE] & 64) != 0, bit) << context << ": the device";
    };

    for (const bool bit : { true, false })
    {
        const std::string withBit = bit ? "glide bit set" : "glide bit clear";
        // 0x08 is another bit of the same parameter that must survive; withGlide has bit 64 equal
        // to bit and withoutGlide the opposite, so for bit true they are 72 and 8.
        const int withGlide = 0x08 | (bit ? 64 : 0);
        const int withoutGlide = 0x08 | (bit ? 0 : 64);

        // Set in Mono by the user, then Poly and Mono again.
        showFirst ({ { P_MONO_POLY, 0 }, { P_SYNC_KTRACK_GLIDE, withoutGlide } });
        expectGlide (! bit, true, ! bit, withBit + ", a Mono patch (control)");
        click (glide);
        expectGlide (bit, true, bit, withBit + ", clicked in Mono");
        click (monoPoly);
        // In Poly, glide is shown off and disabled, yet the bit stays in both edit buffers.
        expectGlide (false, false, bit, withBit + ", Poly");
        synth.clearReceived();
        click (monoPoly);
        expectGlide (bit, true, bit, withBit + ", Mono again");
        // Back in Mono the bit is shown again from the edit buffer, and only the mono/poly change
        // reaches the synthesizer.
        EXPECT_EQ (changesReceived(), (Values { { P_MONO_POLY, 0 } })) << withBit;

        // A Poly patch switched to Mono by the user, and by the synthesizer.
        for (const bool bySynth : { false, true })
        {
            const std::string context = withBit + (bySynth ? ", Poly patch, Mono from the synthesizer" : ", Poly patch, Mono clicked");
            // A Poly patch with glide set: glide is hidden at first, then shown when Mono comes
            // either from a click or from controller 126 with value 0.
            showFirst ({ { P_MONO_POLY, 1 }, { P_SYNC_KTRACK_GLIDE, withGlide } });
            expectGlide (false, false, bit, context + " (Poly)");
            if (bySynth)
            {
                synth.editBuffer[P_MONO_POLY] = 0; // what the synthesizer plays now
                sendController (126, 0);
            }
            else
            {
                click (monoPoly);
            }
            expectGlide (bit, true, bit, context);
        }
    }

    // The synthesizer sets the glide bit while Poly: kept, not shown until Mono.
    showFirst ({ { P_MONO_POLY, 1 }, { P_SYNC_KTRACK_GLIDE, 0 } });
    // The synthesizer's buffer gets bit 64 as NRPN 612 with 127 reports it; the page stores the
    // bit but keeps glide hidden while in Poly.
    synth.editBuffer[P_SYNC_KTRACK_GLIDE] = 64;
    sendNrpn (612, 127);
    expectGlide (false, false, true, "NRPN 612 while Poly");
    click (monoPoly);
    expectGlide (true, true, true, "NRPN 612 while Poly, then Mono");
}

//==============================================================================
struct BeyondList
{
    // A list whose parameter can hold a value the list has no item for: beyond is such a value,
    // within is one the list has, list and picture are child numbers, and pictureOf gives the
    // picture expected for a value.
    const char* name;
    int parameter, beyond, within;
    int list, picture;
    juce::Image (*pictureOf) (int);
};

// OSC 1 wave 70, LFO 2 wave 20 and filter type 9 lie beyond their lists; 5, 4 and 3 lie within
// them.
const BeyondList beyondLists[] = {
    { "OSC 1 wave", P_OSC1_WAVE, 70, 5, osc1WaveChild, osc1PictureChild, oscWavePicture },
    { "LFO 2 wave", P_LFO2_WAVE, 20, 4, lfo2WaveChild, lfo2PictureChild, lfoWavePicture },
    { "filter type", P_FILTER_TYPE, 9, 3, filterTypeChild, filterPictureChild, filterPicture },
};

TEST_F (VoicePageOnTheSynth, AValueBeyondAListChosenInTheEditorGoesToTheDevice)
{
    for (const bool beyond : { true, false })
    {
        // All three start at 1, then change together in one showing, all beyond or all within
        // their lists.
        Values before, after;
        for (const auto& l : beyondLists)
        {
            before.emplace_back (l.parameter, 1);
            after.emplace_back (l.parameter, beyond ? l.beyond : l.within);
        }
        showFirst (before);
        show (Way::editor, after);

        for (const auto& l : beyondLists)
        {
            const int value = beyond ? l.beyond : l.within;
            const std::string context = std::string (l.name) + " = " + std::to_string (value);
            EXPECT_EQ (access->editBuffer()[(size_t) l.parameter], value) << context;
            // Each parameter is sent to the synthesizer exactly once.
            EXPECT_EQ (changesOf (l.parameter), 1) << context << ": sent once";
            EXPECT_EQ (synth.editBuffer[(size_t) l.parameter], value) << context << ": the device";
            const auto shown = pageChild<juce::ImageButton> (l.picture).getNormalImage();
            if (beyond)
            {
                // A value the list lacks leaves no item selected (id 0) and no picture, while the
                // value itself is still stored and sent.
                EXPECT_EQ (pageChild<juce::ComboBox> (l.list).getSelectedId(), 0) << context;
                EXPECT_TRUE (shown.isNull()) << context << ": no picture for a value the list lacks";
            }
            else
            {
                EXPECT_EQ (shown, l.pictureOf (value)) << context;
            }
        }
    }
}

// The stored value lies beyond the list; the user picks an item, then
// reverts with a double-click: the stored value goes back to the device too.
TEST_F (VoicePageOnTheSynth, AValueBeyondAListRevertedGoesToTheDevice)
{
    for (const bool beyond : { true, false })
    {
        Values stored;
        for (const auto& l : beyondLists)
            stored.emplace_back (l.parameter, beyond ? l.beyond : l.within);
        showFirst (stored);

        for (const auto& l : beyondLists)
        {
            const int value = beyond ? l.beyond : l.within;
            const std::string context = std::string (l.name) + " stored as " + std::to_string (value);
            auto& list = pageChild<juce::ComboBox> (l.list);
            // Ids are the value plus 1, so id 2 picks value 1, which differs from every stored
            // value in the table.
            list.setSelectedId (2, juce::sendNotificationSync); // item 1, another value
            pump();
            ASSERT_EQ (synth.editBuffer[(size_t) l.parameter], 1) << context << ": the pick went out";
            synth.clearReceived();

            // The revert brings back the stored value whether or not the list has an item for it.
            handle (MSG_REVERT_PARAM, l.parameter);

            EXPECT_EQ (access->editBuffer()[(size_t) l.parameter], value) << context;
            EXPECT_EQ (changesOf (l.parameter), 1) << context << ": sent once";
            EXPECT_EQ (synth.editBuffer[(size_t) l.parameter], value) << context << ": the device";
            // Within the list the id is the value plus 1, so filter type 3 gives id 4; beyond it,
            // no item is selected.
            EXPECT_EQ (list.getSelectedId(), beyond ? 0 : value + 1) << context;
        }
    }
}

// "Uni Voices" (2 to 8) stored beyond its range; the user moves the knob,
// then reverts with a double-click: the stored value goes back to the
// device and the knob shows it marked, wherever the move left the knob.
TEST_F (VoicePageOnTheSynth, AKnobValueBeyondItsRangeRevertedGoesToTheDeviceAsItIs)
{
    struct Case
    {
        // stored is the patch's value, moves are the knob positions set in turn, and shown is the
        // knob's text after the revert, with parentheses marking a value outside 2 to 8.
        int stored;
        std::vector<int> moves;
        const char* shown;
    };
    const Case cases[] = {
        { 12, { 4 }, "(12)" },
        { 12, { 7, 8 }, "(12)" }, // back at the end where the knob's pointer shows 12
        { 5, { 8 }, "5" },        // within the range (control)
    };

    for (const auto& c : cases)
    {
        const std::string context = "stored " + std::to_string (c.stored) + ", moved to " + std::to_string (c.moves.back());
        // Unison is on, so the Uni Voices knob is enabled and can be moved.
        showFirst ({ { P_UNISON, 127 }, { P_UNI_VOICES, c.stored } });
        auto& knob = pageChild<CSliderSpecial> (uniVoicesChild);
        for (const int v : c.moves)
        {
            knob.setValue (v, juce::sendNotificationSync);
            pump();
        }
        // The last move reached the device, so the revert must replace a different value there.
        ASSERT_EQ (synth.editBuffer[P_UNI_VOICES], c.moves.back()) << context << ": the move went out";
        synth.clearReceived();

        handle (MSG_REVERT_PARAM, P_UNI_VOICES);

        EXPECT_EQ (access->editBuffer()[P_UNI_VOICES], c.stored) << context;
        EXPECT_EQ (changesOf (P_UNI_VOICES), 1) << context << ": sent once";
        EXPECT_EQ (synth.editBuffer[P_UNI_VOICES], c.stored) << context << ": the device";
        // After the revert the text reads 12 in parentheses wherever the knob was moved, and 5
        // plainly.
        EXPECT_EQ (knob.getTextFromValue (knob.getValue()), c.shown) << context;
    }
}

TEST_F (VoicePageOnTheSynth, AValueBeyondAListFromTheSynthesizerIsKeptAndShowsNoPicture)
{
    struct Incoming
    {
        const BeyondList& list;
        bool nrpn;
        int number, beyond;
    };
    // OSC 1 wave arrives as NRPN 634, LFO 2 wave as controller 15 and filter type as controller
    // 70, with beyond values 100, 20 and 9.
    const Incoming incoming[] = {
        { beyondLists[0], true, 634, 100 }, // OSC 1 wave
        { beyondLists[1], false, 15, 20 },  // LFO 2 wave
        { beyondLists[2], false, 70, 9 },   // filter type
    };

    for (const auto& in : incoming)
    {
        for (const int value : { in.beyond, in.list.within })
        {
            const std::string context = std::string (in.list.name) + " = " + std::to_string (value) + " from the synthesizer";
            showFirst ({ { in.list.parameter, 1 } });
            // The picture starts as that of value 1, so its replacement or disappearance can be
            // seen.
            ASSERT_EQ (pageChild<juce::ImageButton> (in.list.picture).getNormalImage(), in.list.pictureOf (1)) << context;

            if (in.nrpn)
                sendNrpn (in.number, value);
            else
                sendController (in.number, value);

            EXPECT_EQ (access->editBuffer()[(size_t) in.list.parameter], value) << context;
            // A value from the synthesizer is stored but not echoed back to it.
            EXPECT_TRUE (changesReceived().empty()) << context << ": nothing goes back";
            const auto shown = pageChild<juce::ImageButton> (in.list.picture).getNormalImage();
            if (value == in.list.within)
                EXPECT_EQ (shown, in.list.pictureOf (value)) << context;
            else
                EXPECT_TRUE (shown.isNull()) << context << ": the previous wave's picture is gone";
        }
    }
}
} // namespace
