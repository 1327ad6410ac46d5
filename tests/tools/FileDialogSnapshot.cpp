// The real editor window without a device, showing the save and load dialog,
// to look at it (for example under Xvfb).
//
//   FileDialogSnapshot LOAD.png SAVE.png [BROWSER-SAVE.png BROWSER-OPEN.png]
//
// Writes a picture of the window with the dialog in its load-from-file mode
// after a bank file was chosen (bank B of the factory bank, offered as bank
// C), then one in its save-one-patch mode on slot B005, and quits. With two
// more names it also pictures JUCE's own file browser as the editor shows it
// without the desktop's chooser: saving, with a name typed, and opening, with
// a file chosen.

#include "ToolWindow.h"

#include "app/BuiltInFileChooser.h"
#include "editor/MainContentComponent.h"
#include "common/CCustomMessage.h"
#include "common/MessageCodes.h"
#include "device/SysExMessages.h"
#include "device/TimerIds.h"
#include "library/saveLoadFileDialog.h"
#include "resources/FactoryBank.h"
#include "support/FakeDialogService.h"
#include "support/FakeMidiPortService.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
using namespace tolvek::test;

/** Steps through the two pictures, one step per tick, letting the window paint between them. */
class Script : public juce::Timer
{
public:
    Script (MainContentComponent& e, FakeDialogService& d, juce::File loadPicture, juce::File savePicture,
            juce::File browserSavePicture, juce::File browserOpenPicture)
        : editor (e), dialogs (d), loadFile (std::move (loadPicture)), saveFile (std::move (savePicture)),
          browserSaveFile (std::move (browserSavePicture)), browserOpenFile (std::move (browserOpenPicture))
    {
        startTimer (300);
    }

    ~Script() override
    {
        browser.reset();
        folder.deleteRecursively();
    }

    void timerCallback() override
    {
        switch (step++)
        {
            case 0:
                editor.timerCallback (TIMER_CONNECT_POLL); // no device: the factory bank
                break;
            case 1:
                editor.postMessage (new CCustomMessage (MSG_SELECT_PATCH, 1, 4));
                break;
            case 2:
                editor.buttonClicked (findButton ("Load Patch(es)"));
                dialogs.fileAnswers.push_back (writeBankFile());
                editor.postMessage (new CCustomMessage (MSG_FILE_DIALOG_OPEN_FILE));
                break;
            case 4: snapshot (loadFile); break;
            case 5:
                editor.getFileDialog().getCancelButton().triggerClick();
                break;
            case 6:
                editor.postMessage (new CCustomMessage (MSG_SAVE_PATCH_DIALOG));
                break;
            case 8:
                snapshot (saveFile);
                if (browserSaveFile == juce::File())
                    quit();
                break;
            case 9:
                editor.getFileDialog().getCancelButton().triggerClick();
                folder.getChildFile ("Pads.syx").replaceWithText ("F0 F7");
                folder.getChildFile ("Banks").createDirectory();
                openBrowser ("export patch to file",
                             juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::warnAboutOverwriting);
                if (auto* box = browser->getNameBox())
                    box->setText ("My voice.syx", true);
                break;
            case 11: picture (browserSaveFile); break;
            case 12:
                openBrowser ("Open a patch file", juce::FileBrowserComponent::openMode);
                browser->getBrowser().setFileName ("Bank B as C.syx");
                break;
            case 14:
                picture (browserOpenFile);
                quit();
                break;
            default: break;
        }
    }

private:
    void quit()
    {
        stopTimer();
        browser.reset();
        juce::JUCEApplication::getInstance()->systemRequestedQuit();
    }

    /** The titles are the editor's own for exporting and opening patches. */
    void openBrowser (const juce::String& title, int mode)
    {
        browser.reset();
        browser = std::make_unique<BuiltInFileChooser> (title, folder, "*.syx",
                                                        mode | juce::FileBrowserComponent::canSelectFiles);
        browser->launchAsync ([] (const juce::File&) {});
    }

    /** The browser's panel as it is on the screen. */
    void picture (const juce::File& file)
    {
        auto& panel = browser->getPanel();
        const auto image = panel.createComponentSnapshot (panel.getLocalBounds());
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (image, out);
    }

    juce::Button* findButton (const juce::String& text)
    {
        for (auto* child : editor.getChildren())
            if (auto* button = dynamic_cast<juce::TextButton*> (child); button != nullptr && button->getButtonText() == text)
                return button;
        return nullptr;
    }

    /** Bank B of the factory bank as a bank file whose records say bank C. */
    juce::File writeBankFile()
    {
        folder.createDirectory();
        juce::MemoryBlock bytes;
        for (int number = 0; number < 128; ++number)
        {
            std::array<uint8_t, kPatchSize> parameters {};
            std::copy_n (FactoryBank::record (1, number), kPatchSize, parameters.begin());
            parameters[P_BANK] = 2;
            const auto record = sysex::buildPatchStore (2, number, parameters.data());
            bytes.append (record.data(), record.size());
        }
        auto file = folder.getChildFile ("Bank B as C.syx");
        file.replaceWithData (bytes.getData(), bytes.getSize());
        return file;
    }

    void snapshot (const juce::File& file)
    {
        auto* top = editor.getTopLevelComponent();
        const auto image = top->createComponentSnapshot (top->getLocalBounds());
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (image, out);
    }

    MainContentComponent& editor;
    FakeDialogService& dialogs;
    juce::File loadFile, saveFile, browserSaveFile, browserOpenFile;
    std::unique_ptr<BuiltInFileChooser> browser;
    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getNonexistentChildFile ("tolvek-dialog", {}, false);
    int step = 0;
};

class FileDialogSnapshotApp : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "FileDialogSnapshot"; }
    const juce::String getApplicationVersion() override { return "1.0"; }
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise (const juce::String& commandLine) override
    {
        const auto args = juce::StringArray::fromTokens (commandLine, true);
        const auto cwd = juce::File::getCurrentWorkingDirectory();
        const auto loadPicture = cwd.getChildFile (args[0].isNotEmpty() ? args[0].unquoted() : "file-dialog-load.png");
        const auto savePicture = cwd.getChildFile (args[1].isNotEmpty() ? args[1].unquoted() : "file-dialog-save.png");

        const auto browserSave = args[2].isNotEmpty() ? cwd.getChildFile (args[2].unquoted()) : juce::File();
        const auto browserOpen = args[3].isNotEmpty() ? cwd.getChildFile (args[3].unquoted())
                                                      : cwd.getChildFile ("file-browser-open.png");

        auto editor = std::make_unique<MainContentComponent> (EditorServices { ports, dialogs });
        editor->setTextBankFolder (juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("tolvek-no-text-bank"));
        editor->stopTimer (TIMER_CONNECT_POLL);
        auto* editorPtr = editor.get();
        window = std::make_unique<ToolWindow> ("Tolvek Editor (file dialog)", std::move (editor));
        script = std::make_unique<Script> (*editorPtr, dialogs, loadPicture, savePicture, browserSave, browserOpen);
    }

    void shutdown() override
    {
        script.reset();
        if (window != nullptr)
            window->removeFromDesktop();
        window.reset();
    }

    void systemRequestedQuit() override { quit(); }

private:
    FakeMidiPortService ports;
    FakeDialogService dialogs;
    std::unique_ptr<ToolWindow> window;
    std::unique_ptr<Script> script;
};
} // namespace

START_JUCE_APPLICATION (FileDialogSnapshotApp)
