// The "AUX" page with the editor connected to the virtual synthesizer: the
// FX 3 memory of each type across patches shown by every path, the rates
// shown after a rate mode switched on the synthesizer, and the arpeggiator
// values the synthesizer reports. After each, the page, the edit buffer and
// the device hold the same values.

#include "device/DeviceLinkTestFixture.h"

#include "common/CCustomMessage.h"
#include "common/MessageCodes.h"
#include "device/PatchRecord.h"
#include "device/SysExMessages.h"
#include "library/patchSelector.h"
#include "library/saveLoadFileDialog.h"
#include "pages/PageTestSupport.h"
#include "pages/effects/EffectTables.h"
#include "pages/effects/InsertEffect.h"
#include "pages/voice/tabArgOsc.h"
#include "support/PatchFileBytes.h"
#include "widgets/sliderComboBox.h"

#include <algorithm>
#include <functional>
#include <tuple>

namespace
{
using namespace tolvek::test;

constexpr int fx3SyncBit = 64;
constexpr int rateParameters[] = { P_LFO1_RATE, P_LFO2_RATE, P_LFO3_RATE };

/** The FX 3 of a patch: its type (the list's index), TempoSync, and its time
    (a speed, or while synced a division index). */
struct Fx3
{
    int type;
    bool synced;
    int time;
};

class AuxPageOnTheSynth : public DeviceLinkTest
{
protected:
    RecordingRegistry aux, osc;
    ScratchFolder files;

    void SetUp() override
    {
        DeviceLinkTest::SetUp();
        editor->getAuxPage().registerControls (aux);
        editor->getOscPage().registerControls (osc);
    }

    /** A patch of slot (0, number) with the given values and nothing synced. */
    static PatchBytes patchOf (int number, std::initializer_list<std::pair<int, int>> values)
    {
        auto p = patchWith (number);
        p[P_BANK] = 0;
        p[P_PATCH] = (uint8_t) number;
        p[P_TEMPO_SYNC_BITS] = 0;
        for (const auto& [parameter, value] : values)
            p[(size_t) parameter] = (uint8_t) value;
        return p;
    }

    static PatchBytes patchOf (int number, const Fx3& fx3)
    {
        return patchOf (number, { { P_FX3_TYPE, fx3.type },
                                  { P_TEMPO_SYNC_BITS, fx3.synced ? fx3SyncBit : 0 },
                                  { P_FX3_SPEED_TIME_L, fx3.time } });
    }

    void putOnDevice (int number, const PatchBytes& patch) { synth.patches[0][(size_t) number] = patch; }

    void putInStore (int number, const PatchBytes& patch)
    {
        for (int k = 0; k < kPatchSize; ++k)
            access->patchStore().set (patchStoreIndex (0, number) + k, patch[(size_t) k]);
    }

    /** The user chooses slot (0, number) in the editor's selector. */
    void select (int number)
    {
        editor->getPatchSelector().selectPatch (0, number);
        handle (MSG_SELECT_PATCH, 0, number);
    }

    /** The patch is loaded into the editor from a file of its own. */
    void importFile (int number, const PatchBytes& patch)
    {
        const auto bytes = patchRecord (0, number, patch);
        const auto file = files.write ("patch" + juce::String (number) + ".syx", bytes.data(), bytes.size());
        loadFile (file, 2, 0, number); // into the editor only
    }

    juce::ComboBox& fx3TypeList() { return *aux.combos.at (P_FX3_TYPE); }
    juce::Slider& fx3SpeedKnob() { return *aux.sliders.at (P_FX3_SPEED_TIME_L); }
    sliderComboBox& rateBox (int lfo) { return *osc.rateBoxes.at (rateParameters[lfo]); }

    int edited (int p) { return access->editBuffer()[(size_t) p]; }
    int onDevice (int p) { return synth.editBuffer[(size_t) p]; }

