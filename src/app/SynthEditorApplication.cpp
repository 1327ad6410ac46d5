#include "app/SynthEditorApplication.h"

#include "editor/MainContentComponent.h"

SynthEditorApplication::~SynthEditorApplication()
{
    mainWindow.reset();
}

void SynthEditorApplication::initialise (const juce::String&)
{
    mainWindow = std::make_unique<MainWindow> (getApplicationName());
}

void SynthEditorApplication::shutdown()
{
    mainWindow.reset();
}

void SynthEditorApplication::systemRequestedQuit()
{
    // During a firmware update the window stays: it closes once the update
    // has finished, never half way through writing the device, and stays
    // open on a failed one.
    if (mainWindow != nullptr && ! mainWindow->mayCloseNow())
        return;
    // A box still open would be deleted only at the very end of the
    // shutdown, after JUCE's timers are gone, and crash it: it closes first.
    if (auto* modals = juce::ModalComponentManager::getInstanceWithoutCreating())
        modals->cancelAllModalComponents();
    quit();
}

SynthEditorApplication::MainWindow::MainWindow (const juce::String& name)
    : juce::DocumentWindow (name, juce::Colours::lightgrey,
                            juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton,
                            false)
{
    setUsingNativeTitleBar (true);
    setContentOwned (new MainContentComponent(), true);
    centreWithSize (getWidth(), getHeight());
    setResizeLimits (1200, 900, 65536, 65536);
    setResizable (false, false);
    setVisible (true);
    addToDesktop();

    // JUCE loses the window's fixed size in the hints it gives the window
    // manager; the keeper puts it back whenever that happens.
    sizeHints = std::make_unique<WindowSizeHintsKeeper> (*this);
}

SynthEditorApplication::MainWindow::~MainWindow()
{
    sizeHints.reset();
}

bool SynthEditorApplication::MainWindow::mayCloseNow()
{
    auto* content = dynamic_cast<MainContentComponent*> (getContentComponent());
    return content == nullptr || content->mayCloseNow ([] {
               if (auto* app = juce::JUCEApplication::getInstance())
                   app->systemRequestedQuit();
           });
}

void SynthEditorApplication::MainWindow::closeButtonPressed()
{
    if (auto* app = juce::JUCEApplication::getInstance())
        app->systemRequestedQuit();
}
