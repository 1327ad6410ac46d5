/*
 * Checks the factory patch banks one parameter at a time. It tests that each value is in range and
 * that each record holds its own slot and name. It also tests that modulation links are single
 * steps, that A128 and banks C and D hold the init patch, and that no two sounds in banks A and B
 * are the same. Sounds must match what their names suggest, and every control bound to a parameter
 * in the editor must be able to show each factory value. The helpers read one parameter, label a
 * slot, and run a check over every slot with that label attached to its failures.
 */
#include "resources/FactoryBank.h"

#include "device/ParamControllerTable.h"
#include "device/PatchRecord.h"
#include "library/FactoryPatchNames.h"
#include "support/EditorFixture.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
using namespace tolvek::test;

int value (int bank, int number, int p)
{
    // Indexes the record directly with no range check, so `p` must be below kPatchSize.
    return FactoryBank::record (bank, number)[p];
}

juce::String slotName (int bank, int number)
{
    // Builds the bank letter from 'A' plus the bank, then the 1-based number padded to three
    // digits, then the name. For example, bank 0, number 127 gives "A128" followed by a space and
    // the name.
    return juce::String::charToString ((juce::juce_wchar) ('A' + bank)) + juce::String (number + 1).paddedLeft ('0', 3)
         + " " + factoryPatchName (bank, number);
}

template <typename Check>
void forEachSlot (Check check)
{
    for (int bank = 0; bank < FactoryBank::numBanks; ++bank)
        for (int number = 0; number < FactoryBank::patchesPerBank; ++number)
        {
            // Every failure raised inside `check` carries this label, so a report names the slot
            // it came from.
            SCOPED_TRACE (slotName (bank, number));
            check (bank, number);
        }
}

TEST (FactoryBank, EveryValueInItsRangeWithTheSlotAndTheNameInPlace)
{
    // Fails the build, rather than a run, if the bank and the editor's patch store ever differ in
    // size.
    static_assert (FactoryBank::size == kPatchStoreSize);
    forEachSlot ([] (int bank, int number) {
        for (int p = 0; p < kPatchSize; ++p)
        {
            const auto range = parameterRange (p);
            EXPECT_GE (value (bank, number, p), range.minimum) << "parameter " << p;
            EXPECT_LE (value (bank, number, p), range.maximum) << "parameter " << p;
        }
        // The slot fields hold the record's own bank and number, both 0-based.
        EXPECT_EQ (value (bank, number, P_BANK), bank);
        EXPECT_EQ (value (bank, number, P_PATCH), number);

        int32_t values[kPatchSize];
        for (int p = 0; p < kPatchSize; ++p)
            values[p] = value (bank, number, p);
        // The name is stored inside the parameter values. It must match the listed name padded
        // with spaces to kNameLength.
        EXPECT_EQ (patchNameFromValues (values), factoryPatchName (bank, number).paddedRight (' ', kNameLength));
    });
}

TEST (FactoryBank, ModulationDestinationsAreItemsAndLinksAreSingleSteps)
{
    forEachSlot ([] (int bank, int number) {
        // There are sixteen modulation slots, each three parameters apart. Slot k's destination
        // sits at P_MOD1_DEST + 3k.
        for (int k = 0; k < 16; ++k)
        {
            const int destination = value (bank, number, P_MOD1_DEST + 3 * k);
            // A destination from 64 to 79 links to slot (destination - 64). For example, 66 links
            // to the third slot.
            EXPECT_TRUE (destination <= 32 || (destination >= 64 && destination <= 79)) << "slot " << k + 1;
            if (destination < 64)
                continue;
            const int target = destination - 64;
            EXPECT_NE (target, k) << "slot " << k + 1 << " links to itself";
            // The linked slot's own destination must be below 64, so following a link never leads
            // to another link.
            EXPECT_LT (value (bank, number, P_MOD1_DEST + 3 * target), 64) << "slot " << k + 1 << " links on";
        }
    });
}

TEST (FactoryBank, A128AndBanksCAndDAreTheInitPatch)
{
    for (int p = 0; p < kPatchSize; ++p)
    {
        // A128 equals the init patch except for its patch number and its arp pattern.
        const int expected = p == P_PATCH ? 127 : (p == P_ARP_PATTERN ? 91 : kInitPatch[(size_t) p]);
        EXPECT_EQ (value (0, 127, p), expected) << "A128 parameter " << p;
    }
    for (int bank = 2; bank < 4; ++bank)
        for (int number = 0; number < 128; ++number)
            for (int p = 0; p < kPatchSize; ++p)
            {
                const int expected = p == P_BANK ? bank : (p == P_PATCH ? number : kInitPatch[(size_t) p]);
                // ASSERT_EQ ends the test at the first mismatch, which keeps one bad slot from
                // flooding the report with failures across 256 slots.
                ASSERT_EQ (value (bank, number, p), expected) << slotName (bank, number) << " parameter " << p;
            }
}