    /** The FX 3 TempoSync and time on the page, in the edit buffer and on
        the device are all the expected ones. */
    void expectFx3 (bool synced, int time)
    {
        auto& page = editor->getAuxPage();
        EXPECT_EQ (page.getTempoSyncBit(), synced ? fx3SyncBit : 0);
        EXPECT_EQ (page.getDelayTime(), time);
        EXPECT_EQ (fx3SpeedKnob().isVisible(), ! synced);
        EXPECT_EQ (edited (P_TEMPO_SYNC_BITS) & fx3SyncBit, synced ? fx3SyncBit : 0);
        EXPECT_EQ (edited (P_FX3_SPEED_TIME_L), time);
        EXPECT_EQ (onDevice (P_TEMPO_SYNC_BITS), edited (P_TEMPO_SYNC_BITS));
        EXPECT_EQ (onDevice (P_FX3_SPEED_TIME_L), time);
    }

    /** The patch values the synthesizer received, as (parameter, value);
        the modified mark, a pseudo-parameter, is not one of them. */
    std::vector<std::pair<int, int>> patchValuesReceived() const
    {
        std::vector<std::pair<int, int>> values;
        for (const auto& r : synth.received)
            if (r.bytes.size() == 14 && r.bytes[7] == 0x09)
                if (const auto change = sysex::parseIndexValue (r.bytes.data(), (int) r.bytes.size());
                    change && change->index < kPatchSize)
                    values.emplace_back (change->index, change->value);
        return values;
    }

