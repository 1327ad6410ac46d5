// A patch the editor makes current (chosen in the selector, a single-patch
// file loaded into the editor only, "INIT  SOUND") reaches the virtual
// synthesizer whole, whatever the synthesizer played before: every
// parameter of the sound, each once.

#include "device/LoadedFromTheSynthFixture.h"

#include "common/CCustomMessage.h"
#include "common/MessageCodes.h"

#include "device/GlobalBlock.h"
#include "device/PatchRecord.h"
#include "device/SysExMessages.h"
#include "pages/global/allOther.h"
#include "support/PatchFileBytes.h"
#include "support/SelectedPatchValues.h"

#include <array>

namespace
{
using namespace tolvek::test;

/** How the patch comes to be current. */
enum class Way
{
    selection,  // chosen in the selector
    fileImport, // a single-patch file, "Load Patch(es) into Editor only"
    initSound,  // "INIT  SOUND"
};

/** What the synthesizer played before, unknown to the editor. */
enum class Before
{
    // Values the editor never heard of: edits the synthesizer did not
    // report, changes it missed while switched off.
    strayValues,
    // A patch picked on the synthesizer whose slot the editor holds
    // otherwise (a file loaded into the editor only).
    slotPickedOnTheSynth,
};

struct Case
{
    const char* name;
    Way way;
    Before before;
};

void PrintTo (const Case& c, std::ostream* os)
{
    *os << c.name;
}

constexpr int shownBank = 0, shownNumber = 20; // the patch shown before
constexpr int nextBank = 2, nextNumber = 9;     // where the patch made current comes to

class WholePatchOnTheSynth : public LoadedFromTheSynth, public ::testing::WithParamInterface<Case>
{
protected:
    ScratchFolder files;

    void putInStore (int bank, int number, const PatchBytes& patch)
    {
        for (int k = 0; k < kPatchSize; ++k)
            access->patchStore().set (patchStoreIndex (bank, number) + k, patch[(size_t) k]);
    }

    /** The patch shown first: the editor's, in its slot. */
    static PatchBytes shownFirst()
    {
        auto p = patchWith (20);
        p[P_BANK] = shownBank;
        p[P_PATCH] = shownNumber;
        return p;
    }

    /** The patch made current: other values than the one shown before,
        but the same modulation sources (their lists already show them),
        and an arpeggiator bank beyond the list's "A" and "B". */
    static PatchBytes toMakeCurrent()
    {
        auto p = patchWith (41);
        p[P_BANK] = nextBank;
        p[P_PATCH] = nextNumber;
        const auto before = shownFirst();
        for (int slot = 0; slot < 16; ++slot)
            p[(size_t) (P_MOD1_SOURCE + 3 * slot)] = before[(size_t) (P_MOD1_SOURCE + 3 * slot)];
        p[P_ARP_BANK] = 9;
        return p;
    }

    void setUpBefore (Before before, const PatchBytes& toCome)
    {
        putInStore (shownBank, shownNumber, shownFirst());
        switch (before)
        {
            case Before::strayValues:
                access->patchModified() = false;
                select (shownBank, shownNumber);
                // Every value of the sound differs from the patch to come.
                for (int p = 0; p < P_NAME_0; ++p)
                    if (p != P_BANK && p != P_PATCH)
                        synth.editBuffer[(size_t) p] = (uint8_t) ((toCome[(size_t) p] + 1) & 0x7F);
                break;

            case Before::slotPickedOnTheSynth:
                // The synthesizer plays its own slot; the editor shows its copy.
                synth.pickPatchByProgramChange (shownBank, shownNumber);
                pump();
                ASSERT_EQ (access->currentProgram(), shownNumber);
                ASSERT_NE (synth.editBuffer[P_MOD1_SOURCE], shownFirst()[P_MOD1_SOURCE]);
                break;
        }
        synth.clearReceived();
    }

    void makeCurrent (Way way, const PatchBytes& patch)
    {
        switch (way)
        {
            case Way::selection:
                putInStore (nextBank, nextNumber, patch);
                access->patchModified() = false;
                select (nextBank, nextNumber);
                break;

            case Way::fileImport:
            {
                const auto bytes = patchRecord (nextBank, nextNumber, patch);
                loadFile (files.write ("one.syx", bytes.data(), bytes.size()), 2, nextBank, nextNumber);
                break;
            }

            case Way::initSound:
                std::copy (patch.begin(), patch.end(), access->initPatch().begin());
                editor->buttonClicked (&access->initSoundButton());
                pump();
                break;
        }
    }

