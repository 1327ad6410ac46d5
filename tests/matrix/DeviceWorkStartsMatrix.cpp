// The fault matrix's table of device work started while the synthesizer is
// not there to work with, on the real main component and a virtual
// synthesizer: every start of work on the device (the pages' and the patch
// dialog's loads, the pages' saves, the settings files, the "EXPERT MODE"
// page's resets, the patch, init-patch and category transfers, the factory
// reset) in every state that refuses it (the device gone with no port
// open, the computer's first output open instead, "Refresh" before its
// port scan, an update holding the link, a factory reset's reload owed).
// Each start lists its one row at once and sends nothing to any port, and
// no load it would have started fails later. The table prints how many
// cases ran and lists every violation.

#include "device/DeviceLinkTestFixture.h"

#include "pages/expert/ExpertPageChildren.h"
#include "pages/expert/tabGlobal.h"

#include <functional>
#include <iostream>

using namespace tolvek::test;

namespace
{
/** A start of work on the device, as the user starts it, and the head of
    the row it lists when refused. */
struct Start
{
    const char* name;
    std::function<void()> press;
    const char* failureRow;
};

class DeviceWorkStartsMatrix : public DeviceLinkTest
{
protected:
    ScratchFolder files;

    /** A state in which every start is refused, reached from a loaded
        editor, and the reason its rows give. */
    struct State
    {
        const char* name;
        std::function<void (DeviceWorkStartsMatrix&)> enter;
        const char* reason;
        bool timeMayPass; // "Refresh" before its scan: time would bring the scan
    };

    void handleWithFile (int code, const juce::File& file)
    {
        dialogs.fileAnswers.push_back (file);
        handle (code);
    }

    void clickExpert (const std::string& button)
    {
        expertpage::child<juce::Button> (editor->getExpertPage(), button).triggerClick();
        pump();
    }

    std::vector<Start> starts()
    {
        const auto global = files.folder.getChildFile ("global.syx");
        const auto expert = files.folder.getChildFile ("expert.syx");
        const auto macro = files.folder.getChildFile ("macro.syx");
        return {
            { "Load from Tolvek on MACRO", [this] { handle (MSG_LOAD_MACRO); }, "Load MACRO fail!" },
            { "Load from Tolvek on GLOBAL", [this] { handle (MSG_LOAD_GLOBAL); }, "Load GLOBAL fail!" },
            { "Load from Tolvek on EXPERT MODE", [this] { handle (MSG_LOAD_HARDWARE); }, "Load HARDWARE fail!" },
            { "the category manager's load", [this] { handle (MSG_LOAD_CATEGORIES); }, "Load CATEGORY fail!" },
            { "the patch dialog's load of the current patch",
              [this] { handle (MSG_FILE_DIALOG_EXECUTE, saveLoadFileDialog::loadFromDevice, 0, 0); }, "Load patch fail!" },
            { "the patch dialog's load of a bank",
              [this] { handle (MSG_FILE_DIALOG_EXECUTE, saveLoadFileDialog::loadFromDevice, 1, 0); }, "Load patch fail!" },
            { "the patch dialog's load of all",
              [this] { handle (MSG_FILE_DIALOG_EXECUTE, saveLoadFileDialog::loadFromDevice, 2, 0); }, "Load patch fail!" },
            { "Save to Tolvek's global block", [this] { handle (MSG_SEND_GLOBAL); }, "Dump Global fail." },
            { "Save to Tolvek's MIDI CC map", [this] { handle (MSG_SEND_MIDI_CC_MAP); }, "Dump MIDI CC fail." },
            { "Save to Tolvek on MACRO", [this] { handle (MSG_SEND_MACRO); }, "Dump MACRO fail." },
            { "Save to Tolvek on EXPERT MODE", [this] { handle (MSG_SAVE_HARDWARE); }, "Dump Hardware fail." },
            { "the curve area's Save to Tolvek", [this] { handle (MSG_SAVE_TOUCH_CURVE, 1); }, "Dump Touch curve fail." },
            { "a GLOBAL settings file", [this, global] { handleWithFile (MSG_OPEN_GLOBAL_FILE, global); }, "Load file fail!" },
            { "an EXPERT settings file", [this, expert] { handleWithFile (MSG_OPEN_EXPERT_FILE, expert); }, "Load file fail!" },
            { "a MACRO settings file", [this, macro] { handleWithFile (MSG_OPEN_MACRO_FILE, macro); }, "Load file fail!" },
            { "the curve's Reset", [this] { clickExpert ("resetCurveButton"); }, "Dump Touch curve fail." },
            { "Reset All", [this] { clickExpert ("resetEverythingButton"); }, "Dump Hardware fail." },
            { "the key's Reset", [this] { clickExpert ("resetKeyButton"); }, "Dump Hardware fail." },
            { "the keys' Reset All", [this] { clickExpert ("resetAllKeysButton"); }, "Dump Hardware fail." },
            { "the scanner's Reset", [this] { clickExpert ("resetScannerButton"); }, "Dump Hardware fail." },
            { "the timing's Reset", [this] { clickExpert ("resetTimingButton"); }, "Dump Hardware fail." },
            { "the current patch saved to the device",
              [this] { handle (MSG_FILE_DIALOG_EXECUTE, saveLoadFileDialog::saveToDevice, 0, 0); }, "Dump patch fail!" },
            { "a bank saved to the device",
              [this] { handle (MSG_FILE_DIALOG_EXECUTE, saveLoadFileDialog::saveToDevice, 1, 0); }, "Dump patch fail!" },
            { "all patches saved to the device",
              [this] { handle (MSG_FILE_DIALOG_EXECUTE, saveLoadFileDialog::saveToDevice, 2, 0); }, "Dump patch fail!" },
            { "the edits saved as the init patch", [this] { handle (MSG_SAVE_INIT_PATCH); }, "Save init patch fail." },
            { "Save+Write of the categories", [this] { handle (MSG_SEND_CATEGORIES); }, "Dump CATEGORY fail." },
            { "the factory reset",
              [this] {
                  dialogs.okCancelAnswers.push_back (true);
                  handle (MSG_FACTORY_RESET);
              },
              "Factory reset fail." },
        };
    }

