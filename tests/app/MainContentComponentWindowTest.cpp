/*
 * Checks the main window's controls and the monitor's export to a text file. MainWindowControls
 * builds an editor per test and lists, in setControlsEnabled's order, the controls that call
 * switches and those it leaves alone; EnablementRecorder listens on the editor's direct children
 * to catch that order. MonitorExport adds a fresh folder per test. Through the recorded dialogs
 * and the folder's contents, it checks that saveMonitorText writes the rows as shown, writes
 * through links and keeps permission bits. It also checks that missing paths, FIFOs, read-only
 * files and failing writes get one error box, with old files kept and no temporary file left.
 * MainWindowOnDesktop ends with a real press on the Save button in a desktop window.
 */
#include "support/EditorFixture.h"
#include "support/EditorOnDesktop.h"

#include "library/category_manage.h"
#include "library/patchSelector.h"
#include "library/saveLoadFileDialog.h"
#include "update/UpdateMessage.h"
#include "widgets/CMidiEventTableList.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <csignal>

using namespace tolvek::test;

namespace
{
/** Records the order in which the editor's direct children change enablement. */
struct EnablementRecorder : juce::ComponentListener
{
    // Each enablement change of a listened child, in arrival order; a child that changes twice
    // appears twice.
    std::vector<juce::Component*> order;

    // Listens only to the direct children present now, so children added later go unrecorded. The
    // destructor detaches from the children present then, so the recorder must go before its
    // parent.
    explicit EnablementRecorder (juce::Component& parent) : owner (parent)
    {
        for (auto* child : owner.getChildren())
            child->addComponentListener (this);
    }

    ~EnablementRecorder() override
    {
        for (auto* child : owner.getChildren())
            child->removeComponentListener (this);
    }

    void componentEnablementChanged (juce::Component& c) override { order.push_back (&c); }

    juce::Component& owner;
};

class MainWindowControls : public EditorFixture
{
protected:
    // Each test starts with a freshly made editor.
    void SetUp() override { makeEditor(); }

    /** The controls that setControlsEnabled switches, in its order. */
    std::vector<juce::Component*> switchedControls()
    {
        // The order matters: the test compares the recorder's list with this one, pointer by
        // pointer.
        auto& a = *access;
        return { &a.sendChannelLabel(),    &editor->getOutputList(),  &editor->getPageTabs(),
                 &a.refreshButton(),       &a.outputLabel(),          &a.loadPatchesButton(),
                 &a.fileNameLabel(),       &a.clearButton(),          &a.exportPatchesButton(),
                 &editor->getPatchSelector(), &editor->getChannelList(), &editor->getTempoLabel(),
                 &a.inputLabel(),          &editor->getInputList(),   &a.saveToDeviceButton(),
                 &a.loadFromDeviceButton(), &a.saveMonitorButton(),   &a.patchHeading(),
                 &a.messageHeading(),      &a.keyboardHeading(),      &editor->getKeyboard(),
                 &a.initSoundButton(),     &a.tempoHeading() };
    }

    std::vector<juce::Component*> untouchedControls()
    {
        // Controls that keep their enablement whatever setControlsEnabled is given.
        auto& a = *access;
        return { &editor->getMonitor(), &a.connectionIndicator(), &a.expertTabLabel(), &a.spareLabel(),
                 &a.computerHeading(), &a.hardwareHeading(), &editor->getFileDialog(),
                 &editor->getUpdatePanel(), &editor->getCategoryManager() };
    }
};

TEST_F (MainWindowControls, SetControlsEnabledSwitchesItsControlsInOrderAndNothingElse)
{
    for (const bool enabled : { false, true })
    {
        // A new recorder per pass, so each list holds only that call's changes; false runs first,
        // then true brings every switched control back.
        EnablementRecorder recorder (*editor);
        editor->setControlsEnabled (enabled);

        EXPECT_EQ (recorder.order, switchedControls()) << "enabled " << enabled;
        for (auto* c : switchedControls())
            EXPECT_EQ (c->isEnabled(), enabled) << c->getName();
        for (auto* c : untouchedControls())
            EXPECT_TRUE (c->isEnabled()) << c->getName();
    }
}

TEST_F (MainWindowControls, TransferButtonsOpenTheFileDialogInTheirModeWithTheControlsDisabled)
{
    struct Case
    {
        juce::TextButton& button;
        int mode;
    };
    const Case cases[] = { { access->loadPatchesButton(), saveLoadFileDialog::loadFromFile },
                           { access->exportPatchesButton(), saveLoadFileDialog::exportToFile },
                           { access->loadFromDeviceButton(), saveLoadFileDialog::loadFromDevice },
                           { access->saveToDeviceButton(), saveLoadFileDialog::saveToDevice } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.button.getButtonText());
        editor->setControlsEnabled (true);
        editor->getFileDialog().setVisible (false);
        // Each case starts from a mode other than its own, saveToDevice for the export case and
        // exportToFile for the rest, so the mode check proves the click set it.
        editor->getFileDialog().setMode (c.mode == saveLoadFileDialog::exportToFile ? saveLoadFileDialog::saveToDevice
                                                                                   : saveLoadFileDialog::exportToFile);

        c.button.triggerClick();
        // One round of messages lets the click's handling run before the dialog is checked.
        drainMessages (1);

        EXPECT_TRUE (editor->getFileDialog().isVisible());
        EXPECT_EQ (editor->getFileDialog().getMode(), c.mode);
        for (auto* control : switchedControls())
            EXPECT_FALSE (control->isEnabled()) << control->getName();
        // The monitor stays enabled while the dialog is up.
        EXPECT_TRUE (editor->getMonitor().isEnabled());
    }
}