    bool rememberedSynced (int type)
    {
        using namespace typeValueLayout;
        return editor->getAuxPage().getTypeValueStore()[(size_t) (fx3Row (type) + fx3TempoSync)] != 0;
    }
};

//==============================================================================
// A type's memory across patches shown one after the other

enum class ShownBy
{
    selection,
    programChange,
    dumpFromTheSynth,
    fileImport
};

const char* nameOf (ShownBy path)
{
    switch (path)
    {
        case ShownBy::selection: return "Selection";
        case ShownBy::programChange: return "ProgramChange";
        case ShownBy::dumpFromTheSynth: return "DumpFromTheSynth";
        case ShownBy::fileImport: return "FileImport";
    }
    return "";
}

/** Patch A, then patch B, then A's FX 3 type picked again in the list. */
struct TypeComesBack
{
    const char* name;
    Fx3 a, b;
    bool synced; // how A's type comes back
    int time;
};

void PrintTo (const TypeComesBack& c, std::ostream* os)
{
    *os << c.name;
}

void PrintTo (ShownBy path, std::ostream* os)
{
    *os << nameOf (path);
}

const TypeComesBack typeCases[] = {
    // Left unsynced: back unsynced, at the switch's own speed, since the
    // state changes on the way back.
    { "UnsyncedAfterSynced", { 1, false, 20 }, { 14, true, 3 }, false, 64 },
    // Left synced: back synced at the switch's own "1/4".
    { "SyncedAfterUnsynced", { 2, true, 10 }, { 15, false, 20 }, true, 7 },
    // The same state on both sides: back at its own value.
    { "UnsyncedAfterUnsynced", { 1, false, 20 }, { 15, false, 30 }, false, 20 },
    { "SyncedAfterSynced", { 2, true, 10 }, { 14, true, 3 }, true, 10 },
};

class Fx3TypeMemory : public AuxPageOnTheSynth,
                      public ::testing::WithParamInterface<std::tuple<ShownBy, TypeComesBack>>
{
protected:
    void show (ShownBy path, int number, const PatchBytes& patch)
    {
        switch (path)
        {
            case ShownBy::selection: select (number); break;
            case ShownBy::programChange: synth.pickPatchByProgramChange (0, number); pump(); break;
            case ShownBy::dumpFromTheSynth: synth.choosePatchOnDevice (0, number); pump(); break;
            case ShownBy::fileImport: importFile (number, patch); break;
        }
    }
};

TEST_P (Fx3TypeMemory, ShowingAPatchWritesOnlyItsOwnTypesMemory)
{
    const auto [path, c] = GetParam();
    const auto a = patchOf (10, c.a), b = patchOf (11, c.b);
    putOnDevice (10, a);
    putOnDevice (11, b);
    connectLoadedAndQuiet();

    show (path, 10, a);
    show (path, 11, b);
    expectFx3 (c.b.synced, c.b.time);
    EXPECT_EQ (rememberedSynced (c.a.type), c.a.synced) << "the state A's type was left in";
    EXPECT_EQ (rememberedSynced (c.b.type), c.b.synced);

    fx3TypeList().setSelectedItemIndex (c.a.type, juce::sendNotificationAsync);
    pump();
    EXPECT_EQ (edited (P_FX3_TYPE), c.a.type);
    EXPECT_EQ (onDevice (P_FX3_TYPE), c.a.type);
    expectFx3 (c.synced, c.time);
}

INSTANTIATE_TEST_SUITE_P (EveryPath, Fx3TypeMemory,
                          ::testing::Combine (::testing::Values (ShownBy::selection, ShownBy::programChange,
                                                                 ShownBy::dumpFromTheSynth, ShownBy::fileImport),
                                              ::testing::ValuesIn (typeCases)),
                          [] (const auto& instance) {
                              return std::string (nameOf (std::get<0> (instance.param))) + "_"
                                     + std::get<1> (instance.param).name;
                          });

//==============================================================================
// Rate modes switched on the synthesizer

/** Patch P is shown, then patch Q; the synthesizer then switches Q's rate
    modes with controller 83. The FX 3 time of each and the rates of LFO
    1, 2, 3 follow it. */
struct RateModeCase
{
    const char* name;
    int bitsP, timeP;
    int bitsQ, timeQ;
    int controller83;
};

TEST_F (AuxPageOnTheSynth, ARateModeSwitchedOnTheSynthShowsTheKeptRatesAndALaterChangeSendsWhatItWrites)
{
    const RateModeCase cases[] = {
        // Every rate synced in Q, switched free: the knobs show Q's rates,
        // not P's 100s.
        { "sync off", 0, 100, fx3SyncBit | 7, 3, 0 },
        // Every rate free in Q, switched synced: the lists show Q's
        // divisions, not P's "1/12"s.
        { "sync on", fx3SyncBit | 7, 3, 0, 10, fx3SyncBit | 7 },
        // Only FX 3 and LFO 2 switched.
        { "some on", 0, 100, 0, 9, fx3SyncBit | 2 },
    };
    connectLoadedAndQuiet();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // LFO 1, 2, 3 run at the FX 3 time + 1, 2, 3.
        const auto patch = [] (int number, int bits, int time) {
            return patchOf (number, { { P_FX3_TYPE, 1 }, { P_TEMPO_SYNC_BITS, bits }, { P_FX3_SPEED_TIME_L, time },
                                      { P_LFO1_RATE, time + 1 }, { P_LFO2_RATE, time + 2 }, { P_LFO3_RATE, time + 3 } });
        };
        putInStore (20, patch (20, c.bitsP, c.timeP));
        putInStore (21, patch (21, c.bitsQ, c.timeQ));
        access->patchModified() = false;
        select (20);
        select (21);
        synth.clearReceived();

        synth.changeOnDevice (P_TEMPO_SYNC_BITS, c.controller83, { synth.controller (83, c.controller83) });
        pump();
        EXPECT_EQ (patchValuesReceived(), (std::vector<std::pair<int, int>> {})) << "nothing goes back";
        EXPECT_EQ (edited (P_TEMPO_SYNC_BITS), c.controller83);
        expectFx3 ((c.controller83 & fx3SyncBit) != 0, c.timeQ);
        for (int lfo = 0; lfo < 3; ++lfo)
        {
            SCOPED_TRACE ("LFO " + std::to_string (lfo + 1));
            auto& box = rateBox (lfo);
            const bool synced = ((c.controller83 >> lfo) & 1) != 0;
            const int rate = c.timeQ + lfo + 1;
            EXPECT_EQ (box.tempoSyncToggle->getToggleState(), synced);
            EXPECT_EQ (box.syncCombo->isVisible(), synced);
            EXPECT_EQ (synced ? box.syncCombo->getSelectedItemIndex() : (int) box.rateSlider->getValue(), rate);
            EXPECT_EQ (box.modeLabel->getText(), juce::String (synced ? "Beat" : "Rate"));
            EXPECT_EQ (edited (rateParameters[lfo]), rate);
        }

        // A rate-mode change on the page: LFO 1's "Global".
        auto& global = *rateBox (0).globalToggle;
        global.setToggleState (! global.getToggleState(), juce::sendNotificationSync);
        pump();
        EXPECT_EQ (onDevice (P_TEMPO_SYNC_BITS), edited (P_TEMPO_SYNC_BITS));
        EXPECT_EQ (edited (P_TEMPO_SYNC_BITS), c.controller83 | 8);
        expectFx3 ((c.controller83 & fx3SyncBit) != 0, c.timeQ);
        for (int lfo = 0; lfo < 3; ++lfo)
            EXPECT_EQ (onDevice (rateParameters[lfo]), edited (rateParameters[lfo])) << "LFO " << lfo + 1;
    }
}

