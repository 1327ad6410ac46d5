#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

/** Where a firmware update shows itself: the window's controls, the
    progress panel and the version the device has afterwards. The editor
    implements it over its window and the update panel; the loader sequences
    run behind it, so they can be driven without a window. */
class UpdateTarget
{
public:
    virtual ~UpdateTarget() = default;

    /** The update begins: the window's controls are disabled. */
    virtual void updateStarting() = 0;
    /** Progress from 0 to 1; the panel opens with the first. */
    virtual void showProgress (double value) = 0;
    /** A text in the panel ("Update failed! please try again!", ...). */
    virtual void showUpdateMessage (const juce::String& text) = 0;
    /** The update ended, finished or failed; the controls come back when
        the user closes the panel. */
    virtual void updateEnded (bool finished) = 0;

    //==============================================================================
    // Asking the user. Each box or chooser is asynchronous and answers in
    // its callback.
    /** The open panel for an update file; juce::File() when cancelled. */
    virtual void chooseUpdateFile (std::function<void (const juce::File&)> onChosen) = 0;
    /** A warning box with one button. */
    virtual void showUpdateAlert (const juce::String& title, const juce::String& message,
                                  const juce::String& buttonText, std::function<void()> onDismissed) = 0;
    /** The question before an update; the text colour (ARGB), when given,
        is that box's alone. */
    virtual void askUpdateQuestion (const juce::String& title, const juce::String& text,
                                    const juce::String& yesText, const juce::String& noText,
                                    std::optional<uint32_t> textColour, std::function<void (bool)> onAnswer) = 0;

    //==============================================================================
    // The monitor, the device and the "GLOBAL" page
    /** Every row of the MIDI monitor goes (a check starts afresh). */
    virtual void clearMonitor() = 0;
    /** The firmware-1 version word of the device's last version reply, 0 when none came. */
    virtual int deviceFirmware1Version() const = 0;
    /** The version words the "GLOBAL" page last showed: {firmware 2, firmware 1, resource data}. */
    virtual std::array<int32_t, 3> pageVersionWords() const = 0;
    /** The device runs these words now (after a finished update): the page
        shows and keeps them, and the next routing reads firmware 1 from them. */
    virtual void showVersions (const std::array<int32_t, 3>& words) = 0;
    /** The page's product name shows the loader's port. */
    virtual void showLoaderPortName (const juce::String& name) = 0;
    /** Before the loader's first message: the port scan stops, whatever the
        load sequence waits for and a patch transfer end with their failure
        rows, and an open category manager closes, sending its changed
        categories; whenQuiet runs once those transfers have ended. */
    virtual void quietenLink (std::function<void()> whenQuiet) = 0;
};
