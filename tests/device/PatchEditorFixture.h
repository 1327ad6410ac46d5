#pragma once

#include "support/EditorFixture.h"

#include "common/CCustomMessage.h"
#include "common/MessageCodes.h"
#include "device/PatchRecord.h"
#include "device/SysExMessages.h"
#include "device/TimerIds.h"

#include <utility>
#include <vector>

namespace tolvek::test
{
/** An editor connected to the synthesizer's ports, with a complete store,
    its pages taken for slot A-001's patch, and nothing sent yet. */
class PatchEditorFixture : public EditorFixture
{
protected:
    /** Tests that bind plain controls of their own clear the pages' bindings. */
    bool keepPageBindings = false;

    void SetUp() override
    {
        ports.outputNames = { "TolVek MIDI 1" };
        ports.inputNames = { "TolVek MIDI 1" };
        makeEditor();
        editor->stopTimer (TIMER_CONNECT_POLL);
        editor->openDeviceOutput();
        editor->openDeviceInput();
        ASSERT_EQ (editor->getPortState(), 3);
        editor->fillStoreFromFactoryBank();
        access->pagesShown().slotShown (access->patchStore().getRawDataPointer());
        // The editor stands for one that loaded the device's blocks.
        access->holdEverySettingsBlock();
        if (! keepPageBindings)
            access->clearBindings();
        drainMessages();
        ports.clearSent();
    }

    /** Handles one message now, as the message loop would. */
    void handle (int code, int p1 = 0, int p2 = 0, int p3 = 0)
    {
        editor->handleMessage (CCustomMessage (code, p1, p2, p3));
    }

    std::vector<std::vector<uint8_t>> sent() const { return ports.sentBytes(); }

    /** The parameter changes sent, as (parameter, value) in order. */
    std::vector<std::pair<int, int>> parameterChangesSent() const
    {
        std::vector<std::pair<int, int>> changes;
        for (const auto& bytes : ports.sentBytes())
            if (bytes.size() == 14 && bytes[7] == 0x09)
                if (const auto change = sysex::parseIndexValue (bytes.data(), (int) bytes.size()))
                    changes.emplace_back (change->index, change->value);
        return changes;
    }

    int storeValue (int bank, int number, int p)
    {
        return access->patchStore()[patchStoreIndex (bank, number) + p];
    }

    void setStoreValue (int bank, int number, int p, int value)
    {
        access->patchStore().set (patchStoreIndex (bank, number) + p, value);
    }

    static std::vector<uint8_t> framed (std::initializer_list<uint8_t> body)
    {
        std::vector<uint8_t> bytes { 0xF0, 0x00, 0x20, 0x54, 0x21, 0x00 };
        bytes.insert (bytes.end(), body);
        return bytes;
    }
};
} // namespace tolvek::test
