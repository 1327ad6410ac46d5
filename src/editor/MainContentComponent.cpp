#include "editor/MainContentComponent.h"

#include "common/DialogService.h"
#include "app/JuceDialogService.h"
#include "app/SettingsFilePages.h"
#include "device/GlobalBlock.h"
#include "device/JuceMidiPortService.h"
#include "device/MidiPortService.h"
#include "device/TimerIds.h"
#include "library/SettingsFiles.h"
#include "library/category_manage.h"
#include "library/patchSelector.h"
#include "library/saveLoadFileDialog.h"
#include "lookandfeel/Palette.h"
#include "pages/effects/InsertEffect.h"
#include "pages/expert/tabGlobal.h"
#include "pages/global/allOther.h"
#include "pages/macros/tabMacro.h"
#include "pages/modulation/ModulationRouter.h"
#include "pages/voice/tabArgOsc.h"
#include "update/BuiltInUpdateData.h"
#include "update/UpdateMessage.h"
#include "widgets/CMidiEventTableList.h"
#include "widgets/CustomComboBox.h"
#include "widgets/SpeicalViewPort.h"

namespace
{
using palette::lightBackground;
using palette::textDark;
using palette::textGrey;
const juce::Colour orange = palette::headerOrange;
// The window's controls are outlined in the lighter of the two greys.
const juce::Colour frameGrey = palette::lineGrey;

std::unique_ptr<juce::Label> makeLabel (const juce::String& text, const juce::Font& font,
                                        juce::Justification justification, juce::Colour textColour)
{
    auto label = std::make_unique<juce::Label> ("new label", text);
    label->setFont (font);
    label->setJustificationType (justification);
    label->setEditable (false, false, false);
    label->setColour (juce::Label::textColourId, textColour);
    return label;
}

juce::Font regularFont (float height)
{
    return juce::Font (height, juce::Font::plain);
}

juce::Font arialBold (float height)
{
    return juce::Font ("Arial", height, juce::Font::bold);
}

void styleTextButton (juce::TextButton& button, juce::Colour face, juce::Colour faceOn,
                      juce::Colour textOff, juce::Colour textOn)
{
    button.setColour (juce::TextButton::buttonColourId, face);
    button.setColour (juce::TextButton::buttonOnColourId, faceOn);
    button.setColour (juce::TextButton::textColourOffId, textOff);
    button.setColour (juce::TextButton::textColourOnId, textOn);
}

void stylePortList (juce::ComboBox& list)
{
    list.setColour (juce::ComboBox::backgroundColourId, lightBackground);
    list.setColour (juce::ComboBox::textColourId, textGrey);
    list.setColour (juce::ComboBox::outlineColourId, palette::frameGrey);
    list.setColour (juce::ComboBox::arrowColourId, frameGrey);
}

template <typename ListType>
void setUpList (ListType& list, juce::Justification justification)
{
    list.setEditableText (false);
    list.setJustificationType (justification);
    list.setTextWhenNothingSelected ({});
    list.setTextWhenNoChoicesAvailable (TRANS ("(no choices)"));
}
} // namespace

//==============================================================================
MainContentComponent::MainContentComponent()
    : MainContentComponent (std::make_unique<JuceMidiPortService>(), std::make_unique<JuceDialogService>())
{
}

MainContentComponent::MainContentComponent (std::unique_ptr<MidiPortService> ports,
                                            std::unique_ptr<DialogService> dialogs)
    : MainContentComponent (EditorServices { *ports, *dialogs })
{
    ownedPortService = std::move (ports);
    ownedDialogService = std::move (dialogs);
}

