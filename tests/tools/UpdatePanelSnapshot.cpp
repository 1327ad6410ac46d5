// The real editor window without a device, showing the firmware-update
// panel, to look at it (for example under Xvfb).
//
//   UpdatePanelSnapshot PROGRESS.png FAILED.png
//
// Writes a picture of the window with its controls disabled and the panel
// at 45.67 %, then one after the update failed there, and quits.

#include "ToolWindow.h"

#include "device/TimerIds.h"
#include "editor/MainContentComponent.h"
#include "support/FakeDialogService.h"
#include "support/FakeMidiPortService.h"
#include "update/UpdateMessage.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
using namespace tolvek::test;

class Script : public juce::Timer
{
public:
    Script (MainContentComponent& e, juce::File progress, juce::File failed)
        : editor (e), progressFile (std::move (progress)), failedFile (std::move (failed))
    {
        // Each tick runs one step, so the steps that do nothing (2 and 5) give the window about
        // 300 ms to paint before each picture.
        startTimer (300);
    }

    void timerCallback() override
    {
        auto& panel = editor.getUpdatePanel();
        switch (step++)
        {
            // The poll runs here by hand, once, because initialise stopped the editor's own
            // connection-poll timer.
            case 0: editor.timerCallback (TIMER_CONNECT_POLL); break; // no device: the factory bank
            case 1:
                editor.setControlsEnabled (false);
                panel.showProgress (0.0);
                // The value is a fraction of one: 0.4567 is the 45.67 % the first picture shows.
                panel.showProgress (0.4567);
                break;
            case 3: snapshot (progressFile); break;
            // The failure is shown over the panel left at 45.67 %, so the second picture shows the
            // update failing at that point.
            case 4: panel.showFailure(); break;
            case 6:
                snapshot (failedFile);
                // Stopping first means no further tick can run once the quit is under way.
                stopTimer();
                juce::JUCEApplication::getInstance()->systemRequestedQuit();
                break;
            default: break;
        }
    }

private:
    void snapshot (const juce::File& file)
    {
        auto* top = editor.getTopLevelComponent();
        const auto image = top->createComponentSnapshot (top->getLocalBounds());
        // juce::FileOutputStream appends to an existing file, so the old picture is removed first;
        // otherwise its bytes would stay in front of the new ones.
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (image, out);
    }

    MainContentComponent& editor;
    juce::File progressFile, failedFile;
    int step = 0;
};

class UpdatePanelSnapshotApp : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "UpdatePanelSnapshot"; }
    const juce::String getApplicationVersion() override { return "1.0"; }
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise (const juce::String& commandLine) override
    {
        const auto args = juce::StringArray::fromTokens (commandLine, true);
        const auto cwd = juce::File::getCurrentWorkingDirectory();
        // A missing argument is an empty token, so the default name in the working directory is
        // used.
        const auto progress = cwd.getChildFile (args[0].isNotEmpty() ? args[0].unquoted() : "update-progress.png");
        const auto failed = cwd.getChildFile (args[1].isNotEmpty() ? args[1].unquoted() : "update-failed.png");

        auto editor = std::make_unique<MainContentComponent> (EditorServices { ports, dialogs });
        editor->setTextBankFolder (juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("tolvek-no-text-bank"));
        editor->stopTimer (TIMER_CONNECT_POLL);
        // The pointer is taken before the move, because the window owns the editor from here on.
        auto* editorPtr = editor.get();
        window = std::make_unique<ToolWindow> ("Tolvek Editor (update panel)", std::move (editor));
        script = std::make_unique<Script> (*editorPtr, progress, failed);
    }

    void shutdown() override
    {
        // The script holds a reference to the editor, so it goes before the window that owns the
        // editor.
        script.reset();
        if (window != nullptr)
            window->removeFromDesktop();
        window.reset();
    }

    // Both the script's last step and the window's close button end up here, and the tool quits at
    // once.
    void systemRequestedQuit() override { quit(); }

private:
    FakeMidiPortService ports;
    FakeDialogService dialogs;
    std::unique_ptr<ToolWindow> window;
    std::unique_ptr<Script> script;
};
} // namespace

START_JUCE_APPLICATION (UpdatePanelSnapshotApp)
