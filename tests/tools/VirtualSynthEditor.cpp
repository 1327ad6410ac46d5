// The real editor window on a virtual synthesizer, to watch it find the
// device and load everything (for example under Xvfb).
//
//   VirtualSynthEditor [--pace MS] [--snapshot FILE.png] [--pages DIR]
//
// --pace     milliseconds between two answers of the synthesizer (default 2;
//            0 answers at once)
// --snapshot after the load, writes a picture of the window and quits
// --pages    after the load, shows each tab in turn and writes a picture of
//            the window for each (DIR/tab-1.png to DIR/tab-6.png) and one of
//            the monitor alone (DIR/monitor.png), then quits

#include "app/JuceDialogService.h"
#include "app/MainContentComponent.h"
#include "support/VirtualSynth.h"
#include "widgets/CMidiEventTableList.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
using tolvek::test::VirtualSynth;

/** Releases the synthesizer's answers one at a time and sends its
    keep-alives; watches for the end of the load. */
class SynthClock : public juce::Timer
{
public:
    SynthClock (VirtualSynth& s, MainContentComponent& e, int paceMs, juce::File snapshotFile, juce::File pagesFolder)
        : synth (s), editor (e), pace (paceMs), snapshot (std::move (snapshotFile)), pages (std::move (pagesFolder))
    {
        synth.holdReplies (pace > 0);
        startTimer (juce::jmax (1, pace));
    }

    void timerCallback() override
    {
        synth.releaseHeld (1);

        const auto now = juce::Time::getMillisecondCounter();
        if (now - lastKeepAlive > 2000)
        {
            lastKeepAlive = now;
            synth.sendKeepAlive();
        }

        if (snapshot != juce::File() && loadFinished())
        {
            if (++settleTicks * juce::jmax (1, pace) > 500) // let the window paint
            {
                stopTimer();
                writePicture (*editor.getTopLevelComponent(), snapshot);
                juce::JUCEApplication::getInstance()->systemRequestedQuit();
            }
        }
        else if (pages != juce::File() && loadFinished())
        {
            // Each tab gets the same time to paint before its picture.
            if (++settleTicks * juce::jmax (1, pace) <= 500)
                return;
            settleTicks = 0;

            auto& tabs = editor.getPageTabs();
            if (pageShown >= 0)
                writePicture (*editor.getTopLevelComponent(), pages.getChildFile ("tab-" + juce::String (pageShown + 1) + ".png"));
            if (++pageShown < tabs.getNumTabs())
            {
                tabs.setCurrentTabIndex (pageShown);
                return;
            }
            stopTimer();
            writePicture (editor.getMonitor(), pages.getChildFile ("monitor.png"));
            juce::JUCEApplication::getInstance()->systemRequestedQuit();
        }
    }

private:
    static void writePicture (juce::Component& component, const juce::File& file)
    {
        const auto image = component.createComponentSnapshot (component.getLocalBounds());
        file.getParentDirectory().createDirectory();
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (image, out);
        out.flush();
    }

    bool loadFinished()
    {
        auto& monitor = editor.getMonitor();
        for (int row = monitor.getNumRows() - 1; row >= 0 && row >= monitor.getNumRows() - 50; --row)
            if (monitor.getEventSource (row) == MONITOR_REPORT && monitor.formatEventText (row, true) == "Change patch OK.")
                return true;
        return false;
    }

    VirtualSynth& synth;
    MainContentComponent& editor;
    int pace;
    juce::File snapshot;
    juce::File pages;
    juce::uint32 lastKeepAlive = 0;
    int settleTicks = 0;
    int pageShown = -1;
};

class EditorWindow : public juce::DocumentWindow
{
public:
    explicit EditorWindow (std::unique_ptr<MainContentComponent> content)
        : juce::DocumentWindow ("Tolvek Editor (virtual synthesizer)", juce::Colours::black,
                                juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton)
    {
        setUsingNativeTitleBar (true);
        setContentOwned (content.release(), true);
        setResizable (false, false);
        centreWithSize (getWidth(), getHeight());
        setVisible (true);
    }

    void closeButtonPressed() override { juce::JUCEApplication::getInstance()->systemRequestedQuit(); }
};

class VirtualSynthEditorApp : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "VirtualSynthEditor"; }
    const juce::String getApplicationVersion() override { return "1.0"; }
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise (const juce::String& commandLine) override
    {
        const auto args = juce::StringArray::fromTokens (commandLine, true);
        int pace = 2;
        juce::File snapshot, pages;
        for (int i = 0; i + 1 < args.size(); ++i)
        {
            if (args[i] == "--pace")
                pace = args[i + 1].getIntValue();
            else if (args[i] == "--snapshot")
                snapshot = juce::File::getCurrentWorkingDirectory().getChildFile (args[i + 1].unquoted());
            else if (args[i] == "--pages")
                pages = juce::File::getCurrentWorkingDirectory().getChildFile (args[i + 1].unquoted());
        }

        synth = std::make_unique<VirtualSynth>();
        synth->choosePatchOnDevice (0, 0);
        synth->dropHeld();
        auto editor = std::make_unique<MainContentComponent> (EditorServices { *synth, dialogs });
        auto* editorPtr = editor.get();
        window = std::make_unique<EditorWindow> (std::move (editor));
        clock = std::make_unique<SynthClock> (*synth, *editorPtr, pace, snapshot, pages);
    }

    void shutdown() override
    {
        clock.reset();
        // Off the screen first: the editor's destructor changes the default
        // look-and-feel, which must not repaint a half-destroyed window.
        if (window != nullptr)
            window->removeFromDesktop();
        window.reset(); // the editor and its ports go before the synthesizer
        synth.reset();
    }

    void systemRequestedQuit() override { quit(); }

private:
    JuceDialogService dialogs;
    std::unique_ptr<VirtualSynth> synth;
    std::unique_ptr<EditorWindow> window;
    std::unique_ptr<SynthClock> clock;
};
} // namespace

START_JUCE_APPLICATION (VirtualSynthEditorApp)
