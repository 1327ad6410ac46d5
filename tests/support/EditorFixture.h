#pragma once

#include "editor/MainContentComponent.h"
#include "support/FakeDialogService.h"
#include "support/FakeMidiPortService.h"
#include "support/MainContentComponentTestAccess.h"
#include "support/MessagePump.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

namespace tolvek::test
{
/** A main component on scripted ports and dialogs. Set port names in
    configurePorts() (or before calling makeEditor()) to build with them. */
class EditorFixture : public ::testing::Test
{
protected:
    FakeMidiPortService ports;
    FakeDialogService dialogs;
    ScratchFolder textBanks; // where the editor looks for a text bank: empty unless a test writes one
    std::unique_ptr<MainContentComponent> editor;
    std::unique_ptr<MainContentComponentTestAccess> access;
    /** What the firmware updater carries: synthetic data when a test sets it. */
    const UpdateSequence::BuiltInData* updateData = nullptr;

    void makeEditor()
    {
        editor = std::make_unique<MainContentComponent> (EditorServices { ports, dialogs, updateData });
        editor->setTextBankFolder (textBanks.folder);
        access = std::make_unique<MainContentComponentTestAccess> (*editor);
    }

    void TearDown() override
    {
        access.reset();
        editor.reset();
        drainMessages (2); // nothing queued for the editor may be delivered after it
    }
};
} // namespace tolvek::test
