// A patch renamed in the selector while the load-all runs: the device's
// current patch, stored into its slot at the load's end, carries the new
// name, and every name table, the selector's mark and "Save Patch" follow it.

#include "device/RequestsOutFixture.h"

#include "library/saveLoadFileDialog.h"
#include "support/PatchNameTables.h"

namespace
{
using namespace tolvek::test;

class RenameDuringALoadAll : public RequestsOut
{
protected:
    enum class RenameAt
    {
        nowhere,             // no load runs: the control
        beforeTheRequest,    // the init patch, the step before the current patch, is awaited
        whileItIsOut,        // the current patch is asked for
        whileItIsAskedAgain, // a knob turned spoiled the first answer; the repeat is out
        beforeALoadAll,      // nothing out, then a load-all
    };

    static const char* caseName (RenameAt at)
    {
        switch (at)
        {
            case RenameAt::nowhere: return "no load running";
            case RenameAt::beforeTheRequest: return "typed before the current patch is asked for";
            case RenameAt::whileItIsOut: return "typed while the current patch is asked for";
            case RenameAt::whileItIsAskedAgain: return "typed while the current patch is asked for again";
            case RenameAt::beforeALoadAll: return "typed before a load-all";
        }
        return "";
    }

    void startOnTheDesktop()
    {
        startAfresh();
        connectLoadedAndQuiet();
        editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
        editor->setVisible (true);
    }

    void rename()
    {
        renameInSelector (editor->getPatchSelector(), "Renamed");
        pump();
    }

    void renameAt (RenameAt at)
    {
        switch (at)
        {
            case RenameAt::nowhere:
                rename();
                return;

            case RenameAt::beforeTheRequest:
                holdFrom (0, Request::patch, 4 * 128); // the init patch
                ASSERT_EQ (synth.countReceived (Request::currentPatch), 0);
                rename();
                ASSERT_NO_FATAL_FAILURE (letTheAnswersCome());
                return;

            case RenameAt::whileItIsOut:
                changeWhileTheCurrentPatchIsAwaited (PatchAnswer::onItsWay, [this] { rename(); });
                return;

            case RenameAt::whileItIsAskedAgain:
                holdFrom (0, Request::currentPatch, 0);
                turnTheGlideKnob (108);
                pump();
                synth.releaseHeldAnswer(); // without the knob's value: asked again
                pump();
                ASSERT_EQ (synth.countReceived (Request::currentPatch), 2);
                rename();
                ASSERT_NO_FATAL_FAILURE (letTheAnswersCome());
                return;

            case RenameAt::beforeALoadAll:
                rename();
                ASSERT_NO_FATAL_FAILURE (loadAll());
                return;
        }
    }

    static juce::String nameOf (const int32_t* parameters) { return patchNameFromValues (parameters); }
};

TEST_F (RenameDuringALoadAll, TheNameTheDevicePlaysUnderIsShownMarkedAndOfferedForSaving)
{
    for (auto at : { RenameAt::nowhere, RenameAt::beforeTheRequest, RenameAt::whileItIsOut,
                     RenameAt::whileItIsAskedAgain, RenameAt::beforeALoadAll })
    {
        SCOPED_TRACE (caseName (at));
        startOnTheDesktop();
        ASSERT_NO_FATAL_FAILURE (renameAt (at));

        // The device and the edit buffer hold the new name.
        ASSERT_EQ (nameOf (access->editBuffer().data()), "Renamed   ");
        EXPECT_EQ (juce::String (nameIn (synth.editBuffer)), "Renamed   ");

        // The device's current patch is stored into its slot at a load-all's
        // end; with no load the slot keeps its stored name. Every table shows
        // the stored one.
        const auto stored = nameOf (editor->getPatchStore().getRawDataPointer() + patchStoreIndex (0, 0));
        EXPECT_EQ (stored, at == RenameAt::nowhere ? "A-001     " : "Renamed   ");
        EXPECT_EQ (nameInEveryTable (*editor, 0, 0), stored);

        // The selector shows the new name marked, and the editor still counts
        // it as an unsaved rename.
        auto& selector = editor->getPatchSelector();
        const auto shown = selector.getNameLabel().getText();
        EXPECT_TRUE (shown.endsWithChar ('*')) << shown;
        EXPECT_EQ (shown.trimCharactersAtEnd ("*").trimEnd(), "Renamed");
        EXPECT_TRUE (selector.isModified());
        EXPECT_TRUE (access->nameEdited());
        EXPECT_TRUE (access->patchModified());

        // "Save Patch" offers the name the synthesizer plays under.
        editor->askToSavePatch();
        EXPECT_EQ (editor->getFileDialog().getNameLabel().getText().trimEnd(), "Renamed");
    }
}

TEST_F (RenameDuringALoadAll, ACurrentPatchWithoutTheRenameDropsIt)
{
    // The control: the device lost the name: the current patch it sends carries its old
    // one, which the editor then shows unmarked.
    startOnTheDesktop();
    rename();
    std::copy_n (synth.patches[0][0].begin() + P_NAME_0, kNameLength, synth.editBuffer.begin() + P_NAME_0);
    ASSERT_NO_FATAL_FAILURE (loadAll());

    EXPECT_EQ (nameOf (access->editBuffer().data()), "A-001     ");
    EXPECT_EQ (nameInEveryTable (*editor, 0, 0), "A-001     ");
    EXPECT_EQ (editor->getPatchSelector().getNameLabel().getText(), "A-001     ");
    EXPECT_FALSE (access->nameEdited());
    EXPECT_FALSE (access->patchModified());
}
} // namespace
