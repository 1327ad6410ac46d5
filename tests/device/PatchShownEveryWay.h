#pragma once

#include "device/DeviceLinkTestFixture.h"

#include "device/GlobalBlock.h"
#include "device/PatchRecord.h"
#include "device/SysExMessages.h"
#include "pages/global/allOther.h"
#include "support/PatchFileBytes.h"
#include "support/TextBankFiles.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace tolvek::test
{
using Values = std::vector<std::pair<int, int>>;

/** The ways a patch comes to be shown. */
enum class Way
{
    editor,        // chosen in the selector
    programChange, // bank select and program change from the synthesizer
    dump,          // a patch dump the synthesizer sends on its own
    fileImport,    // a single-patch file loaded into the editor
    textBank,      // a text bank loaded in place of the store
    initSound,     // "INIT  SOUND"
};

inline const char* wayName (Way way)
{
    switch (way)
    {
        case Way::editor: return "chosen in the editor";
        case Way::programChange: return "program change from the synthesizer";
        case Way::dump: return "dump from the synthesizer";
        case Way::fileImport: return "file import";
        case Way::textBank: return "text bank";
        case Way::initSound: return "init sound";
    }
    return "?";
}

inline constexpr Way allWays[] = { Way::editor, Way::programChange, Way::dump, Way::fileImport, Way::textBank, Way::initSound };


/** The editor on a synthesizer filled with test content, loaded and quiet,
    that shows a patch in each of the ways above. */
class PatchShownEveryWay : public DeviceLinkTest
{
protected:
    ScratchFolder files;

    // The slot the tests show first, and the slot shown after it.
    static constexpr int firstBank = 1, firstNumber = 5;
    static constexpr int nextBank = 2, nextNumber = 9;

    void SetUp() override
    {
        DeviceLinkTest::SetUp();
        synth.fillWithTestContent();
        connectLoadedAndQuiet();
        ASSERT_LT (outChannel(), 16) << "the synthesizer's choices are heard on it";
    }

    int outChannel() { return editor->getGlobalPage().getGlobalParameter (globalblock::GB_MIDI_OUT_CHANNEL); }

    /** Sets values of a slot on the synthesizer and in the editor's store alike. */
    void setSlot (int bank, int number, const Values& values)
    {
        for (const auto& [p, v] : values)
        {
            synth.patches[(size_t) bank][(size_t) number][(size_t) p] = (uint8_t) v;
            access->patchStore().set (patchStoreIndex (bank, number) + p, v);
        }
    }

    void selectInEditor (int bank, int number)
    {
        access->patchModified() = false; // no question to save first
        select (bank, number);
    }

    /** The first patch with these values, chosen in the editor, then quiet. */
    void showFirst (const Values& values)
    {
        setSlot (firstBank, firstNumber, values);
        selectInEditor (firstBank, firstNumber);
        synth.clearReceived();
    }

    void sendController (int controller, int value)
    {
        synth.sendUnasked (synth.controller (controller, value));
        pump();
    }

    void sendNrpn (int number, int value)
    {
        for (const auto& m : synth.nrpn (number, value))
            synth.sendUnasked (m);
        pump();
    }

    /** Shows a patch with these values the given way: in the next slot, or,
        for the text bank and the init sound, in the current one. */
    void show (Way way, const Values& values)
    {
        switch (way)
        {
            case Way::editor:
                setSlot (nextBank, nextNumber, values);
                selectInEditor (nextBank, nextNumber);
                break;

            case Way::programChange:
            {
                setSlot (nextBank, nextNumber, values);
                synth.pickPatchByProgramChange (nextBank, nextNumber);
                pump();
                break;
            }

            case Way::dump:
                setSlot (nextBank, nextNumber, values);
                synth.choosePatchOnDevice (nextBank, nextNumber);
                pump();
                break;

            case Way::fileImport:
            {
                auto patch = patchWith (3);
                for (const auto& [p, v] : values)
                    patch[(size_t) p] = (uint8_t) v;
                const auto bytes = patchRecord (nextBank, nextNumber, patch);
                const auto file = files.write ("one.syx", bytes.data(), bytes.size());
                loadFile (file, 2, nextBank, nextNumber); // into the editor only, at the next slot
                break;
            }

            case Way::textBank:
            {
                const int bank = access->currentBank(), number = access->currentProgram();
                std::string text;
                for (int b = 0; b < kNumBanks; ++b)
                    for (int n = 0; n < kPatchesPerBank; ++n)
                        for (int p = 0; p < kPatchSize; ++p)
                        {
                            int v = access->patchStore()[patchStoreIndex (b, n) + p];
                            if (b == bank && n == number)
                                for (const auto& [q, w] : values)
                                    if (q == p)
                                        v = w;
                            text += textBankLine (p, v);
                        }
                const auto file = textBanks.folder.getChildFile ("voice.txt");
                file.replaceWithText (text);
                editor->loadSoundBankFile ("voice.txt");
                pump();
                break;
            }

            case Way::initSound:
                for (const auto& [p, v] : values)
                    access->initPatch()[(size_t) p] = (uint8_t) v;
                for (auto* child : editor->getChildren())
                    if (auto* button = dynamic_cast<juce::TextButton*> (child); button != nullptr && button->getButtonText() == "INIT  SOUND")
                        button->triggerClick();
                pump();
                break;
        }
    }

    /** Patch parameter changes the synthesizer received, in order. */
    Values changesReceived() const
    {
        Values changes;
        for (const auto& r : synth.received)
            if (r.kind == Request::singleValue)
                if (const auto c = sysex::parseIndexValue (r.bytes.data(), (int) r.bytes.size()); c && c->index < kPatchSize)
                    changes.emplace_back (c->index, c->value);
        return changes;
    }

    int changesOf (int p) const
    {
        const auto all = changesReceived();
        return (int) std::count_if (all.begin(), all.end(), [p] (const auto& c) { return c.first == p; });
    }
};
} // namespace tolvek::test
