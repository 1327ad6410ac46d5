/*
 * Tests the factory patch name table through its two entry points: factoryPatchName, which gives a
 * juce::String for a bank and slot, and FactoryPatchNames::name, which gives a C string. Every
 * name in banks 0 to 3 must be 1 to 10 letters, digits, spaces or hyphens with no trailing space,
 * banks 2 and 3 hold only "Init", and slots off the grid give "".
 */
#include "library/FactoryPatchNames.h"

#include <gtest/gtest.h>

TEST (FactoryPatchNames, KnownSlots)
{
    struct Case { int bank, number; const char* name; };
    const Case cases[] = {
        { 0, 0, "TolvekGO" }, { 0, 20, "Plugger" }, { 0, 127, "Init" },
        { 1, 0, "Trigggg" }, { 1, 4, "80Back" }, { 1, 28, "Plugger" },
        { 1, 121, "Si Sine BS" }, { 1, 127, "WoodSeq" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (factoryPatchName (c.bank, c.number), juce::String (c.name)) << c.bank << "/" << c.number;
}

TEST (FactoryPatchNames, EveryNameIsShortPlainTextAndBanksCAndDAreInit)
{
    for (int bank = 0; bank < 4; ++bank)
    {
        for (int number = 0; number < 128; ++number)
        {
            const juce::String name = factoryPatchName (bank, number);
            SCOPED_TRACE (juce::String (bank) + "/" + juce::String (number) + " \"" + name + "\"");
            EXPECT_GE (name.length(), 1);
            EXPECT_LE (name.length(), 10);
            EXPECT_FALSE (name.endsWithChar (' '));
            EXPECT_TRUE (name.containsOnly ("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 -"));
            if (bank >= 2)
            {
                EXPECT_EQ (name, "Init");
            }
        }
    }
}

TEST (FactoryPatchNames, SlotsOutsideTheBanksHaveNoName)
{
    // Each pair moves one coordinate just past one end of the 4 by 128 grid, so both edges of bank
    // and number are checked.
    for (auto [bank, number] : { std::pair { -1, 0 }, { 4, 0 }, { 0, -1 }, { 0, 128 } })
        EXPECT_STREQ (FactoryPatchNames::name (bank, number), "");
}
