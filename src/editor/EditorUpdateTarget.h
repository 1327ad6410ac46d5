#pragma once

#include "update/UpdateTarget.h"

class MainContentComponent;

/** The editor as the firmware update sees it: the window's controls, the
    update panel, the MIDI monitor, the dialogs, the category manager and
    the "GLOBAL" page's versions and product name. */
class EditorUpdateTarget final : public UpdateTarget
{
public:
    explicit EditorUpdateTarget (MainContentComponent& owner) : editor (owner) {}

    void updateStarting() override;
    void showProgress (double value) override;
    void showUpdateMessage (const juce::String& text) override;
    void updateEnded (bool finished) override;

    void chooseUpdateFile (std::function<void (const juce::File&)> onChosen) override;
    void showUpdateAlert (const juce::String& title, const juce::String& message,
                          const juce::String& buttonText, std::function<void()> onDismissed) override;
    void askUpdateQuestion (const juce::String& title, const juce::String& text,
                            const juce::String& yesText, const juce::String& noText,
                            std::optional<uint32_t> textColour, std::function<void (bool)> onAnswer) override;

    void clearMonitor() override;
    int deviceFirmware1Version() const override;
    std::array<int32_t, 3> pageVersionWords() const override;
    void showVersions (const std::array<int32_t, 3>& words) override;
    void showLoaderPortName (const juce::String& name) override;
    void quietenLink (std::function<void()> whenQuiet) override;

private:
    /** Ends the port scan, a scheduled load, every load and a patch transfer. */
    void endDeviceWork();

    MainContentComponent& editor;
};