TEST_F (AuxPageOnTheSynth, AnFx3TimeBeyondTheDivisionsWhileSyncedEndsAlikeAfterARateModeChange)
{
    connectLoadedAndQuiet();
    putInStore (21, patchOf (21, Fx3 { 1, true, 3 }));
    select (21);

    // NRPN 535: the FX 3 time. The list has no item for 100 and shows none.
    synth.changeOnDevice (P_FX3_SPEED_TIME_L, 100, synth.nrpn (535, 100));
    pump();
    EXPECT_EQ (editor->getAuxPage().getDelayTime(), 100);

    auto& global = *rateBox (0).globalToggle;
    global.setToggleState (! global.getToggleState(), juce::sendNotificationSync);
    pump();
    expectFx3 (true, 100);
}

TEST_F (AuxPageOnTheSynth, ARateModeChangeOnThePageWithNothingBeforeItKeepsAllThreeAlike)
{
    connectLoadedAndQuiet();
    putInStore (20, patchOf (20, Fx3 { 1, false, 100 }));
    putInStore (21, patchOf (21, Fx3 { 1, true, 3 }));
    select (20);
    select (21);

    auto& global = *rateBox (0).globalToggle;
    global.setToggleState (! global.getToggleState(), juce::sendNotificationSync);
    pump();
    expectFx3 (true, 3);
}

//==============================================================================
// One change of the FX 3 TempoSync, one message per parameter

/** A patch shown, then one change on the page, and the values it sends
    (among those of the knobs a type brings back), each once. */
struct SyncChange
{
    const char* name;
    Fx3 shown;
    std::function<void()> change;
    std::vector<std::pair<int, int>> sent;
};