TEST_F (MainWindowControls, ClearEmptiesTheMonitorAndNumberingStartsAgain)
{
    auto& monitor = editor->getMonitor();
    for (int i = 0; i < 1000; ++i)
        monitor.addReport ("row " + juce::String (i));
    ASSERT_EQ (monitor.getNumRows(), 1000);
    // After the layout the table holds the rows, so the clear below must empty a laid-out table
    // and not only the model.
    monitor.timerCallback(); // the rows are laid out in the table

    access->clearButton().triggerClick();
    drainMessages (1);

    EXPECT_EQ (monitor.getNumRows(), 0);
    EXPECT_EQ (monitor.getTable().getNumRows(), 0);
    EXPECT_EQ (monitor.getTable().getViewport()->getViewedComponent()->getHeight(), 0) << "no old rows left drawn";

    monitor.addReport ("after");
    EXPECT_EQ (monitor.getNumRows(), 1);
    // Row 0 is the new report, so numbering starts again from zero.
    EXPECT_EQ (monitor.formatEventText (0, true), "after");
}

TEST_F (MainWindowControls, InitSoundLoadsTheInitPatchIntoTheCurrentSlotAndMarksItModified)
{
    access->currentBank() = 2;
    access->currentProgram() = 5;
    // Every entry, the name included, is set to 99 so that each kept or replaced value shows.
    for (int p = 0; p < MainContentComponent::patchSize; ++p)
        access->editBuffer()[(size_t) p] = 99;

    // What the click itself does; the echo that follows is the patch store's.
    editor->buttonClicked (&access->initSoundButton());

    const auto& buffer = access->editBuffer();
    // Parameters 0 to 177 take the init patch, except 2 and 3, which keep the current bank 2 and
    // program 5; from 178 up the 99s stay.
    for (int p = 0; p < 178; ++p)
        if (p != 2 && p != 3)
        {
            EXPECT_EQ (buffer[(size_t) p], kInitPatch[(size_t) p]) << "parameter " << p;
        }
    EXPECT_EQ (buffer[2], 2); // the slot stays the current one
    EXPECT_EQ (buffer[3], 5);
    for (int p = 178; p < MainContentComponent::patchSize; ++p)
        EXPECT_EQ (buffer[(size_t) p], 99) << "the name is kept, parameter " << p;

    EXPECT_TRUE (access->patchModified());
    const auto& selector = editor->getPatchSelector();
    EXPECT_TRUE (selector.isModified());
    // The selector marks the same bank 2 and patch 5 as modified.
    EXPECT_EQ (selector.getModifiedBank(), 2);
    EXPECT_EQ (selector.getModifiedPatch(), 5);
}

