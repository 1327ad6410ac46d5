// The real editor window on a virtual synthesizer, to watch it find the
// device and load everything (for example under Xvfb).
//
//   VirtualSynthEditor [--pace MS] [--tab NAME] [--snapshot FILE.png] [--filter]
//                      [--categories] [--param P=V ...] [--pages DIR]
//
// --pace       milliseconds between two answers of the synthesizer (default 2;
//              0 answers at once)
// --tab        after the load, shows the page of that tab ("MOD", "MACRO", ...)
// --snapshot   after the load, writes a picture of the window and quits
// --filter     after the load, switches the patch selector's category filter on
//              as a click would (before the snapshot)
// --categories the synthesizer's patches carry the factory names, and the
//              category manager is opened after the load
// --param      sets parameter P of the synthesizer's current patch (A 001) to V
//              before the editor starts; may be repeated
// --pages      after the load, shows each tab in turn and writes a picture of
//              the window for each (DIR/tab-1.png to DIR/tab-6.png) and one of
//              the monitor alone (DIR/monitor.png), then quits
//
// The synthesizer's first patch carries a few modulation links and its macro
// block a few assignments, so that the MOD and MACRO pages show them.

#include "app/JuceDialogService.h"
#include "app/MainContentComponent.h"
#include "common/CCustomMessage.h"
#include "common/MessageCodes.h"
#include "device/PatchRecord.h"
#include "library/FactoryPatchNames.h"
#include "library/patchSelector.h"
#include "support/VirtualSynth.h"
#include "widgets/CMidiEventTableList.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
using tolvek::test::VirtualSynth;

void giveModulationAndMacros (VirtualSynth& synth)
{
    struct Slot
    {
        int node, source, dest, amount;
    };
    // Three links (nodes 1 -> 6, 10 -> 3, 16 -> 13) among fixed destinations.
    const Slot slots[] = {
        { 0, 7, 69, 96 }, { 1, 19, 1, 80 }, { 4, 22, 2, 70 }, { 9, 2, 66, 30 },
        { 12, 1, 6, 127 }, { 15, 8, 76, 64 }, { 5, 21, 7, 100 },
    };
    auto& patch = synth.patches[0][0];
    for (int k = 0; k < 16; ++k)
    {
        patch[(size_t) (P_MOD1_SOURCE + 3 * k)] = 0;
        patch[(size_t) (P_MOD1_DEST + 3 * k)] = 0;
        patch[(size_t) (P_MOD1_AMOUNT + 3 * k)] = 64;
    }
    for (const auto& s : slots)
    {
        patch[(size_t) (P_MOD1_SOURCE + 3 * s.node)] = (uint8_t) s.source;
        patch[(size_t) (P_MOD1_DEST + 3 * s.node)] = (uint8_t) s.dest;
        patch[(size_t) (P_MOD1_AMOUNT + 3 * s.node)] = (uint8_t) s.amount;
    }

    // Knob amounts, then per box destination, minimum, maximum, mode; boxes
    // 3, 5 and 7 to 11 stay at "0:NONE".
    synth.macro = {};
    const int knobs[4] = { 64, 100, 12, 127 };
    for (int m = 0; m < 4; ++m)
        synth.macro[(size_t) m] = knobs[m];
    const int boxes[][5] = { { 0, 2, 10, 110, 1 }, { 1, 6, 0, 64, 0 }, { 2, 11, 40, 40, 1 },
                             { 4, 19, 20, 90, 0 }, { 6, 14, 0, 127, 1 } };
    for (const auto& b : boxes)
        for (int field = 0; field < 4; ++field)
            synth.macro[(size_t) (16 + 4 * b[0] + field)] = b[1 + field];
    for (int k = 0; k < 12; ++k)
        if (synth.macro[(size_t) (18 + 4 * k)] == 0 && synth.macro[(size_t) (16 + 4 * k)] == 0)
            synth.macro[(size_t) (18 + 4 * k)] = 127;
}

void giveFactoryNames (VirtualSynth& synth)
{
    for (int bank = 0; bank < VirtualSynth::numBanks; ++bank)
        for (int number = 0; number < VirtualSynth::patchesPerBank; ++number)
        {
            const auto name = factoryPatchName (bank, number).paddedRight (' ', 10);
            auto& patch = synth.patches[(size_t) bank][(size_t) number];
            for (int k = 0; k < 10; ++k)
                patch[(size_t) (P_NAME_0 + k)] = (uint8_t) name[k];
        }
}

/** What the command line asks for. */
struct Options
{
    int pace = 2;
    juce::String tab;
    juce::File snapshot;
    juce::File pages;
    bool filter = false;
    bool categories = false;
    std::vector<std::pair<int, int>> parameters;
};

/** Releases the synthesizer's answers one at a time and sends its
    keep-alives; watches for the end of the load. */
class SynthClock : public juce::Timer
{
public:
    SynthClock (VirtualSynth& s, MainContentComponent& e, const Options& options)
        : synth (s), editor (e), pace (options.pace), tab (options.tab), snapshot (options.snapshot),
          pages (options.pages), filterAfterLoad (options.filter), categoriesToOpen (options.categories)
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

        if (tab.isNotEmpty() && loadFinished())
        {
            auto& tabs = editor.getPageTabs();
            const int index = tabs.getTabNames().indexOf (tab);
            if (index >= 0)
                tabs.setCurrentTabIndex (index);
            tab.clear();
        }

        if (filterAfterLoad && loadFinished())
        {
            filterAfterLoad = false;
            editor.getPatchSelector().getFilterToggle().triggerClick();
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
    juce::String tab;
    juce::File snapshot;
    juce::File pages;
    bool filterAfterLoad;
    bool categoriesToOpen;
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
        Options options;
        options.filter = args.contains ("--filter");
        options.categories = args.contains ("--categories");
        for (int i = 0; i + 1 < args.size(); ++i)
        {
            if (args[i] == "--pace")
                options.pace = args[i + 1].getIntValue();
            else if (args[i] == "--tab")
                options.tab = args[i + 1].unquoted();
            else if (args[i] == "--snapshot")
                options.snapshot = juce::File::getCurrentWorkingDirectory().getChildFile (args[i + 1].unquoted());
            else if (args[i] == "--param")
                options.parameters.emplace_back (args[i + 1].upToFirstOccurrenceOf ("=", false, false).getIntValue(),
                                                 args[i + 1].fromFirstOccurrenceOf ("=", false, false).getIntValue());
            else if (args[i] == "--pages")
                options.pages = juce::File::getCurrentWorkingDirectory().getChildFile (args[i + 1].unquoted());
        }

        synth = std::make_unique<VirtualSynth>();
        giveModulationAndMacros (*synth);
        if (options.categories)
            giveFactoryNames (*synth);
        for (const auto& [parameter, value] : options.parameters)
            if (juce::isPositiveAndBelow (parameter, VirtualSynth::patchBytes))
                synth->patches[0][0][(size_t) parameter] = (uint8_t) (value & 0x7F);
        synth->choosePatchOnDevice (0, 0);
        synth->dropHeld();
        auto editor = std::make_unique<MainContentComponent> (EditorServices { *synth, dialogs });
        auto* editorPtr = editor.get();
        window = std::make_unique<EditorWindow> (std::move (editor));
        clock = std::make_unique<SynthClock> (*synth, *editorPtr, options);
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
