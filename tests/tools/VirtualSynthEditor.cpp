// The real editor window on a virtual synthesizer, to watch it find the
// device and load everything (for example under Xvfb).
//
// Its options are listed once, in `usage` below, which --help prints.
//
// The synthesizer's first patch carries a few modulation links and its macro
// block a few assignments, so that the MOD and MACRO pages show them; its
// keyboard holds the default curves and values and a few keys of their own.

#include "ToolWindow.h"

#include "app/JuceDialogService.h"
#include "editor/MainContentComponent.h"
#include "common/CCustomMessage.h"
#include "common/MessageCodes.h"
#include "device/HardwareBlock.h"
#include "device/PatchRecord.h"
#include "device/TouchCurves.h"
#include "library/FactoryPatchNames.h"
#include "library/patchSelector.h"
#include "support/UpdateContainerGenerator.h"
#include "support/VirtualSynth.h"
#include "library/saveLoadFileDialog.h"
#include "pages/expert/tabGlobal.h"
#include "pages/global/allOther.h"
#include "update/UpdateMessage.h"
#include "widgets/CMidiEventTableList.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>
#include <deque>
#include <iostream>

namespace
{
using tolvek::test::VirtualSynth;

const char* const usage =
    "Usage: VirtualSynthEditor [OPTION...]\n"
    "Opens the editor window on a virtual synthesizer, to watch it find the device and load everything.\n"
    "\n"
    "  --pace MS              milliseconds between two messages of the synthesizer (default 2; 0 answers at\n"
    "                         once): an answer of many messages, such as the 41 hardware values, takes as many\n"
    "                         times MS\n"
    "  --answer-delay MS      each answer (all the synthesizer sends for one request) goes out whole MS\n"
    "                         milliseconds after it was asked, or after the answer before it went if that was\n"
    "                         later; keep-alives go at once; overrides --pace. Below the editor's time-outs\n"
    "                         (1000 ms for the version, 2000 to 3000 for the rest) it shows a slow device that\n"
    "                         loads without a failure\n"
    "  --tab NAME             after the load, shows the page of that tab (\"MOD\", \"MACRO\", ...)\n"
    "  --cc-page N            after the load, turns the \"GLOBAL\" page's MIDI CC map to page N (1..4) as a\n"
    "                         click on its tab would (before the snapshot)\n"
    "  --level N              after the load, the synthesizer reports level N (0 to 127), as an acknowledgement\n"
    "                         carries it: the \"GLOBAL\" page shows its meter\n"
    "  --snapshot FILE.png    after the load, writes a picture of the window and quits\n"
    "  --filter               after the load, switches the patch selector's category filter on as a click would\n"
    "                         (before the snapshot)\n"
    "  --categories           the synthesizer's patches carry the factory names, and the category manager is\n"
    "                         opened after the load\n"
    "  --param [N:]P=V        sets parameter P of the synthesizer's patch A N (1..128; without N A 001, its\n"
    "                         current patch) to V before the editor starts; may be repeated\n"
    "  --pages DIR            after the load, shows each tab in turn and writes DIR/tab-1.png to DIR/tab-6.png\n"
    "                         and one of the monitor alone (DIR/monitor.png), then quits\n"
    "  --export FILE.syx      after the load, exports all patches through the file dialog (\"Export Patch(es)\",\n"
    "                         \"Export\"); the save panel answers FILE\n"
    "  --import FILE.syx      after the load (and the export), loads FILE through the file dialog (\"Load\n"
    "                         Patch(es)\", \"Open File...\", \"Load\") with its default option, which also stores\n"
    "                         the patches on the synthesizer; the open panel answers FILE\n"
    "  --dialog-snapshot FILE.png  with --import: a picture of the window while the dialog shows the checked\n"
    "                         file, before \"Load\"\n"
    "  --received FILE        at the end, writes every message the synthesizer received to FILE, one line of\n"
    "                         hexadecimal bytes each, to compare the bytes of two runs\n"
    "  --expert PREFIX        after the load, shows the \"EXPERT MODE\" page with its settings, plays C#3 on the\n"
    "                         synthesizer to show that key, raises a point of the curve shown and writes\n"
    "                         PREFIX-edited.png, then presses \"Smooth\" and writes PREFIX-smoothed.png; prints\n"
    "                         whether the editor's points lie on the curve the page keeps. Then moves the point\n"
    "                         at x = 128 to 20, presses the page's \"Save to Tolvek\" and \"Save file\" (the save\n"
    "                         panel answers PREFIX.syx), writes PREFIX-saved.png and prints that point as the\n"
    "                         page, the synthesizer and the file hold it\n"
    "  --settings-file FILE   after the load, presses \"Load file\" on the page --tab shows (\"GLOBAL\", \"EXPERT\n"
    "                         MODE\" with its settings shown, or \"MACRO\"); the open panel answers FILE (before\n"
    "                         the snapshot)\n"
    "  --update SIZE          after the load, updates the firmware from a synthetic update file of SIZE bytes\n"
    "                         (a size of the size table, hexadecimal: E8000 sends resource data, then firmware\n"
    "                         2 through the flash loader, for which the synthesizer restarts); the editor\n"
    "                         carries synthetic checksum targets and flash-test blocks for it. The file is the\n"
    "                         run's own, in the temporary folder (TMPDIR), and is removed when the tool ends\n"
    "  --update-pictures DIR  with --update: writes DIR/update-mid.png once the bar passes half way and\n"
    "                         DIR/update-end.png after the end, and quits\n"
    "  --vanish-half-way      with --update: the synthesizer vanishes once the bar passes half way, and the\n"
    "                         update fails\n"
    "  --switch-off WHEN      switches the synthesizer off behind its ports, which stay open: WHEN milliseconds\n"
    "                         after the window opens, or \"load\" once the load has finished. Off, it reads\n"
    "                         nothing, so it neither answers nor takes a change, and sends no keep-alive; the\n"
    "                         answers it holds (also those --pace or --answer-delay hold back) are lost. Prints\n"
    "                         a line each time it switches off or on\n"
    "  --pictures DIR         in the window, F7 writes a picture of it to DIR/window-N.png (N counting from 1)\n"
    "                         and prints the monitor's rows added since the last F7\n"
    "  --off-for MS           with --switch-off: switches the synthesizer on again MS milliseconds later, with a\n"
    "                         keep-alive so that the editor hears it; without, it stays off until F8\n"
    "  --pick B:N             after the load, the synthesizer picks its patch of bank B (0..3) and number N\n"
    "                         (0..127): it plays it and sends bank select and program change, as a user's\n"
    "                         choice on it does\n"
    "  --panel-file FILE      every file panel opened by hand (\"Export Patch(es)\", \"Open File...\") answers\n"
    "                         FILE at once, so that the window can be driven without a file browser\n"
    "  --key-levels MS        every MS milliseconds a key (C#3) is pressed on the synthesizer: while the editor\n"
    "                         has its key-level stream on, it reports the key's level (\"key level sent\" is\n"
    "                         printed); each time the stream switches on or off a line says so\n"
    "  --help, -h             prints this and quits, before any window opens\n"
    "\n"
    "In the window, F8 switches the synthesizer off, or on again with a keep-alive, at any time (the same lines\n"
    "are printed); pressed while --off-for counts, it ends that count. F9 picks the patch after the one the\n"
    "synthesizer plays, as on its panel: it sends that patch at once. F10 has the synthesizer lose the next\n"
    "request it receives (a store or a value change is kept). Each prints a line, F10 another once the request\n"
    "is lost. With --pictures, F7 writes a picture.\n";

/** JUCE's boxes, with file panels answered from a queue while it holds an
    answer (asynchronously, as a panel would); nobody clicks in a panel. */
class ScriptedPanels : public DialogService
{
public:
    std::deque<juce::File> answers;
    /** The answer of a panel when the queue holds none; none when empty. */
    juce::File standingAnswer;
    /** OK/Cancel boxes answered from a queue while it holds an answer. */
    std::deque<bool> okAnswers;