TEST (FactoryBank, EverySoundOfBanksAAndBIsItsOwn)
{
    // Parameters 0 to 177 without the slot: what one hears.
    const auto sound = [] (int bank, int number) {
        std::vector<int> v;
        // The loop stops before P_NAME_0, so two patches that differ only in name count as the
        // same sound.
        for (int p = 0; p < P_NAME_0; ++p)
            if (p != P_BANK && p != P_PATCH)
                v.push_back (value (bank, number, p));
        return v;
    };

    std::set<std::vector<int>> sounds;
    // Seeding the set with C001 makes any A or B slot that equals the init patch fail. A128 is
    // skipped because the previous test pins it to the init patch.
    sounds.insert (sound (2, 0)); // the init patch
    for (int bank = 0; bank < 2; ++bank)
        for (int number = 0; number < 128; ++number)
            if (! (bank == 0 && number == 127))
            {
                // `insert(...).second` is false when an equal vector is already in the set.
                EXPECT_TRUE (sounds.insert (sound (bank, number)).second) << slotName (bank, number) << " repeats a sound";
            }
}

TEST (FactoryBank, SoundsKeepTheirNamesPromises)
{
    forEachSlot ([] (int bank, int number) {
        const auto name = factoryPatchName (bank, number);
        // Banks C and D and any slot named "Init" are skipped, because they hold the init patch.
        if (bank >= 2 || name == "Init")
            return;

        if (name.containsIgnoreCase ("bass"))
        {
            // Low, one voice, and a filter that opens and closes again.
            EXPECT_EQ (value (bank, number, P_MONO_POLY), 0);
            EXPECT_LT (value (bank, number, P_OSC1_COARSE), 64);
            EXPECT_GE (value (bank, number, P_FILTER_ENV_AMT), 60);
            EXPECT_GT (value (bank, number, P_ENV2_DECAY), 0);
            EXPECT_LE (value (bank, number, P_ENV2_SUSTAIN), 20);
        }
        if (name.containsIgnoreCase ("pad"))
        {
            // Slow to rise and slow to fall.
            EXPECT_GE (value (bank, number, P_ENV1_ATTACK), 60);
            EXPECT_GE (value (bank, number, P_ENV1_RELEASE), 70);
        }
        // "harp" is excluded because a case-insensitive search for "arp" also matches inside it.
        if (name.containsIgnoreCase ("arp") && ! name.containsIgnoreCase ("harp"))
        {
            EXPECT_NE (value (bank, number, P_ARP_ENABLE), 0);
        }
        if (name.containsIgnoreCase ("organ"))
        {
            EXPECT_GE (value (bank, number, P_ENV1_SUSTAIN), 120);
        }
        if (name.containsIgnoreCase ("fuzz"))
        {
            EXPECT_EQ (value (bank, number, P_FX1_TYPE), 2);
            EXPECT_EQ (value (bank, number, P_FX1_DIST_TYPE), 2);
        }
        // The external input stays out of every factory sound.
        EXPECT_EQ (value (bank, number, P_MIX_EXTERNAL), 0);
    });
}

class FactoryBankInTheEditor : public EditorFixture
{
};

// Every value that a page control shows is one it can show: an item of its
// list, a position of its knob.
TEST_F (FactoryBankInTheEditor, EveryBoundControlCanShowEveryFactoryValue)
{
    // Builds the editor so its page controls exist and are bound to parameters.
    makeEditor();
    int listsChecked = 0;
    forEachSlot ([&] (int bank, int number) {
        for (int p = 0; p < kPatchSize; ++p)
        {
            const int v = value (bank, number, p);
            if (auto* list = access->boundCombo (p))
            {
                // Each list item's id is the value plus one, since a JUCE ComboBox item id cannot
                // be 0. indexOfItemId gives -1 when no item has that id.
                EXPECT_GE (list->indexOfItemId (v + 1), 0) << "parameter " << p << " value " << v;
                ++listsChecked;
            }
            if (auto* knob = access->boundSlider (p))
            {
                // The cutoff knob shows the two cutoff parameters combined. For example, an MSB of
                // 64 and an LSB of 5 show as 64 × 128 + 5 = 8197. Every other knob shows the value
                // minus the parameter's offset.
                const int shown = p == P_FILTER_CUTOFF_MSB ? v * 128 + value (bank, number, P_FILTER_CUTOFF_LSB)
                                                           : v - parameterOffset (p);
                EXPECT_GE (shown, knob->getMinimum()) << "parameter " << p;
                EXPECT_LE (shown, knob->getMaximum()) << "parameter " << p;
            }
        }
    });
    // Keeps the test from passing without checking anything if no parameter has a bound list.
    EXPECT_GT (listsChecked, 0);
}
} // namespace