MainContentComponent::MainContentComponent (EditorServices services)
    : portService (services.ports),
      dialogService (services.dialogs)
{
    resetControllerSelection();

    // The look-and-feel draws everything created from here on.
    lookAndFeel.dotSize = 0.1f;
    lookAndFeel.dotCount = 18;
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
    getLookAndFeel().setDefaultSansSerifTypefaceName (juce::userLookAnddFeel_V4Custom::defaultSansFamily);

    // paint() fills every pixel: the window need not paint its own
    // background under the editor first.
    setOpaque (true);

    // The pages; each tab's viewport shows one, none is a direct child.
    oscPage = std::make_unique<tabArgOsc> (this);
    modPage = std::make_unique<ModulationRouter> (this);
    globalPage = std::make_unique<allOther> (this);
    auxPage = std::make_unique<InsertEffect> (this);
    expertPage = std::make_unique<tabGlobal> (this);
    // A reset of the page is work on the device as its saves are.
    expertPage->mayResetOnDevice = [this] (const juce::String& failureRow) { return maySaveBlock (failureRow); };
    macroPage = std::make_unique<tabMacro> (this);
    settingsPages = std::make_unique<SettingsFilePages> (*this, *globalPage, *auxPage, *expertPage, *macroPage);
    settingsFiles = std::make_unique<SettingsFiles> (*settingsPages, dialogService);
    packedGlobalValuesKept = { auxPage->isClockRunning(), globalPage->getGlobalParameter (globalblock::GB_CLOCK),
                               auxPage->getRoutingBits() };

    buildChildren();

    // Final settings of the keyboard and of the monitor.
    keyboard->setKeyWidth (13.6f);
    keyboard->setColour (juce::MidiKeyboardComponent::mouseOverKeyOverlayColourId, juce::Colour (0x80ef7a00));
    keyboard->setColour (juce::MidiKeyboardComponent::keyDownOverlayColourId, juce::Colour (0xffef7a00));
    keyboard->setColour (juce::MidiKeyboardComponent::shadowColourId, palette::frameGrey);

    setSize (1200, 900);

    stylePortList (*outputList);
    stylePortList (*inputList);
    updatePanel->setVisible (false);

    patchStore.clearQuick();
    patchStore.insertMultiple (0, 0, patchStoreSize);

    // Fill both port lists; the ports found are closed again below, so the
    // constructor leaves nothing open and sends nothing.
    deviceLink.setPortState (0);
    openDeviceOutput();
    openDeviceInput();

    registerPageControls();

    patchModified = false;
    keyboardState.addListener (this);

    // The monitor's columns keep their fixed widths: these are clamped to them.
    auto& monitorHeader = monitor->getTable().getHeader();
    monitorHeader.setColumnWidth (1, 50);
    monitorHeader.setColumnWidth (2, 700);
    monitorHeader.setColumnWidth (3, 50);

    // Painted directly, without a cached image: some child changes with
    // every patch, parameter and monitor row, and a cache of the whole
    // window would be redrawn and then copied each time.

    channelList->setSelectedItemIndex (0, juce::dontSendNotification);
    channelList->setColour (juce::ComboBox::backgroundColourId, juce::Colour (0x00000000));
    channelList->setColour (juce::ComboBox::textColourId, juce::Colour (0xffef7a00));
    channelList->setColour (juce::ComboBox::outlineColourId, frameGrey);
    channelList->setColour (juce::ComboBox::arrowColourId, frameGrey);
    for (auto* button : { refreshButton.get(), loadPatchesButton.get(), clearButton.get(),
                          exportPatchesButton.get(), saveToDeviceButton.get(),
                          loadFromDeviceButton.get(), saveMonitorButton.get() })
        button->setColour (juce::ComboBox::outlineColourId, frameGrey);

    // Tab texts and list faces, through the look-and-feel every page shares.
    auto& tabsLookAndFeel = pageTabs->getLookAndFeel();
    tabsLookAndFeel.setColour (juce::TabbedButtonBar::frontTextColourId, juce::Colour (0xffef7a00));
    tabsLookAndFeel.setColour (juce::TabbedButtonBar::tabTextColourId, textGrey);
    tabsLookAndFeel.setColour (juce::ComboBox::backgroundColourId, juce::Colour (0x00000000));
    tabsLookAndFeel.setColour (juce::ComboBox::outlineColourId, textGrey);

    categoryManager->setVisible (false);
    fileDialog->setVisible (false);

    closeBothPorts();
    deviceLink.onOutputClosing = [this] { releaseKeysBeforeOutputCloses(); };
    // The one net where content leaves: whatever path sends, a message that
    // carries what the editor does not hold stays here.
    deviceLink.holdsContent = [this] (const OutgoingContent& content) { return holdsWhatGoesOut (content); };

    // The sequences and the editor's value handlers each take their kinds
    // of message and their timers from the device link.
    loadSequence.subscribe (deviceLink);
    transfers.subscribe (deviceLink);
    updateSequence = std::make_unique<UpdateSequence> (sequenceHost, updateTarget,
                                                       services.updateData != nullptr ? *services.updateData
                                                                                      : builtInUpdateData());
    updateSequence->subscribe (deviceLink);
    subscribeValueHandlers();
    firstConnectAttempt = true;
    startTimer (TIMER_CONNECT_POLL, 1000);

    // Button faces and the warning boxes.
    auto& ownLookAndFeel = getLookAndFeel();
    ownLookAndFeel.setColour (juce::TextButton::buttonColourId, juce::Colour (0xffffffff));
    ownLookAndFeel.setColour (juce::TextButton::textColourOffId, textDark);
    ownLookAndFeel.setColour (juce::AlertWindow::textColourId, lightBackground);
    ownLookAndFeel.setColour (juce::AlertWindow::backgroundColourId, juce::Colour (0xffef7a00));
    // The built-in file browser stands on the boxes' orange: its title is dark.
    ownLookAndFeel.setColour (juce::FileChooserDialogBox::titleTextColourId, palette::textDarkest);

    std::copy (kInitPatch.begin(), kInitPatch.end(), initPatch.begin());
}