    void showAlert (const juce::String& title, const juce::String& message, const juce::String& buttonText,
                    std::function<void()> onDismissed) override
    {
        // Also on the console: the box is a window of its own, outside the window's pictures.
        std::cout << "box \"" << title << "\": " << message << std::endl;
        boxes.showAlert (title, message, buttonText, std::move (onDismissed));
    }

    void showOkCancel (const juce::String& title, const juce::String& message, const juce::String& okText,
                       const juce::String& cancelText, std::function<void (bool)> onResult,
                       std::optional<juce::Colour> textColour = std::nullopt) override
    {
        if (! okAnswers.empty())
        {
            const bool ok = okAnswers.front();
            okAnswers.pop_front();
            juce::MessageManager::callAsync ([ok, cb = std::move (onResult)] { cb (ok); });
            return;
        }
        boxes.showOkCancel (title, message, okText, cancelText, std::move (onResult), textColour);
    }

    void chooseFileToSave (const juce::String& title, const juce::File& initialFile, const juce::String& patterns,
                           std::function<void (const juce::File&)> onChosen) override
    {
        if (! answerFromQueue (onChosen))
            boxes.chooseFileToSave (title, initialFile, patterns, std::move (onChosen));
    }

    void chooseFileToOpen (const juce::String& title, const juce::File& initialFile, const juce::String& patterns,
                           std::function<void (const juce::File&)> onChosen) override
    {
        if (! answerFromQueue (onChosen))
            boxes.chooseFileToOpen (title, initialFile, patterns, std::move (onChosen));
    }

private:
    bool answerFromQueue (std::function<void (const juce::File&)>& onChosen)
    {
        if (answers.empty() && standingAnswer == juce::File())
            return false;
        auto file = standingAnswer;
        if (! answers.empty())
        {
            file = answers.front();
            answers.pop_front();
        }
        juce::MessageManager::callAsync ([file, cb = std::move (onChosen)] { cb (file); });
        return true;
    }

