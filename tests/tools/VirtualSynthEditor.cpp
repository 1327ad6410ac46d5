// The real editor window on a virtual synthesizer, to watch it find the
// device and load everything (for example under Xvfb).
//
//   VirtualSynthEditor [--pace MS] [--snapshot FILE.png] [--categories]
//
// --pace       milliseconds between two answers of the synthesizer (default 2;
//              0 answers at once)
// --snapshot   after the load, writes a picture of the window and quits
// --categories the synthesizer's patches carry the factory names, and the
//              category manager is opened after the load

#include "app/JuceDialogService.h"
#include "app/MainContentComponent.h"
#include "common/CCustomMessage.h"
#include "common/MessageCodes.h"
#include "library/FactoryPatchNames.h"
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
    SynthClock (VirtualSynth& s, MainContentComponent& e, int paceMs, juce::File snapshotFile, bool openCategories)
        : synth (s), editor (e), pace (paceMs), snapshot (std::move (snapshotFile)), categoriesToOpen (openCategories)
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

        if (categoriesToOpen && loadFinished())
        {
            categoriesToOpen = false;
            editor.postMessage (new CCustomMessage (MSG_TOGGLE_CATEGORY_MANAGER));
        }

        if (snapshot != juce::File() && loadFinished())
        {
            if (++settleTicks * juce::jmax (1, pace) > 500) // let the window paint
            {
                stopTimer();
                const auto image = editor.getTopLevelComponent()->createComponentSnapshot (
                    editor.getTopLevelComponent()->getLocalBounds());
                snapshot.deleteFile();
                juce::FileOutputStream out (snapshot);
                juce::PNGImageFormat().writeImageToStream (image, out);
                out.flush();
                juce::JUCEApplication::getInstance()->systemRequestedQuit();
            }
        }
    }

private:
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
    bool categoriesToOpen;
    juce::uint32 lastKeepAlive = 0;
    int settleTicks = 0;
};

/** The names the user sees on a synthesizer fresh from the factory. */
void giveFactoryNames (VirtualSynth& synth)
{
    for (int bank = 0; bank < VirtualSynth::numBanks; ++bank)
        for (int number = 0; number < VirtualSynth::patchesPerBank; ++number)
        {
            const auto name = factoryPatchName (bank, number).paddedRight (' ', 10);
            auto& patch = synth.patches[(size_t) bank][(size_t) number];
            for (int k = 0; k < 10; ++k)
                patch[(size_t) (178 + k)] = (uint8_t) name[k];
        }
}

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
        juce::File snapshot;
        const bool categories = args.contains ("--categories");
        for (int i = 0; i + 1 < args.size(); ++i)
        {
            if (args[i] == "--pace")
                pace = args[i + 1].getIntValue();
            else if (args[i] == "--snapshot")
                snapshot = juce::File::getCurrentWorkingDirectory().getChildFile (args[i + 1].unquoted());
        }

        synth = std::make_unique<VirtualSynth>();
        if (categories)
            giveFactoryNames (*synth);
        synth->choosePatchOnDevice (0, 0);
        synth->dropHeld();
        auto editor = std::make_unique<MainContentComponent> (EditorServices { *synth, dialogs });
        auto* editorPtr = editor.get();
        window = std::make_unique<EditorWindow> (std::move (editor));
        clock = std::make_unique<SynthClock> (*synth, *editorPtr, pace, snapshot, categories);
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