MainContentComponent::~MainContentComponent()
{
    // The MIDI input thread calls into this component until its input is
    // stopped: that comes first, before any part it may reach goes away.
    deviceLink.closeInput();

    // A key still held ends on the device before its output closes.
    releaseKeysBeforeOutputCloses();
    deviceLink.onOutputClosing = nullptr;
    deviceLink.holdsContent = nullptr;

    // Nothing may be handled or fire while the parts go away.
    for (int id = DeviceLink::firstTimerId; id <= DeviceLink::lastTimerId; ++id)
        stopTimer (id);
    keyboardState.removeListener (this);

    // Whatever holds the keyboard focus goes without handing it on: JUCE
    // would pass it to a parent that may be off the screen by now.
    if (hasKeyboardFocus (true))
        giveAwayKeyboardFocus();

    // The settings files reach into the pages: they go before them.
    settingsFiles.reset();
    settingsPages.reset();

    // Pages first: their viewports hold them weakly and so delete nothing later.
    oscPage.reset();
    modPage.reset();
    globalPage.reset();
    auxPage.reset();
    expertPage.reset();
    macroPage.reset();

    // Children in the order of their creation.
    categoryManager.reset();
    sendChannelLabel.reset();
    outputList.reset();
    pageTabs.reset();
    refreshButton.reset();
    outputLabel.reset();
    loadPatchesButton.reset();
    fileNameLabel.reset();
    clearButton.reset();
    exportPatchesButton.reset();
    patchSelectorPanel.reset();
    channelList.reset();
    tempoLabel.reset();
    inputLabel.reset();
    inputList.reset();
    saveToDeviceButton.reset();
    loadFromDeviceButton.reset();
    saveMonitorButton.reset();
    patchHeading.reset();
    messageHeading.reset();
    keyboardHeading.reset();
    initSoundButton.reset();
    monitor.reset();
    connectionIndicator.reset();
    tempoHeading.reset();
    expertTabLabel.reset();
    spareLabel.reset();
    updatePanel.reset();
    computerHeading.reset();
    hardwareHeading.reset();
    fileDialog.reset();
    keyboard.reset();

    deviceLink.closeBoth();

    // The member look-and-feel stays the default until it is destroyed with
    // this component; JUCE holds it weakly and falls back to its own then.
    // Replacing it here would repaint the window around a half-destroyed editor.
}

juce::ComboBox& MainContentComponent::getOutputList()
{
    return *outputList;
}

