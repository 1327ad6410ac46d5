#pragma once

#include "app/WindowSizeHintsKeeper.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** The editor as an application: one window, one instance. */
class SynthEditorApplication : public juce::JUCEApplication
{
public:
    SynthEditorApplication() = default;
    ~SynthEditorApplication() override;

    const juce::String getApplicationName() override { return "Tolvek Editor"; }
    const juce::String getApplicationVersion() override { return "1.09"; }
    bool moreThanOneInstanceAllowed() override { return false; }

    void initialise (const juce::String& commandLine) override;
    void shutdown() override;
    void anotherInstanceStarted (const juce::String&) override {}
    void systemRequestedQuit() override;

    /** The main window: native title bar, minimise and close only, the
        content's fixed size, centred. */
    class MainWindow : public juce::DocumentWindow
    {
    public:
        explicit MainWindow (const juce::String& name);
        ~MainWindow() override;
        void closeButtonPressed() override;
        /** Whether the window may close now; if not, it closes (the
            application quits) once the update that holds it has ended. */
        bool mayCloseNow();

    private:
        std::unique_ptr<WindowSizeHintsKeeper> sizeHints;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainWindow)
    };

private:
    std::unique_ptr<MainWindow> mainWindow;
};