TEST_F (MainWindowControls, TheExpertTabIsMarkedInEveryPaintWhileItIsCurrent)
{
    // The middle of the mark's strip above the keyboard.
    auto markPixel = [this] { return editor->createComponentSnapshot ({ 384, 628, 200, 8 }).getPixelAt (100, 3); };
    // markPixel reads pixel (100, 3) of a 200 by 8 snapshot taken at (384, 628), which is editor
    // point (484, 631); each call paints anew.
    const juce::Colour orange (0xffef7a00);

    EXPECT_NE (markPixel(), orange);

    editor->getPageTabs().setCurrentTabIndex (5);
    // Tab 5 is the expert tab; the mark and its label appear with it.
    EXPECT_EQ (markPixel(), orange);
    EXPECT_EQ (markPixel(), orange) << "a later paint keeps the mark";
    EXPECT_TRUE (access->expertTabLabel().isVisible());

    // Back on tab 0, both the mark and the label go.
    editor->getPageTabs().setCurrentTabIndex (0);
    EXPECT_NE (markPixel(), orange);
    EXPECT_FALSE (access->expertTabLabel().isVisible());
}

TEST_F (MainWindowControls, TheConnectionIndicatorShowsEachPictureAtItsOpacity)
{
    auto& indicator = access->connectionIndicator();

    /** The strongest alpha the indicator paints: its picture's opaque parts
        times the opacity of the normal state. */
    const auto strongestAlpha = [&indicator] {
        // A cleared ARGB canvas, so every alpha above zero comes from the indicator's painting.
        juce::Image canvas (juce::Image::ARGB, indicator.getWidth(), indicator.getHeight(), true);
        juce::Graphics g (canvas);
        indicator.paintEntireComponent (g, true);
        int strongest = 0;
        for (int y = 0; y < canvas.getHeight(); ++y)
            for (int x = 0; x < canvas.getWidth(); ++x)
                strongest = std::max (strongest, (int) canvas.getPixelAt (x, y).getAlpha());
        // The largest alpha over every pixel.
        return strongest;
    };

    EXPECT_EQ (indicator.getNormalImage().getBounds(), juce::Rectangle<int> (450, 304)); // as constructed
    // The picture as constructed, 450 by 304, paints at most about 0.286 · 255 ≈ 73, within a
    // tolerance of 3.
    EXPECT_NEAR (strongestAlpha(), 0.286 * 255, 3.0);

    editor->setConnectedPicture (true);
    EXPECT_EQ (indicator.getNormalImage().getBounds(), juce::Rectangle<int> (143, 62));
    EXPECT_EQ (indicator.getOverImage().getBounds(), juce::Rectangle<int> (143, 62));
    EXPECT_EQ (indicator.getDownImage().getBounds(), juce::Rectangle<int> (143, 62));
    // The connected picture, 143 by 62 for normal, over and down, paints up to about 0.9 · 255 ≈
    // 230.
    EXPECT_NEAR (strongestAlpha(), 0.9 * 255, 3.0);
    EXPECT_EQ (indicator.getBounds(), juce::Rectangle<int> (7, 17, 55, 32)); // the button keeps its size
}

//==============================================================================
// The monitor as a text file

class MonitorExport : public MainWindowControls
{
protected:
    // Gives a fresh path per test; SetUp makes a folder there, and TearDown removes it with its
    // contents.
    juce::TemporaryFile folderHolder;
    juce::File folder;

    void SetUp() override
    {
        MainWindowControls::SetUp();
        folder = folderHolder.getFile();
        // If the folder can't be made, the ASSERT ends the test before its body runs.
        ASSERT_TRUE (folder.createDirectory());
    }

    void TearDown() override
    {
        // The folder is removed before the base fixture's teardown runs.
        folder.deleteRecursively();
        MainWindowControls::TearDown();
    }

    static juce::MemoryBlock bytesOf (const juce::File& file)
    {
        juce::MemoryBlock block;
        // The result is not checked: a missing or unreadable file leaves the block empty, and the
        // comparison that follows fails.
        file.loadFileAsData (block);
        return block;
    }

    // The bytes are read as UTF-8.
    static juce::String textOf (const juce::File& file) { return bytesOf (file).toString(); }

    void expectErrorBoxFor (const juce::String& path)
    {
        ASSERT_EQ (dialogs.count ("alert"), 1);
        const auto* box = dialogs.last ("alert");
        EXPECT_EQ (box->title, "Error");
        // The path follows the message with no separator.
        EXPECT_EQ (box->message, "Error saving messages to file!" + path);
        EXPECT_EQ (box->button, "OK");
    }

    /** Nothing but the given names is left in the folder (no temporary file). */
    void expectFolderHolds (std::vector<juce::String> names)
    {
        juce::StringArray found;
        // Only direct entries of the folder are listed, files and folders alike, so a stray
        // temporary file beside the target shows up; both lists are sorted case-sensitively before
        // comparing.
        for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, false))
            found.add (f.getFileName());
        found.sort (false);
        juce::StringArray expected;
        for (const auto& n : names)
            expected.add (n);
        expected.sort (false);
        EXPECT_EQ (found, expected);
    }
};