    static std::vector<State> states()
    {
        const auto loseTheDevice = [] (DeviceWorkStartsMatrix& t) {
            t.synth.vanish();
            t.fire (TIMER_WATCHDOG);
            t.fire (TIMER_CONNECT_POLL);
        };
        return {
            { "the device gone, no port open",
              [loseTheDevice] (DeviceWorkStartsMatrix& t) {
                  loseTheDevice (t);
                  if (t.editor->getDeviceLink().hasOutput())
                      t.violation ("an output is open");
              },
              "Device not connected.", true },
            { "the computer's first output open instead",
              [loseTheDevice] (DeviceWorkStartsMatrix& t) {
                  t.synth.otherOutputs = { "Midi Through Port-0" };
                  t.synth.otherInputs = { "Midi Through Port-0" };
                  loseTheDevice (t);
                  if (! t.editor->getDeviceLink().hasOutput() || t.editor->getOutputList().getText() != "Midi Through Port-0")
                      t.violation ("the first output is not open");
              },
              "Device not connected.", true },
            { "\"Refresh\" before its port scan",
              [] (DeviceWorkStartsMatrix& t) {
                  t.handle (MSG_REFRESH_PORTS, -1);
                  if (t.editor->getPortState() != 3)
                      t.violation ("the port state no longer says connected");
              },
              "Device not connected.", false },
            { "an update holding the link", [] (DeviceWorkStartsMatrix& t) { t.editor->getDeviceLink().hold(); }, "An update is running.",
              true },
            { "a factory reset's reload owed",
              [] (DeviceWorkStartsMatrix& t) {
                  t.dialogs.okCancelAnswers.push_back (true);
                  t.handle (MSG_FACTORY_RESET);
                  t.synth.staySilent (Request::currentPatch);
                  t.synth.sendKeepAlive();
                  t.pump();
                  t.letTimePass (2000);
                  t.runLoadToItsEnd (300);
                  t.letTimePass (20000);
                  if (t.countReports ("Load current patch fail!") != 1)
                      t.violation ("the reload did not end without the current patch");
              },
              TransferEngine::notReloadedSinceReset, true },
        };
    }

    /** A new editor on a new device, loaded and with the monitor and the
        device's log empty. */
    void startAfresh()
    {
        TearDown();
        synth = VirtualSynth();
        SetUp();
        synth.fillWithTestContent();
        connectLoadedAndQuiet();
    }

    /** The settings files, saved from a loaded editor. */
    void writeSettingsFiles()
    {
        for (const auto& [code, name] : { std::pair { MSG_SAVE_GLOBAL_FILE, "global.syx" }, std::pair { MSG_SAVE_EXPERT_FILE, "expert.syx" },
                                          std::pair { MSG_SAVE_MACRO_FILE, "macro.syx" } })
        {
            handleWithFile (code, files.folder.getChildFile (name));
            if (! files.folder.getChildFile (name).existsAsFile())
                violation (std::string ("no settings file ") + name);
        }
    }

    void violation (const std::string& text) { violations.push_back (caseName + ": " + text); }

    std::string caseName;
    std::vector<std::string> violations;
    int cases = 0;
};

TEST_F (DeviceWorkStartsMatrix, EveryStartInEveryStateWithoutTheSynthIsRefusedWithOneRowAndSendsNothing)
{
    for (const auto& state : states())
    {
        caseName = state.name;
        startAfresh();
        writeSettingsFiles();
        state.enter (*this);
        const auto all = starts();

        for (const auto& start : all)
        {
            caseName = std::string (state.name) + ": " + start.name;
            ++cases;
            editor->getMonitor().clearEvents();
            synth.clearReceived();
            synth.sentElsewhere.clear();
            dialogs.okCancelAnswers.clear();

            start.press();

            const auto expected = juce::String (start.failureRow) + " " + state.reason;
            if (reports() != juce::StringArray (expected))
                violation ("rows \"" + reports().joinIntoString (" | ").toStdString() + "\", not \"" + expected.toStdString() + "\"");
            if (! synth.received.empty())
                violation (std::to_string (synth.received.size()) + " messages reached the synthesizer");
            if (! synth.sentElsewhere.empty())
                violation (std::to_string (synth.sentElsewhere.size()) + " messages reached another port");
        }

        // None of them started a wait that fails later.
        caseName = state.name;
        if (state.timeMayPass)
        {
            editor->getMonitor().clearEvents();
            letTimePass (20000);
            for (const auto& row : reports())
                for (const auto& start : all)
                    if (row.startsWith (start.failureRow))
                        violation ("later \"" + row.toStdString() + "\"");
            if (! synth.sentElsewhere.empty())
                violation (std::to_string (synth.sentElsewhere.size()) + " messages reached another port later");
        }
        editor->getDeviceLink().release();
    }

    for (const auto& v : violations)
        std::cout << "  " << v << "\n";
    std::cout << "fault matrix: " << cases << " cases (every start of device work without the synthesizer), " << violations.size()
              << " violations" << std::endl;
    EXPECT_TRUE (violations.empty());
}
} // namespace
