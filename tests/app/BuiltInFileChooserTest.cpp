// JUCE's own file browser as the editor shows it where the desktop has no
// chooser: Return on a typed name or path does what the panel's button does,
// and the panel's own texts are readable in the editor's colours.

#include "app/BuiltInFileChooser.h"

#include "support/ColourContrast.h"
#include "support/EditorFixture.h"
#include "support/MessagePump.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{
using namespace tolvek::test;

// Each test gets its own scratch folder. open() builds a chooser over that folder and launches it,
// and any answer the callback gives lands in answer, so an empty optional means the callback never
// ran.
class BuiltInFileChooserPanel : public testing::Test
{
protected:
    ScratchFolder scratch;
    std::unique_ptr<BuiltInFileChooser> chooser;
    std::optional<juce::File> answer;

    void open (int modeFlags)
    {
        // canSelectFiles is always added, so a case's mode only chooses between save and open.
        chooser = std::make_unique<BuiltInFileChooser> ("Save file", scratch.folder, "*.syx",
                                                        modeFlags | juce::FileBrowserComponent::canSelectFiles);
        chooser->launchAsync ([this] (const juce::File& f) { answer = f; });
        // The panel comes up through the message loop, so the name box is looked for only after
        // the queue has been drained.
        drainMessages();
        ASSERT_NE (chooser->getNameBox(), nullptr);
    }

    void typeAndPressReturn (const juce::String& text)
    {
        auto& box = *chooser->getNameBox();
        // Passing true sends the box's change notification, as typing would; Return then goes
        // straight to keyPressed, and draining afterwards lets a posted answer arrive.
        box.setText (text, true);
        box.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        drainMessages();
    }

    void TearDown() override
    {
        // The chooser is destroyed before the queue is drained, so anything it posted runs before
        // the scratch folder goes.
        chooser.reset();
        drainMessages();
    }
};

TEST_F (BuiltInFileChooserPanel, ReturnOnATypedNameOrPathChoosesTheFile)
{
    const auto sub = scratch.folder.getChildFile ("sub");
    ASSERT_TRUE (sub.createDirectory());
    const auto existing = scratch.write ("voice.syx", std::string ("F0 F7"));

    struct Case
    {
        const char* what;
        int mode;
        juce::String typed;
        juce::File chosen;
    };
    // A bare name resolves in the folder the panel shows, "sub/all.syx" resolves under sub, and a
    // full path is taken as it is; the open cases name the file written above.
    const Case cases[] = {
        { "save, a name", juce::FileBrowserComponent::saveMode, "new.syx", scratch.folder.getChildFile ("new.syx") },
        { "save, a full path", juce::FileBrowserComponent::saveMode, sub.getChildFile ("bank.syx").getFullPathName(),
          sub.getChildFile ("bank.syx") },
        { "save, a relative path", juce::FileBrowserComponent::saveMode, "sub/all.syx", sub.getChildFile ("all.syx") },
        { "open, a name", juce::FileBrowserComponent::openMode, "voice.syx", existing },
        { "open, a full path", juce::FileBrowserComponent::openMode, existing.getFullPathName(), existing },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Every case starts from an empty answer and a new chooser, because open() replaces the
        // previous one.
        answer.reset();
        open (c.mode);
        typeAndPressReturn (c.typed);
        ASSERT_TRUE (answer.has_value()) << "the panel is still open";
        EXPECT_EQ (*answer, c.chosen);
        EXPECT_FALSE (chooser->getPanel().isVisible());
    }
}

// Return on a folder path enters that folder instead of answering: the root becomes sub and the
// panel stays modal. Leaving modal state with 0 then answers with a default juce::File, which
// tells a cancel apart from no answer at all.
TEST_F (BuiltInFileChooserPanel, ReturnOnAFolderEntersItAndCancelAnswersNoFile)
{
    const auto sub = scratch.folder.getChildFile ("sub");
    ASSERT_TRUE (sub.createDirectory());

    open (juce::FileBrowserComponent::saveMode);
    typeAndPressReturn (sub.getFullPathName());
    EXPECT_FALSE (answer.has_value());
    EXPECT_EQ (chooser->getBrowser().getRoot(), sub);
    EXPECT_TRUE (chooser->getPanel().isCurrentlyModal (false));

    chooser->getPanel().exitModalState (0);
    drainMessages();
    ASSERT_TRUE (answer.has_value());
    EXPECT_EQ (*answer, juce::File());
}

// Destroying the chooser while it is open must not reach the callback, even after the queue has
// been drained.
TEST_F (BuiltInFileChooserPanel, AChooserDeletedWhileOpenAnswersNothing)
{
    open (juce::FileBrowserComponent::openMode);
    chooser.reset();
    drainMessages();
    EXPECT_FALSE (answer.has_value());
}

class BuiltInFileChooserInEditor : public EditorFixture
{
};

TEST_F (BuiltInFileChooserInEditor, ThePanelsTitleAndLabelsStandOutFromItsBackground)
{
    // The chooser is checked under the look-and-feel the editor installs.
    makeEditor(); // the editor's colours, orange boxes among them
    ScratchFolder scratch;
    for (const int mode : { juce::FileBrowserComponent::saveMode, juce::FileBrowserComponent::openMode })
    {
        SCOPED_TRACE (mode == juce::FileBrowserComponent::saveMode ? "save" : "open");
        BuiltInFileChooser chooser ("Save patch file", scratch.folder, "*.syx",
                                    mode | juce::FileBrowserComponent::canSelectFiles);
        auto& panel = chooser.getPanel();
        // The alpha is forced to 1 so that contrast is measured against an opaque colour.
        const auto background = panel.getBackgroundColour().withAlpha (1.0f);

        // The title above the list, as the panel lays it out.
        const auto header = panel.getLookAndFeel().createFileChooserHeaderText ("Save patch file", {});
        // This guards against an empty header, for which the loop below would check nothing.
        ASSERT_GT (header.getNumAttributes(), 0);
        for (int i = 0; i < header.getNumAttributes(); ++i)
            EXPECT_GE (contrast (header.getAttribute (i).colour, background), 4.5) << "the title";

        // The "file:" label beside the name box.
        int labels = 0;
        // Only the browser's direct children that are Labels are checked; they are counted so the
        // test fails if none is found.
        for (auto* child : chooser.getBrowser().getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
            {
                ++labels;
                EXPECT_GE (contrast (label->findColour (juce::Label::textColourId), background), 4.5)
                    << label->getText().toStdString();
            }
        EXPECT_GT (labels, 0);
    }
}
} // namespace