TEST_F (MonitorExport, WritesOneLinePerRowExactlyAsShown)
{
    auto& monitor = editor->getMonitor();
    // The event's three bytes appear in hex.
    monitor.addEvent (MONITOR_OUT, juce::MidiMessage (0xB2, 0x07, 0x64));
    monitor.addReport ("Load all start ...");
    // The % sequences must appear as written, not be taken as format directives.
    monitor.addReport ("Can't open /tmp/100%d%s%n x.syx");
    // A report with non-ASCII letters, given as UTF-8.
    monitor.addReport (juce::String (juce::CharPointer_UTF8 ("Datei \xc3\xa9t\xc3\xa9 \xe2\x82\xac.syx")));

    const auto file = folder.getChildFile ("monitor.txt");
    editor->saveMonitorText (file.getFullPathName());

    EXPECT_EQ (textOf (file), juce::String (juce::CharPointer_UTF8 ("B2 07 64\n"
                                                                    "Load all start ...\n"
                                                                    "Can't open /tmp/100%d%s%n x.syx\n"
                                                                    "Datei \xc3\xa9t\xc3\xa9 \xe2\x82\xac.syx\n")));
    // The non-ASCII letters arrive as UTF-8 bytes.
    const auto bytes = bytesOf (file);
    const std::string raw (static_cast<const char*> (bytes.getData()), bytes.getSize());
    EXPECT_NE (raw.find ("Datei \xc3\xa9t\xc3\xa9 \xe2\x82\xac.syx\n"), std::string::npos);
    EXPECT_EQ (dialogs.count ("alert"), 0);
    // No alert, and no file besides the target.
    expectFolderHolds ({ "monitor.txt" });
}

TEST_F (MonitorExport, ALongSystemExclusiveMessageGivesItsContinuationLines)
{
    // 40 bytes: 0xF0, then 38 times 0x2A, then 0xF7.
    std::vector<uint8_t> sysex (40, 0x2A);
    sysex.front() = 0xF0;
    sysex.back() = 0xF7;
    editor->getMonitor().addSysEx (MONITOR_OUT, sysex.data(), (int) sysex.size());

    const auto file = folder.getChildFile ("sysex.txt");
    editor->saveMonitorText (file.getFullPathName());

    const auto lines = juce::StringArray::fromLines (textOf (file));
    ASSERT_EQ (lines.size(), 3); // two rows and the empty text after the last line feed
    EXPECT_TRUE (lines[0].startsWith ("F0 2A 2A"));
    // The continuation row starts with a space, is in lower case and holds the last 8 bytes, so
    // the first row held 40 - 8 = 32.
    EXPECT_EQ (lines[1], " 2a 2a 2a 2a 2a 2a 2a f7");
    EXPECT_EQ (lines[2], "");
}

TEST_F (MonitorExport, AnEmptyMonitorReplacesAnExistingFileWithAnEmptyOne)
{
    const auto file = folder.getChildFile ("old.txt");
    ASSERT_TRUE (file.replaceWithText ("earlier content\n", false, false, "\n"));

    // An empty monitor still writes: the old content is replaced by nothing, without an alert.
    editor->saveMonitorText (file.getFullPathName());

    EXPECT_TRUE (file.existsAsFile());
    EXPECT_EQ (file.getSize(), 0);
    EXPECT_EQ (dialogs.count ("alert"), 0);
    expectFolderHolds ({ "old.txt" });
}

TEST_F (MonitorExport, ALinkIsWrittenThrough)
{
    editor->getMonitor().addReport ("row");
    const auto real = folder.getChildFile ("real.txt");
    const auto link = folder.getChildFile ("link.txt");
    ASSERT_TRUE (real.replaceWithText ("old\n", false, false, "\n"));
    ASSERT_TRUE (real.createSymbolicLink (link, false));

    // Written through the link: the link stays a link, the file it points to gets the text, and
    // nothing new appears beside them.
    editor->saveMonitorText (link.getFullPathName());

    EXPECT_TRUE (link.isSymbolicLink());
    EXPECT_EQ (textOf (real), "row\n");
    expectFolderHolds ({ "link.txt", "real.txt" });
}