    /** How often each patch parameter reached the synthesizer. */
    std::array<int, kPatchSize> timesReceived() const
    {
        std::array<int, kPatchSize> times {};
        for (const auto& r : synth.received)
            if (r.kind == Request::singleValue)
                if (const auto c = sysex::parseIndexValue (r.bytes.data(), (int) r.bytes.size());
                    c && r.bytes[7] == 0x09 && c->index < kPatchSize)
                    ++times[(size_t) c->index];
        return times;
    }
};

TEST_P (WholePatchOnTheSynth, TheSynthesizerHoldsEveryParameterOfTheSoundSentOnce)
{
    const auto c = GetParam();
    const auto patch = toMakeCurrent();
    setUpBefore (c.before, patch);
    makeCurrent (c.way, patch);

    const auto& edited = access->editBuffer();
    for (int p = 0; p < P_NAME_0; ++p)
    {
        EXPECT_EQ ((int) synth.editBuffer[(size_t) p], edited[(size_t) p]) << "parameter " << p;
        if (p != P_BANK && p != P_PATCH)
        {
            EXPECT_EQ (edited[(size_t) p], selectedValue (patch, p)) << "parameter " << p << " of the patch";
        }
    }

    // The external input's level and source, sent now, are shown too.
    EXPECT_EQ (access->boundSlider (P_MIX_EXTERNAL)->getValue(), (double) edited[P_MIX_EXTERNAL]);
    EXPECT_EQ (access->boundCombo (P_EXT_SOURCE)->getSelectedId(), edited[P_EXT_SOURCE] + 1);

    // The slot's bank and number go first, for a slot of the store; the
    // init sound stays in the slot the device has.
    const auto times = timesReceived();
    const int slotTimes = c.way == Way::initSound ? 0 : 1;
    for (int p = 0; p < P_NAME_0; ++p)
        EXPECT_EQ (times[(size_t) p], p == P_BANK || p == P_PATCH ? slotTimes : 1) << "parameter " << p << " sent";
}

// Patches chosen faster than the message loop sends them: only the last
// goes out whole, once, and the synthesizer ends holding the edit buffer.
TEST_F (WholePatchOnTheSynth, PatchesChosenInARowSendOnlyTheLastOneWhole)
{
    const auto last = toMakeCurrent();
    auto first = patchWith (63);
    first[P_BANK] = shownBank;
    first[P_PATCH] = shownNumber;
    putInStore (shownBank, shownNumber, first);
    putInStore (nextBank, nextNumber, last);
    access->patchModified() = false;

    for (const auto& [bank, number] : { std::pair { shownBank, shownNumber }, std::pair { nextBank, nextNumber } })
    {
        editor->getPatchSelector().selectPatch (bank, number);
        editor->handleMessage (CCustomMessage (MSG_SELECT_PATCH, bank, number));
    }
    pump();

    const auto& edited = access->editBuffer();
    const auto times = timesReceived();
    for (int p = 0; p < P_NAME_0; ++p)
    {
        EXPECT_EQ ((int) synth.editBuffer[(size_t) p], edited[(size_t) p]) << "parameter " << p;
        if (p != P_BANK && p != P_PATCH)
            EXPECT_EQ (times[(size_t) p], 1) << "parameter " << p << " sent";
    }
    EXPECT_EQ (edited[P_GLIDE_TIME], selectedValue (last, P_GLIDE_TIME)) << "the last patch is shown";
}

INSTANTIATE_TEST_SUITE_P (
    EveryWay, WholePatchOnTheSynth,
    ::testing::Values (Case { "SelectionAfterStrayValues", Way::selection, Before::strayValues },
                       Case { "SelectionAfterASlotPickedOnTheSynth", Way::selection, Before::slotPickedOnTheSynth },
                       Case { "FileAfterStrayValues", Way::fileImport, Before::strayValues },
                       Case { "FileAfterASlotPickedOnTheSynth", Way::fileImport, Before::slotPickedOnTheSynth },
                       Case { "InitSoundAfterStrayValues", Way::initSound, Before::strayValues },
                       Case { "InitSoundAfterASlotPickedOnTheSynth", Way::initSound, Before::slotPickedOnTheSynth }),
    [] (const auto& info) { return std::string (info.param.name); });
} // namespace
