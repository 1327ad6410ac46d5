#pragma once

#include <juce_core/juce_core.h>

/** The names of the 512 factory patches, built into the editor: the selector,
    the category manager and the file dialog show them until the store's own
    names arrive. Read-only; names are 1 to 10 characters without trailing
    blanks. */
struct FactoryPatchNames
{
    static constexpr int numBanks = 4;
    static constexpr int patchesPerBank = 128;

    /** The name of a slot (bank 0..3, number 0..127); an empty text for a
        slot outside the banks. */
    static const char* name (int bank, int number);
};

/** factoryPatchName (bank, number) as a juce::String. */
juce::String factoryPatchName (int bank, int number);