TEST_F (MonitorExport, AnUnopenableFileGivesTheErrorBoxWithThePathAndNoFile)
{
    editor->getMonitor().addReport ("row");

    // Four targets that can't be opened; each must give exactly one alert naming it.
    const juce::String paths[] = {
        folder.getChildFile ("missing/out.txt").getFullPathName(), // a missing folder
        "/proc/tolvek-monitor.txt",                                // a folder nobody may write to, root included
        folder.getFullPathName(),                                  // a folder itself
        folder.getFullPathName() + "/" + juce::String::repeatedString ("a", 1100), // too long
    };

    for (const auto& path : paths)
    {
        SCOPED_TRACE (path.substring (0, 80));
        // Clearing the shown dialogs makes the count apply to this path alone.
        dialogs.shown.clear();
        editor->saveMonitorText (path);
        expectErrorBoxFor (path);
    }

    EXPECT_FALSE (juce::File ("/proc/tolvek-monitor.txt").exists());
    EXPECT_TRUE (folder.isDirectory());
    // No hidden file named after the folder is left in its parent, and the folder stays empty.
    for (const auto& f : folder.getParentDirectory().findChildFiles (juce::File::findFiles, false, "." + folder.getFileName() + "*"))
        ADD_FAILURE() << "left behind: " << f.getFullPathName();
    expectFolderHolds ({});
}

TEST_F (MonitorExport, AWriteFailureKeepsTheOldFileAndReportsTheError)
{
    // 2000 rows of over 60 characters each, far past the 4096-byte limit set below.
    for (int i = 0; i < 2000; ++i)
        editor->getMonitor().addReport ("a report row that is long enough to fill the limit quickly " + juce::String (i));

    const auto file = folder.getChildFile ("kept.txt");
    ASSERT_TRUE (file.replaceWithText ("earlier content\n", false, false, "\n"));

    // Files of this process may not grow past 4 KiB for a moment: writes
    // beyond that fail instead of raising the signal.
    rlimit saved {};
    ASSERT_EQ (getrlimit (RLIMIT_FSIZE, &saved), 0);
    // With SIGXFSZ ignored, a write past the file-size limit fails with an error instead of ending
    // the process.
    const auto oldHandler = std::signal (SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit drops, to 4096 bytes.
    small.rlim_cur = 4096;
    ASSERT_EQ (setrlimit (RLIMIT_FSIZE, &small), 0);

    editor->saveMonitorText (file.getFullPathName());

    // Limit and handler are restored right after the save, before any check can end the test.
    setrlimit (RLIMIT_FSIZE, &saved);
    std::signal (SIGXFSZ, oldHandler);

    expectErrorBoxFor (file.getFullPathName());
    // The old content survives and no temporary file stays.
    EXPECT_EQ (textOf (file), "earlier content\n");
    expectFolderHolds ({ "kept.txt" });
}

TEST_F (MonitorExport, ATargetThatIsNoRegularFileIsRefusedWithTheErrorBoxAndLeftAlone)
{
    editor->getMonitor().addReport ("row");
    const auto fifo = folder.getChildFile ("fifo.txt");
    // A FIFO and a link to it; both must be refused with the alert.
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0644), 0);
    const auto link = folder.getChildFile ("link.txt");
    ASSERT_TRUE (fifo.createSymbolicLink (link, false));

    for (const auto& target : { fifo, link })
    {
        SCOPED_TRACE (target.getFileName());
        dialogs.shown.clear();
        editor->saveMonitorText (target.getFullPathName());
        expectErrorBoxFor (target.getFullPathName());
    }

    struct stat info {};
    // lstat does not follow links, so this checks that the FIFO itself is still a FIFO.
    ASSERT_EQ (::lstat (fifo.getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_TRUE (S_ISFIFO (info.st_mode));
    EXPECT_TRUE (link.isSymbolicLink());
    expectFolderHolds ({ "fifo.txt", "link.txt" });
}

TEST_F (MonitorExport, AReadOnlyFileIsRefusedWithTheErrorBoxAndLeftAsItWas)
{
    // The user may not write a file of mode 0444 (the superuser takes that
    // as meant too), even in a folder where a rename over it would succeed.
    editor->getMonitor().addReport ("row");
    const auto file = folder.getChildFile ("locked.txt");
    ASSERT_TRUE (file.replaceWithText ("earlier content\n", false, false, "\n"));
    // Mode 0444: nobody may write the file itself.
    ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), 0444), 0);

    editor->saveMonitorText (file.getFullPathName());

    expectErrorBoxFor (file.getFullPathName());
    EXPECT_EQ (textOf (file), "earlier content\n");
    struct stat info {};
    ASSERT_EQ (::stat (file.getFullPathName().toRawUTF8(), &info), 0);
    // Masking with 07777 drops the file-type bits, leaving the permission bits 0444.
    EXPECT_EQ (info.st_mode & 07777, 0444u);
    expectFolderHolds ({ "locked.txt" });
}