//==============================================================================
void MainContentComponent::buildChildren()
{
    categoryManager = std::make_unique<category_manage> (this);
    addAndMakeVisible (*categoryManager);
    categoryManager->setBounds (700, 88, 492, 512);

    sendChannelLabel = makeLabel (TRANS ("Send Channel\n"), regularFont (16.0f), juce::Justification::centred, textGrey);
    addAndMakeVisible (*sendChannelLabel);
    sendChannelLabel->setBounds (1032, 677, 96, 24);

    outputList = std::make_unique<CustomComboBox> ("new combo box");
    addAndMakeVisible (*outputList);
    setUpList (*outputList, juce::Justification::centredLeft);
    outputList->addListener (this);
    outputList->setBounds (158, 21, 220, 22);

    buildPageTabs();

    refreshButton = std::make_unique<juce::TextButton> ("new button");
    addAndMakeVisible (*refreshButton);
    refreshButton->setButtonText (TRANS ("Refresh"));
    refreshButton->addListener (this);
    styleTextButton (*refreshButton, juce::Colours::white, lightBackground, textDark, textDark);
    refreshButton->setBounds (706, 20, 75, 24);

    outputLabel = makeLabel (TRANS ("Device Out:"), regularFont (18.0f), juce::Justification::centredLeft, textDark);
    addAndMakeVisible (*outputLabel);
    outputLabel->setBounds (76, 19, 80, 24);

    const auto transferButton = [this] (std::unique_ptr<juce::TextButton>& button, const char* text,
                                        juce::Rectangle<int> bounds) {
        button = std::make_unique<juce::TextButton> ("new button");
        addAndMakeVisible (*button);
        button->setButtonText (TRANS (text));
        button->addListener (this);
        styleTextButton (*button, juce::Colours::white, lightBackground, orange, palette::levelBoxOrange);
        button->setBounds (bounds);
    };

    transferButton (loadPatchesButton, "Load Patch(es)", { 1032, 459, 156, 28 });

    fileNameLabel = makeLabel ({}, regularFont (18.0f), juce::Justification::centredLeft, juce::Colour (0x00000000));
    addAndMakeVisible (*fileNameLabel);
    fileNameLabel->setBounds (438, 58, 586, 20);

    clearButton = std::make_unique<juce::TextButton> ("new button");
    addAndMakeVisible (*clearButton);
    clearButton->setButtonText (TRANS ("Clear"));
    clearButton->addListener (this);
    styleTextButton (*clearButton, juce::Colours::white, lightBackground, orange, orange);
    clearButton->setBounds (1032, 761, 75, 24);

    transferButton (exportPatchesButton, "Export Patch(es)", { 1032, 493, 156, 28 });

    patchSelectorPanel = std::make_unique<patchSelector> (this);
    addAndMakeVisible (*patchSelectorPanel);
    patchSelectorPanel->setBounds (1026, 110, 172, 265);

    channelList = std::make_unique<juce::ComboBox> ("new combo box");
    addAndMakeVisible (*channelList);
    setUpList (*channelList, juce::Justification::centred);
    for (int channel = 1; channel <= 16; ++channel)
        channelList->addItem (juce::String (channel), channel);
    channelList->addListener (this);
    channelList->setExplicitFocusOrder (1);
    channelList->setBounds (1136, 677, 55, 24);

    tempoLabel = makeLabel ("120", juce::Font (40.0f, juce::Font::bold), juce::Justification::centredTop, lightBackground);
    addAndMakeVisible (*tempoLabel);
    tempoLabel->setBounds (1028, 10, 128, 42);

    inputLabel = makeLabel (TRANS ("Device In:"), regularFont (18.0f), juce::Justification::centredLeft, textDark);
    addAndMakeVisible (*inputLabel);
    inputLabel->setBounds (400, 19, 80, 24);

    inputList = std::make_unique<juce::ComboBox> ("new combo box");
    addAndMakeVisible (*inputList);
    setUpList (*inputList, juce::Justification::centredLeft);
    inputList->addListener (this);
    inputList->setBounds (474, 21, 220, 22);

    transferButton (saveToDeviceButton, "Save to Tolvek", { 1032, 589, 156, 28 });
    transferButton (loadFromDeviceButton, "Load from Tolvek", { 1032, 554, 156, 28 });

    saveMonitorButton = std::make_unique<juce::TextButton> ("new button");
    addAndMakeVisible (*saveMonitorButton);
    saveMonitorButton->setButtonText (TRANS ("Save"));
    saveMonitorButton->addListener (this);
    styleTextButton (*saveMonitorButton, juce::Colours::white, lightBackground, orange, orange);
    saveMonitorButton->setBounds (1116, 761, 75, 24);

    auto patchFont = arialBold (20.0f);
    patchFont.setExtraKerningFactor (0.15f);
    patchHeading = makeLabel (TRANS ("PATCH"), patchFont, juce::Justification::centred, textGrey);
    addAndMakeVisible (*patchHeading);
    patchHeading->setBounds (1048, 86, 128, 30);

    messageHeading = makeLabel (TRANS ("MESSAGE"), arialBold (19.0f), juce::Justification::centred, textGrey);
    addAndMakeVisible (*messageHeading);
    messageHeading->setBounds (1032, 719, 160, 24);

    keyboardHeading = makeLabel (TRANS ("VIRTUAL KEYBOARD"), arialBold (19.0f), juce::Justification::centred, textGrey);
    addAndMakeVisible (*keyboardHeading);
    keyboardHeading->setBounds (1022, 640, 180, 24);

    initSoundButton = std::make_unique<juce::TextButton> ("new button");
    addAndMakeVisible (*initSoundButton);
    initSoundButton->setButtonText (TRANS ("INIT  SOUND"));
    initSoundButton->addListener (this);
    styleTextButton (*initSoundButton, orange, palette::levelBoxOrange, lightBackground, frameGrey);
    initSoundButton->setBounds (1064, 387, 94, 34);

    monitor = std::make_unique<CMidiEventTableList>();
    addAndMakeVisible (*monitor);
    monitor->setBounds (0, 712, 1025, 184);

    connectionIndicator = std::make_unique<juce::ImageButton> ("new button");
    addAndMakeVisible (*connectionIndicator);
    connectionIndicator->addListener (this);
    setConnectedPicture (false);
    connectionIndicator->setBounds (7, 17, 55, 32);

    tempoHeading = makeLabel (TRANS ("TEMPO:"), regularFont (36.0f), juce::Justification::centredBottom, lightBackground);
    addAndMakeVisible (*tempoHeading);
    tempoHeading->setBounds (926, 9, 130, 42);

    expertTabLabel = makeLabel ({}, regularFont (15.0f), juce::Justification::centredLeft, palette::accentBlue);
    expertTabLabel->setColour (juce::Label::backgroundColourId, juce::Colour (0x00000000));
    addAndMakeVisible (*expertTabLabel);
    expertTabLabel->setBounds (1032, 736, 32, 23);

    spareLabel = makeLabel ({}, regularFont (15.0f), juce::Justification::centredLeft, palette::accentBlue);
    spareLabel->setColour (juce::Label::backgroundColourId, juce::Colour (0x00000000));
    addAndMakeVisible (*spareLabel);
    spareLabel->setBounds (1128, 738, 48, 24);

    updatePanel = std::make_unique<UpdateMessage> (this);
    addAndMakeVisible (*updatePanel);
    updatePanel->setBounds (340, 244, 400, 200);

    computerHeading = makeLabel (TRANS ("Computer"), arialBold (16.0f), juce::Justification::centred, textGrey);
    addAndMakeVisible (*computerHeading);
    computerHeading->setBounds (1048, 435, 128, 24);

    hardwareHeading = makeLabel (TRANS ("Hardware"), arialBold (16.0f), juce::Justification::centred, textGrey);
    addAndMakeVisible (*hardwareHeading);
    hardwareHeading->setBounds (1048, 530, 128, 24);

    fileDialog = std::make_unique<saveLoadFileDialog> (this, &dialogService);
    addAndMakeVisible (*fileDialog);
    fileDialog->setExplicitFocusOrder (1);
    fileDialog->setBounds (330, 180, 620, 430);

    keyboard = std::make_unique<juce::MidiKeyboardComponent> (keyboardState, juce::MidiKeyboardComponent::horizontalKeyboard);
    addAndMakeVisible (*keyboard);
    keyboard->setName ("new component");
    keyboard->setBounds (2, 635, 1020, 79);
}