    JuceDialogService boxes;
};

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

/** The default curves and values, and keys on each kind of curve. */
void giveKeyboard (VirtualSynth& synth)
{
    for (int c = 0; c < 5; ++c)
        for (int j = 0; j < 256; ++j)
            synth.curves[(size_t) c][(size_t) j] = touchcurves::defaultTouchCurves()[(size_t) c][(size_t) j];
    for (int i = 0; i < 16; ++i)
    {
        const int value = hardwareblock::singleValues[(size_t) i].atStart;
        synth.hardwareValues[(size_t) i] = { value >> 7, value & 0x7F };
    }
    for (int k = 0; k < 25; ++k)
        synth.keyRecords[(size_t) k] = { k % 6, 1 + k, 127 - k, 4 * k };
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
    int answerDelay = -1; // milliseconds; -1: messages are paced one by one instead
    juce::String tab;
    int ccPage = 0; // 1..4; 0 leaves the map's page alone
    int level = -1; // a level the device reports after the load; -1 none
    juce::File snapshot;
    juce::File pages;
    bool filter = false;
    bool categories = false;
    struct SlotValue
    {
        int number, parameter, value; // number 0..127 of bank A
    };
    std::vector<SlotValue> parameters;
    juce::File exportFile, importFile, dialogSnapshot;
    juce::File panelFile;
    juce::String expertPrefix;
    juce::File settingsFile;
    int64_t updateSize = 0;
    juce::File updatePictures;
    juce::File pictures;
    bool vanishHalfWay = false;
    int switchOffAt = -1; // milliseconds after the start; -1: not by time
    bool switchOffAfterLoad = false;
    int offFor = -1; // milliseconds; -1: until switched on by hand
    int pickBank = -1, pickNumber = -1; // -1: the synthesizer picks nothing after the load
    int keyLevelsEvery = -1; // milliseconds between key presses; -1 none
};

/** Writes a picture of the component as it is drawn now. */
void writePicture (juce::Component& component, const juce::File& file)
{
    const auto image = component.createComponentSnapshot (component.getLocalBounds());
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (image, out);
    out.flush();
}

/** Releases the synthesizer's messages one at a time, or its answers whole
    after a delay, and sends its keep-alives; watches for the end of the load.
    Switches the synthesizer off and on, when the options say and on F8. */
class SynthClock : public juce::Timer,
                   public juce::KeyListener
{
public:
    /** The update, if any, is written to updateFileToWrite. */
    SynthClock (VirtualSynth& s, MainContentComponent& e, ScriptedPanels& p, const Options& options,
                const juce::File& updateFileToWrite)
        : synth (s), editor (e), panels (p), answerDelay (options.answerDelay),
          tick (options.answerDelay >= 0 ? answerTick : juce::jmax (1, options.pace)),
          tab (options.tab), ccPage (options.ccPage), level (options.level),
          snapshot (options.snapshot),
          pages (options.pages), filterAfterLoad (options.filter), categoriesToOpen (options.categories),
          exportFile (options.exportFile), importFile (options.importFile), dialogSnapshot (options.dialogSnapshot),
          expertPrefix (options.expertPrefix), settingsFile (options.settingsFile),
          updateSize (options.updateSize), updatePictures (options.updatePictures), updateFile (updateFileToWrite),
          pictures (options.pictures), vanishHalfWay (options.vanishHalfWay),
          switchOffAt (options.switchOffAt), switchOffAfterLoad (options.switchOffAfterLoad), offFor (options.offFor),
          pickBank (options.pickBank), pickNumber (options.pickNumber), keyLevelsEvery (options.keyLevelsEvery)
    {
        synth.holdReplies (answerDelay >= 0 || options.pace > 0);
        startTimer (tick);
    }

    /** F8 switches the synthesizer off, or on again; F9 picks the patch
        after the one it plays; F10 has it lose the next request; with
        --pictures F7 writes a picture of the window and prints the
        monitor's new rows. */
    bool keyPressed (const juce::KeyPress& key, juce::Component*) override
    {
        if (key == juce::KeyPress (juce::KeyPress::F7Key) && pictures != juce::File())
        {
            const auto file = pictures.getChildFile ("window-" + juce::String (++picturesTaken) + ".png");
            writePicture (*editor.getTopLevelComponent(), file);
            std::cout << "picture " << file.getFileName() << std::endl;
            auto& monitor = editor.getMonitor();
            for (; monitorRowsPrinted < monitor.getNumRows(); ++monitorRowsPrinted)
                std::cout << "  " << monitor.formatEventText (monitorRowsPrinted, true) << std::endl;
            return true;
        }
        if (key == juce::KeyPress (juce::KeyPress::F9Key))
        {
            pickTheNextPatch();
            return true;
        }
        if (key == juce::KeyPress (juce::KeyPress::F10Key))
        {
            synth.loseNextRequest();
            losingNextRequest = true;
            std::cout << "the synthesizer will lose the next request" << std::endl;
            return true;
        }
        if (key != juce::KeyPress (juce::KeyPress::F8Key))
            return false;
        switchOnDue = false; // the hand overrides a switch-on the options planned
        if (synth.isSwitchedOn())
            switchOff();
        else
            switchOn();
        return true;
    }

    void timerCallback() override
    {
        const auto now = juce::Time::getMillisecondCounter();
        if ((switchOffAt >= 0 && (int) (now - started) >= switchOffAt) || (switchOffAfterLoad && loadFinished()))
        {
            switchOffAt = -1;
            switchOffAfterLoad = false;
            if (synth.isSwitchedOn())
            {
                switchOff();
                switchOnDue = offFor >= 0;
            }
        }
        if (switchOnDue && (int) (now - switchedOffSince) >= offFor)
        {
            switchOnDue = false;
            switchOn();
        }

        if (answerDelay >= 0)
            releaseAnswerWhenDue (now);
        else
            synth.releaseHeld (1);

        if (losingNextRequest && ! synth.losesNextRequest())
        {
            losingNextRequest = false;
            const auto log = synth.requestLog();
            std::cout << "the synthesizer lost the request \"" << (log.empty() ? std::string() : log.back()) << "\" at "
                      << (int) (now - started) << " ms" << std::endl;
        }

        // A mark for a script that acts at the load-all's end: its last
        // request, for the current patch, has just gone out.
        if (! loadEndPrinted && hasReport ([] (const juce::String& text) { return text == "Load init patch OK."; }))
        {
            loadEndPrinted = true;
            std::cout << "the load ended at " << (int) (now - started) << " ms" << std::endl;
        }

        if (keyLevelsEvery > 0)
            pressKeysWhenDue (now);

        // Only the synthesizer sends keep-alives, not its loader, and not
        // while it is switched off.
        if (now - lastKeepAlive > 2000 && synth.mode() == VirtualSynth::Mode::synthesizer && synth.isSwitchedOn())
            sendKeepAlive();

        if (tab.isNotEmpty() && loadFinished())
        {
            auto& tabs = editor.getPageTabs();
            const int index = tabs.getTabNames().indexOf (tab);
            if (index >= 0)
                tabs.setCurrentTabIndex (index);
            tab.clear();
        }

        if (ccPage > 0 && loadFinished())
        {
            // The page's click area over the tab of that page.
            const juce::Rectangle<int> area (685 + 77 * (ccPage - 1), 238, 78, 24);
            for (auto* child : editor.getGlobalPage().getChildren())
                if (auto* button = dynamic_cast<juce::ImageButton*> (child); button != nullptr && button->getBounds() == area)
                    button->triggerClick();
            ccPage = 0;
        }

        if (pickBank >= 0 && loadFinished())
        {
            synth.pickPatchByProgramChange (pickBank, pickNumber);
            std::cout << "the synthesizer picked " << pickBank << ":" << pickNumber << std::endl;
            pickBank = -1;
        }

        if (level >= 0 && loadFinished())
        {
            // As the level an acknowledgement carries reaches the editor.
            editor.showLevelReport (level);
            level = -1;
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

        if (! filesDone() && loadFinished())
            stepThroughFiles();

        if (settingsFile != juce::File() && loadFinished() && tab.isEmpty())
            openSettingsFile();

        if (expertPrefix.isNotEmpty() && loadFinished() && filesDone() && settingsFile == juce::File())
        {
            stepThroughExpertPage();
            return;
        }

        if (updateSize != 0 && loadFinished() && filesDone())
        {
            stepThroughUpdate();
            return;
        }

        if (snapshot != juce::File() && loadFinished() && filesDone() && settingsFile == juce::File())
        {
            if (++settleTicks * tick > 500) // let the window paint
            {
                stopTimer();
                writePicture (*editor.getTopLevelComponent(), snapshot);
                juce::JUCEApplication::getInstance()->systemRequestedQuit();
            }
        }
        else if (pages != juce::File() && loadFinished())
        {
            // Each tab gets the same time to paint before its picture.
            if (++settleTicks * tick <= 500)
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
    /** --key-levels: a key pressed on the synthesizer, which reports its
        level only while its stream is on; the stream's switches printed. */
    void pressKeysWhenDue (juce::uint32 now)
    {
        const int at = (int) (now - started);
        if (synth.keyStreamOn != streamSeenOn)
        {
            streamSeenOn = synth.keyStreamOn;
            std::cout << "the synthesizer's key stream is " << (streamSeenOn ? "on" : "off") << " at " << at << " ms" << std::endl;
        }
        if ((int) (now - lastKeyPress) < keyLevelsEvery)
            return;
        lastKeyPress = now;
        if (synth.pressKey (61, 640))
            std::cout << "key level sent at " << at << " ms" << std::endl;
    }

    void sendKeepAlive()
    {
        lastKeepAlive = juce::Time::getMillisecondCounter();
        // The delayed answers are still being worked out, not on the wire:
        // queued among them, a keep-alive would hold the next one back by a
        // whole delay more, so it goes ahead of them.
        if (answerDelay >= 0)
            synth.sendAheadOfHeld (VirtualSynth::keepAlive());
        else
            synth.sendKeepAlive();
    }

    /** As if the user picked the patch after the one the synthesizer plays
        on its panel: it plays that one and sends its dump at once. */
    void pickTheNextPatch()
    {
        const int slot = (synth.currentBank * VirtualSynth::patchesPerBank + synth.currentNumber + 1) % 512;
        synth.currentBank = slot / VirtualSynth::patchesPerBank;
        synth.currentNumber = slot % VirtualSynth::patchesPerBank;
        synth.editBuffer = synth.patchInSlot (slot);
        // The delayed answers are still being worked out: the pick goes ahead.
        synth.sendAheadOfHeld (VirtualSynth::patchDump (synth.editBuffer));
        juce::String name;
        for (int k = P_NAME_0; k <= P_NAME_9; ++k)
            name += (juce::juce_wchar) synth.editBuffer[(size_t) k];
        std::cout << "picked patch \"" << name.trimEnd() << "\" (bank " << synth.currentBank << ", number " << synth.currentNumber
                  << ") on the synthesizer at " << (int) (juce::Time::getMillisecondCounter() - started) << " ms" << std::endl;
    }

    /** The synthesizer loses what it held, the answers delayed here too. */
    void switchOff()
    {
        synth.switchOff();
        answerWaiting = false;
        switchedOffSince = juce::Time::getMillisecondCounter();
        std::cout << "switched the synthesizer off at " << (int) (switchedOffSince - started) << " ms" << std::endl;
    }

    /** With a keep-alive at once, so that the editor hears it again (a
        loader sends none). */
    void switchOn()
    {
        synth.switchOn();
        const bool keepAlive = synth.mode() == VirtualSynth::Mode::synthesizer;
        if (keepAlive)
            sendKeepAlive();
        std::cout << "switched the synthesizer on at " << (int) (juce::Time::getMillisecondCounter() - started) << " ms"
                  << (keepAlive ? ", keep-alive sent" : "") << std::endl;
    }

    /** Sends the first held answer whole once it has waited answerDelay: it
        waits from the tick that first sees it first in the queue, which is
        when it was asked (give or take a tick) or when the answer before it
        went. */
    void releaseAnswerWhenDue (juce::uint32 now)
    {
        if (synth.heldCount() == 0)
        {
            answerWaiting = false;
            return;
        }
        if (! answerWaiting)
        {
            answerWaiting = true;
            answerWaitingSince = now;
        }
        if ((int) (now - answerWaitingSince) >= answerDelay)
        {
            synth.releaseHeldAnswer();
            answerWaiting = synth.heldCount() > 0;
            answerWaitingSince = now;
        }
    }

    bool loadFinished() { return hasReport ([] (const juce::String& text) { return text == "Change patch OK."; }); }

    /** Whether the editor listed a matching report; rows are read once each. */
    bool hasReport (const std::function<bool (const juce::String&)>& matches)
    {
        auto& monitor = editor.getMonitor();
        for (; readRows < monitor.getNumRows(); ++readRows)
            if (monitor.getEventSource (readRows) == MONITOR_REPORT)
                reportsSeen.add (monitor.formatEventText (readRows, true));
        return std::any_of (reportsSeen.begin(), reportsSeen.end(), matches);
    }

    bool filesDone() const { return exportFile == juce::File() && importFile == juce::File(); }

    /** "Load file" on the page in front, its settings shown first on
        "EXPERT MODE"; a step every few ticks so the clicks are handled in turn. */
    void openSettingsFile()
    {
        if (++settingsTicks * tick < 200)
            return;
        settingsTicks = 0;

        auto& tabs = editor.getPageTabs();
        auto& expert = editor.getExpertPage();
        if (tabs.getCurrentTabName() == "EXPERT MODE" && ! expert.isAdvancedShown())
        {
            expert.getShowSettingsButton().triggerClick();
            return;
        }
        // The page sits in a viewport of its tab.
        std::function<juce::Button*(juce::Component&)> loadButton = [&loadButton] (juce::Component& parent) -> juce::Button* {
            for (auto* child : parent.getChildren())
            {
                if (auto* button = dynamic_cast<juce::TextButton*> (child); button != nullptr && button->getButtonText() == "Load file")
                    return button;
                if (auto* inner = loadButton (*child))
                    return inner;
            }
            return nullptr;
        };
        if (auto* page = tabs.getPage (tabs.getCurrentTabIndex()))
            if (auto* button = loadButton (*page))
            {
                panels.answers.push_back (settingsFile);
                button->triggerClick();
            }
        settingsFile = juce::File();
    }

    /** "Manual update" with the synthetic file, answered Yes; pictures of
        the panel half way and after the end. */
    void stepThroughUpdate()
    {
        auto& update = editor.getUpdateSequence();
        if (! updateStarted)
        {
            updateStarted = true;
            const auto bytes = UpdateContainerGenerator (updateSize).bytes();
            updateFile.replaceWithData (bytes.data(), bytes.size());
            panels.answers.push_back (updateFile);
            panels.okAnswers.push_back (true);
            editor.postMessage (new CCustomMessage (MSG_UPDATE_FROM_FILE));
            return;
        }
        auto& panel = editor.getUpdatePanel();
        if (vanishHalfWay && update.state().updateRunning != 0 && panel.getProgressSlider().getValue() >= 50.0)
        {
            vanishHalfWay = false;
            synth.vanish();
        }
        if (updatePictures == juce::File())
            return;
        if (! midPictureTaken && update.state().updateRunning != 0 && panel.getProgressSlider().getValue() >= 50.0)
        {
            midPictureTaken = true;
            writePicture (*editor.getTopLevelComponent(), updatePictures.getChildFile ("update-mid.png"));
        }
        if (update.state().updateRunning == 0 && panel.isVisible() && panel.getButton().isVisible()
            && ++settleTicks * tick > 500)
        {
            stopTimer();
            writePicture (*editor.getTopLevelComponent(), updatePictures.getChildFile ("update-end.png"));
            juce::JUCEApplication::getInstance()->systemRequestedQuit();
        }
    }

    juce::Button* windowButton (const juce::String& text)
    {
        for (auto* child : editor.getChildren())
            if (auto* button = dynamic_cast<juce::TextButton*> (child); button != nullptr && button->getButtonText() == text)
                return button;
        return nullptr;
    }

    /** The export, then the import, through the dialog as a user clicks
        them, a step every few ticks so the window paints in between. */
    void stepThroughFiles()
    {
        if (++fileTicks * tick < 200)
            return;
        fileTicks = 0;

        auto& dialog = editor.getFileDialog();
        if (exportFile != juce::File())
        {
            switch (fileStep++)
            {
                case 0: windowButton ("Export Patch(es)")->triggerClick(); break;
                case 1:
                    panels.answers.push_back (exportFile);
                    dialog.getExecuteButton().triggerClick();
                    break;
                default:
                    if (hasReport ([] (const juce::String& text) { return text.startsWith ("Export all patches OK:"); }))
                    {
                        exportFile = juce::File();
                        fileStep = 0;
                    }
                    break;
            }
            return;
        }

        switch (fileStep++)
        {
            case 0: windowButton ("Load Patch(es)")->triggerClick(); break;
            case 1:
                panels.answers.push_back (importFile);
                dialog.getOpenFileButton().triggerClick();
                break;
            case 2:
                if (dialogSnapshot != juce::File())
                    writePicture (*editor.getTopLevelComponent(), dialogSnapshot);
                break;
            case 3: dialog.getExecuteButton().triggerClick(); break;
            default:
                if (hasReport ([] (const juce::String& text) {
                        return text == "Dump all patches OK." || text.startsWith ("Dump patch fail");
                    }))
                    importFile = juce::File();
                break;
        }
    }

    /** Shows a key and edits, then smooths, the curve on the "EXPERT MODE"
        page, then moves a point and saves the page to the synthesizer and to
        a file, a step every few ticks so that the window paints in between. */
    void stepThroughExpertPage()
    {
        if (++expertTicks * tick < 400)
            return;
        expertTicks = 0;

        auto& page = editor.getExpertPage();
        auto& curveEdit = page.getCurveEdit();
        const auto picture = [this] (const char* what) {
            const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (expertPrefix + "-" + what + ".png");
            writePicture (*editor.getTopLevelComponent(), file);
            std::cout << "wrote " << file.getFullPathName() << std::endl;
        };
        switch (expertStep++)
        {
            case 0:
                editor.getPageTabs().setCurrentTabIndex (MainContentComponent::expertTabIndex);
                page.getShowSettingsButton().triggerClick();
                break;
            case 1: synth.sendUnasked ({ 0x90, 61, 90 }); break; // C#3 played on the synthesizer
            case 2:
                // The point at x = 160 raised by 25, as its "VEL" slider moves it.
                curveEdit.insertOrSelectPoint (160, 0);
                curveEdit.getVelSlider().setValue (curveEdit.getVelSlider().getValue() + 25, juce::sendNotificationSync);
                break;
            case 3: picture ("edited"); break;
            case 4: pageButton ("Smooth")->triggerClick(); break;
            case 5:
            {
                picture ("smoothed");
                const auto& kept = page.getTouchCurve (page.getShownCurve());
                const auto& points = *curveEdit.getCurve();
                bool onCurve = points.size() == 33;
                for (const auto& p : points.points)
                    onCurve = onCurve && kept[(size_t) p.x] == p.y;
                touchcurves::Curve drawn = kept;
                points.buildCurveTable (drawn.data());
                int furthest = 0;
                for (size_t x = 0; x < drawn.size(); ++x)
                    furthest = juce::jmax (furthest, std::abs (drawn[x] - kept[x]));
                std::cout << "shown key " << page.getCurrentKey() << ", curve " << page.getShownCurve() << ": "
                          << points.size() << " points, " << (onCurve ? "each on" : "NOT each on")
                          << " the kept curve; the line through them lies within " << furthest
                          << " of it between the points" << std::endl;
                break;
            }
            case 6:
                // The point at x = 128 moved to 20, as a drag leaves it, then the page saved.
                curveEdit.insertOrSelectPoint (128, 0);
                curveEdit.getVelSlider().setValue (20, juce::sendNotificationSync);
                pageButton ("Save to Tolvek")->triggerClick();
                panels.answers.push_back (savedExpertFile());
                pageButton ("Save file")->triggerClick();
                break;
            default:
            {
                picture ("saved");
                const int curve = page.getShownCurve();
                touchcurves::Curve shown = page.getTouchCurve (curve);
                curveEdit.getCurve()->buildCurveTable (shown.data());
                juce::MemoryBlock file;
                savedExpertFile().loadFileAsData (file);
                const auto* bytes = static_cast<const uint8_t*> (file.getData());
                const size_t inFile = 624 + 270 * (size_t) curve + 12 + 255 - 128;
                std::cout << "curve " << curve << " at x = 128: the page shows " << (int) shown[128]
                          << ", the synthesizer holds " << synth.curves[(size_t) curve][255 - 128]
                          << (synth.hardwareCommitted ? " after the commit" : " without a commit") << ", the file "
                          << savedExpertFile().getFileName() << " holds "
                          << (file.getSize() > inFile ? juce::String (bytes[inFile]) : juce::String ("nothing")) << std::endl;
                stopTimer();
                juce::JUCEApplication::getInstance()->systemRequestedQuit();
                break;
            }
        }
    }

    juce::File savedExpertFile() const
    {
        return juce::File::getCurrentWorkingDirectory().getChildFile (expertPrefix + ".syx");
    }

    /** The "EXPERT MODE" page's button of that text, the top one of two. */
    juce::Button* pageButton (const juce::String& text)
    {
        juce::Button* found = nullptr;
        for (auto* child : editor.getExpertPage().getChildren())
            if (auto* button = dynamic_cast<juce::TextButton*> (child); button != nullptr && button->getButtonText() == text)
                if (found == nullptr || button->getY() < found->getY())
                    found = button;
        return found;
    }

    /** Milliseconds between two ticks while answers are delayed whole. */
    static constexpr int answerTick = 5;

    VirtualSynth& synth;
    MainContentComponent& editor;
    ScriptedPanels& panels;
    int answerDelay;
    int tick; // milliseconds between two calls of timerCallback
    bool answerWaiting = false;
    juce::uint32 answerWaitingSince = 0;
    juce::String tab;
    int ccPage;
    int level;
    juce::File snapshot;
    juce::File pages;
    bool filterAfterLoad;
    bool categoriesToOpen;
    juce::File exportFile, importFile, dialogSnapshot;
    juce::String expertPrefix;
    juce::File settingsFile;
    int settingsTicks = 0;
    int expertTicks = 0;
    int expertStep = 0;
    int64_t updateSize;
    juce::File updatePictures;
    const juce::File updateFile;
    juce::File pictures;
    int picturesTaken = 0;
    int monitorRowsPrinted = 0;
    bool vanishHalfWay;
    const juce::uint32 started = juce::Time::getMillisecondCounter();
    int switchOffAt;
    bool switchOffAfterLoad;
    int offFor;
    int pickBank, pickNumber;
    int keyLevelsEvery;
    juce::uint32 lastKeyPress = 0;
    bool streamSeenOn = false;
    bool switchOnDue = false;
    bool losingNextRequest = false; // F10 pressed, and the request not lost yet
    juce::uint32 switchedOffSince = 0;
    bool updateStarted = false;
    bool midPictureTaken = false;
    juce::uint32 lastKeepAlive = 0;
    int settleTicks = 0;
    int pageShown = -1;
    int fileTicks = 0;
    int fileStep = 0;
    int readRows = 0;
    juce::StringArray reportsSeen;
    bool loadEndPrinted = false;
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
        if (args.contains ("--help") || args.contains ("-h"))
        {
            std::cout << usage << std::flush;
            setApplicationReturnValue (0);
            quit();
            return;
        }

        Options options;
        options.filter = args.contains ("--filter");
        options.categories = args.contains ("--categories");
        options.vanishHalfWay = args.contains ("--vanish-half-way");
        for (int i = 0; i + 1 < args.size(); ++i)
        {
            // A file named on the command line, relative to the working folder.
            const auto file = [&] { return juce::File::getCurrentWorkingDirectory().getChildFile (args[i + 1].unquoted()); };
            if (args[i] == "--pace")
                options.pace = args[i + 1].getIntValue();
            else if (args[i] == "--answer-delay")
                options.answerDelay = juce::jmax (0, args[i + 1].getIntValue());
            else if (args[i] == "--tab")
                options.tab = args[i + 1].unquoted();
            else if (args[i] == "--cc-page")
                options.ccPage = juce::jlimit (0, 4, args[i + 1].getIntValue());
            else if (args[i] == "--level")
                options.level = juce::jlimit (0, 127, args[i + 1].getIntValue());
            else if (args[i] == "--snapshot")
                options.snapshot = file();
            else if (args[i] == "--export")
                options.exportFile = file();
            else if (args[i] == "--import")
                options.importFile = file();
            else if (args[i] == "--dialog-snapshot")
                options.dialogSnapshot = file();
            else if (args[i] == "--panel-file")
                options.panelFile = file();
            else if (args[i] == "--param")
            {
                const auto target = args[i + 1].upToFirstOccurrenceOf ("=", false, false);
                const int number = target.contains (":") ? target.upToFirstOccurrenceOf (":", false, false).getIntValue() : 1;
                options.parameters.push_back ({ juce::jlimit (1, 128, number) - 1,
                                                target.fromLastOccurrenceOf (":", false, false).getIntValue(),
                                                args[i + 1].fromFirstOccurrenceOf ("=", false, false).getIntValue() });
            }
            else if (args[i] == "--pages")
                options.pages = file();
            else if (args[i] == "--received")
                receivedFile = file();
            else if (args[i] == "--expert")
                options.expertPrefix = args[i + 1].unquoted();
            else if (args[i] == "--settings-file")
                options.settingsFile = file();
            else if (args[i] == "--update")
            {
                options.updateSize = args[i + 1].getHexValue64();
                if (update_layout::find (options.updateSize) == nullptr)
                {
                    std::fprintf (stderr, "--update: %s is no size of the size table\n", args[i + 1].toRawUTF8());
                    options.updateSize = 0;
                }
            }
            else if (args[i] == "--update-pictures")
                options.updatePictures = file();
            else if (args[i] == "--pictures")
                options.pictures = file();
            else if (args[i] == "--switch-off")
            {
                if (args[i + 1] == "load")
                    options.switchOffAfterLoad = true;
                else if (args[i + 1].containsOnly ("0123456789"))
                    options.switchOffAt = args[i + 1].getIntValue();
                else
                    std::fprintf (stderr, "--switch-off: %s is neither \"load\" nor milliseconds\n", args[i + 1].toRawUTF8());
            }
            else if (args[i] == "--off-for")
                options.offFor = juce::jmax (0, args[i + 1].getIntValue());
            else if (args[i] == "--key-levels")
                options.keyLevelsEvery = juce::jmax (1, args[i + 1].getIntValue());
            else if (args[i] == "--pick")
            {
                options.pickBank = juce::jlimit (0, 3, args[i + 1].upToFirstOccurrenceOf (":", false, false).getIntValue());
                options.pickNumber = juce::jlimit (0, 127, args[i + 1].fromFirstOccurrenceOf (":", false, false).getIntValue());
            }
        }

        synth = std::make_unique<VirtualSynth>();
        giveModulationAndMacros (*synth);
        giveKeyboard (*synth);
        if (options.categories)
            giveFactoryNames (*synth);
        for (const auto& [number, parameter, value] : options.parameters)
            if (juce::isPositiveAndBelow (parameter, VirtualSynth::patchBytes))
                synth->patches[0][(size_t) number][(size_t) parameter] = (uint8_t) (value & 0x7F);
        synth->choosePatchOnDevice (0, 0);
        synth->dropHeld();
        auto editor = std::make_unique<MainContentComponent> (EditorServices { *synth, dialogs, &updateData });
        auto* editorPtr = editor.get();
        window = std::make_unique<ToolWindow> ("Tolvek Editor (virtual synthesizer)", std::move (editor));
        if (options.updateSize != 0)
        {
            // The run's own file: runs side by side never share one.
            updateFile = juce::File::getSpecialLocation (juce::File::tempDirectory)
                             .getChildFile ("virtual-synth-update-" + juce::Uuid().toString() + ".bin");
        }
        dialogs.standingAnswer = options.panelFile;
        clock = std::make_unique<SynthClock> (*synth, *editorPtr, dialogs, options, updateFile);
        // Keys no part of the window takes reach the window's listeners.
        window->addKeyListener (clock.get());
    }

    void shutdown() override
    {
        if (window != nullptr && clock != nullptr)
            window->removeKeyListener (clock.get());
        clock.reset();
        // Off the screen first: the editor's destructor changes the default
        // look-and-feel, which must not repaint a half-destroyed window.
        if (window != nullptr)
            window->removeFromDesktop();
        window.reset(); // the editor and its ports go before the synthesizer
        if (receivedFile != juce::File() && synth != nullptr)
        {
            juce::StringArray lines;
            for (const auto& message : synth->received)
                lines.add (juce::String::toHexString (message.bytes.data(), (int) message.bytes.size()));
            receivedFile.replaceWithText (lines.joinIntoString ("\n") + "\n");
        }
        synth.reset();
        // However the run ended: after the update, closed, failed or before
        // the update began (then there is none).
        if (updateFile != juce::File())
            updateFile.deleteFile();
    }

    void systemRequestedQuit() override
    {
        // As the application: while an update runs the window stays until
        // it has finished (a failed one keeps it open), and a box still open
        // closes before the shutdown.
        auto* editor = window != nullptr ? dynamic_cast<MainContentComponent*> (window->getContentComponent()) : nullptr;
        if (editor != nullptr && ! editor->mayCloseNow ([this] { systemRequestedQuit(); }))
            return;
        if (auto* modals = juce::ModalComponentManager::getInstanceWithoutCreating())
            modals->cancelAllModalComponents();
        quit();
    }

private:
    ScriptedPanels dialogs;
    UpdateSequence::BuiltInData updateData = UpdateContainerGenerator::syntheticBuiltInData();
    std::unique_ptr<VirtualSynth> synth;
    std::unique_ptr<ToolWindow> window;
    std::unique_ptr<SynthClock> clock;
    juce::File receivedFile;
    juce::File updateFile; // none without --update
};
} // namespace

START_JUCE_APPLICATION (VirtualSynthEditorApp)