TEST_F (MonitorExport, AnExistingFileKeepsItsPermissionBits)
{
    editor->getMonitor().addReport ("row");
    const auto file = folder.getChildFile ("shared.txt");
    ASSERT_TRUE (file.replaceWithText ("old\n", false, false, "\n"));
    // 0604 must survive the rewrite.
    ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), 0604), 0);

    editor->saveMonitorText (file.getFullPathName());

    struct stat info {};
    ASSERT_EQ (::stat (file.getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_EQ (info.st_mode & 07777, 0604u);
    EXPECT_EQ (textOf (file), "row\n");
    EXPECT_EQ (dialogs.count ("alert"), 0);
    expectFolderHolds ({ "shared.txt" });
}

TEST_F (MonitorExport, SaveAsksForATextFileAndWritesIt)
{
    editor->getMonitor().addReport ("Load all start ...");
    const auto file = folder.getChildFile ("chosen.txt");

    // The first answer is an empty File, so the dialog counts as cancelled.
    dialogs.fileAnswers.push_back (juce::File());
    access->saveMonitorButton().triggerClick();
    drainMessages (1);

    ASSERT_EQ (dialogs.count ("save"), 1);
    // The dialog asks with this title and the *.txt pattern.
    EXPECT_EQ (dialogs.last ("save")->title, "save MIDI messages to file...");
    EXPECT_EQ (dialogs.last ("save")->patterns, "*.txt");
    expectFolderHolds ({}); // cancelled: nothing written
    EXPECT_EQ (dialogs.count ("alert"), 0);

    // The second answer names the file, and the monitor is written to it.
    dialogs.fileAnswers.push_back (file);
    access->saveMonitorButton().triggerClick();
    drainMessages (1);
    EXPECT_EQ (textOf (file), "Load all start ...\n");
}

//==============================================================================
// The real window on the desktop

class MainWindowOnDesktop : public MonitorExport
{
};

TEST_F (MainWindowOnDesktop, ClickingSaveWritesTheMonitorToTheChosenFile)
{
    juce::DocumentWindow window ("Tolvek Editor", juce::Colours::white, juce::DocumentWindow::closeButton);
    // The editor must be showing, so that the window has a peer that can take events.
    showOnDesktop (window, *editor);
    ASSERT_TRUE (editor->isShowing());

    auto* peer = window.getPeer();
    ASSERT_NE (peer, nullptr);

    editor->getMonitor().addEvent (MONITOR_OUT, juce::MidiMessage (0xB2, 0x07, 0x64));
    editor->getMonitor().addReport ("Load all start ...");
    const auto file = folder.getChildFile ("from-window.txt");
    dialogs.fileAnswers.push_back (file);

    // Press and release over the button as the window system reports it.
    auto& save = access->saveMonitorButton();
    // The button's centre goes to screen coordinates and then to the peer's own.
    const auto where = peer->globalToLocal (save.localPointToGlobal (save.getLocalBounds().getCentre()).toFloat());
    const auto source = juce::MouseInputSource::InputSourceType::mouse;
    const auto time = (juce::int64) juce::Time::getMillisecondCounter();
    // A move without buttons, a press with the left button 10 ms later and a release at 60 ms, all
    // at that same point.
    peer->handleMouseEvent (source, where, {}, juce::MouseInputSource::defaultPressure, 0.0f, time);
    peer->handleMouseEvent (source, where, juce::ModifierKeys::leftButtonModifier,
                            juce::MouseInputSource::defaultPressure, 0.0f, time + 10);
    peer->handleMouseEvent (source, where, {}, juce::MouseInputSource::defaultPressure, 0.0f, time + 60);
    // Two rounds of messages let the click and the save run.
    drainMessages (2);

    ASSERT_EQ (dialogs.count ("save"), 1);
    EXPECT_EQ (textOf (file), "B2 07 64\nLoad all start ...\n");

    // The editor leaves the window, and the window leaves the desktop, before the window goes at
    // the end of the test.
    window.clearContentComponent();
    window.removeFromDesktop();
}
} // namespace