void MainContentComponent::buildPageTabs()
{
    pageTabs = std::make_unique<PageTabs>();
    addAndMakeVisible (*pageTabs);
    pageTabs->setTabBarDepth (32);

    const std::pair<const char*, juce::Component*> tabs[] = {
        { "OSC", oscPage.get() },       { "MOD", modPage.get() },       { "AUX", auxPage.get() },
        { "MACRO", macroPage.get() },   { "GLOBAL", globalPage.get() }, { "EXPERT MODE", expertPage.get() },
    };

    // The tabs own each holder; each holder's viewport is told to delete
    // its page but holds it weakly, and the pages are deleted first, by this
    // component.
    for (const auto& [name, page] : tabs)
        pageTabs->addPage (TRANS (name), juce::Colour (0x00000000), std::make_unique<SpeicalViewPort> (page));
    jassert (tabs[expertTabIndex].second == expertPage.get());

    pageTabs->setCurrentTabIndex (0, true);
    pageTabs->setBounds (2, 53, 1021, 587);
}

//==============================================================================
// Painting of the window itself
void MainContentComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xffffffff));
    g.setColour (palette::frameGrey);
    g.fillRoundedRectangle (1022.0f, 635.0f, 178.0f, 1.0f, 1.0f);
    g.setColour (frameGrey);
    g.fillRoundedRectangle (1022.0f, 84.0f, 178.0f, 1.0f, 1.0f);
    g.setColour (palette::frameGrey);
    g.fillRoundedRectangle (1022.0f, 714.0f, 179.0f, 1.0f, 1.0f);
    g.setColour (orange);
    g.fillRect (0, 0, 1200, 54);
    g.setColour (palette::frameGrey);
    g.fillRoundedRectangle (1022.0f, 635.0f, 1.0f, 80.0f, 10.0f);
}

void MainContentComponent::paintOverChildren (juce::Graphics& g)
{
    const bool expertShown = pageTabs->getCurrentTabIndex() == expertTabIndex;

    if (expertShown != expertTabLabel->isVisible())
        expertTabLabel->setVisible (expertShown);

    // The mark goes into every paint while the tab is current: the window
    // keeps no cached image, so a mark drawn only once would vanish with
    // the next repaint of its strip.
    if (expertShown)
    {
        g.setColour (juce::Colour (0xffef7a00));
        g.fillRoundedRectangle (384.0f, 630.0f, 200.0f, 4.0f, 3.0f);
    }
}