TEST_F (AuxPageOnTheSynth, ATempoSyncChangeSendsEachValueItChangesOnce)
{
    constexpr int fx3TempoSyncChild = 90, fx3DepthParameter = 161;
    const auto flipSwitch = [this] {
        auto& toggle = dynamic_cast<juce::Button&> (*editor->getAuxPage().getChildComponent (fx3TempoSyncChild - 1));
        toggle.setToggleState (! toggle.getToggleState(), juce::sendNotificationSync);
    };
    const SyncChange changes[] = {
        { "switched on", { 1, false, 20 }, flipSwitch, { { P_TEMPO_SYNC_BITS, fx3SyncBit }, { P_FX3_SPEED_TIME_L, 7 } } },
        { "switched off", { 1, true, 3 }, flipSwitch, { { P_TEMPO_SYNC_BITS, 0 }, { P_FX3_SPEED_TIME_L, 64 } } },
        // A delay type's Time R comes back with its Time L.
        { "switched off, delay", { 14, true, 3 }, flipSwitch,
          { { P_TEMPO_SYNC_BITS, 0 }, { P_FX3_SPEED_TIME_L, 64 }, { fx3DepthParameter, 64 } } },
        // Type 2 was left synced in patch 10: it comes back synced, at "1/4",
        // with the knobs it remembers.
        { "a type remembered synced", { 15, false, 20 },
          [this] { fx3TypeList().setSelectedItemIndex (2, juce::sendNotificationAsync); },
          { { P_FX3_TYPE, 2 }, { P_TEMPO_SYNC_BITS, fx3SyncBit }, { P_FX3_SPEED_TIME_L, 7 } } },
    };
    connectLoadedAndQuiet();

    for (const auto& c : changes)
    {
        SCOPED_TRACE (c.name);
        putInStore (10, patchOf (10, Fx3 { 2, true, 10 }));
        putInStore (11, patchOf (11, c.shown));
        access->patchModified() = false;
        select (10);
        access->patchModified() = false;
        select (11);
        synth.clearReceived();

        c.change();
        pump();
        const auto sent = patchValuesReceived();
        for (const auto& value : c.sent)
            EXPECT_NE (std::find (sent.begin(), sent.end(), value), sent.end()) << "parameter " << value.first;
        for (const auto& [parameter, value] : sent)
        {
            EXPECT_EQ (std::count_if (sent.begin(), sent.end(), [p = parameter] (const auto& v) { return v.first == p; }), 1)
                << "parameter " << parameter << " sent more than once";
            EXPECT_EQ (onDevice (parameter), edited (parameter)) << "parameter " << parameter;
        }
    }
}

//==============================================================================
// Arpeggiator values the synthesizer reports

TEST_F (AuxPageOnTheSynth, ReportedArpeggiatorValuesAreKeptMarkedAndSavedButNotSentBack)
{
    struct Report
    {
        int parameter, value;
    };
    const Report reports[] = {
        { P_ARP_ENABLE, 127 }, { P_ARP_BANK, 1 },        { P_ARP_PATTERN, 20 },   { P_ARP_MODE, 1 },
        { P_ARP_NOTE_ORDER, 3 }, { P_ARP_OCTAVE, 2 },     { P_ARP_SYNC_BIPOLAR, 3 }, { P_ARP_LATCH, 127 },
    };
    putOnDevice (5, patchOf (5, { { P_ARP_ENABLE, 0 }, { P_ARP_BANK, 0 }, { P_ARP_PATTERN, 0 }, { P_ARP_MODE, 0 },
                                  { P_ARP_NOTE_ORDER, 0 }, { P_ARP_OCTAVE, 0 }, { P_ARP_SYNC_BIPOLAR, 0 },
                                  { P_ARP_LATCH, 0 } }));
    connectLoadedAndQuiet();
    select (5);

    for (const auto& r : reports)
    {
        SCOPED_TRACE (r.parameter);
        access->patchModified() = false;
        editor->getPatchSelector().setModified (0, 5, false);
        synth.clearReceived();

        synth.changeOnDevice (r.parameter, r.value, { VirtualSynth::parameterReport (r.parameter, r.value) });
        pump();
        EXPECT_EQ (edited (r.parameter), r.value);
        EXPECT_TRUE (access->patchModified());
        EXPECT_TRUE (editor->getPatchSelector().isModified());
        EXPECT_EQ (patchValuesReceived(), (std::vector<std::pair<int, int>> {})) << "nothing goes back";
    }

    // What the page shows.
    EXPECT_EQ (aux.combos.at (P_ARP_MODE)->getText(), "Phrase");
    EXPECT_EQ (aux.combos.at (P_ARP_BANK)->getText(), "B");
    EXPECT_TRUE (aux.toggles.at ({ P_ARP_LATCH, 0 })->getToggleState());

    // A save stores what the synthesizer plays.
    handle (MSG_FILE_DIALOG_EXECUTE, 3, 0, 0);
    for (const auto& r : reports)
    {
        EXPECT_EQ (synth.patches[0][5][(size_t) r.parameter], r.value) << r.parameter;
        EXPECT_EQ (editor->getPatchStore()[patchStoreIndex (0, 5) + r.parameter], r.value) << r.parameter;
    }
}
} // namespace
