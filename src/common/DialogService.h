#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

/** Message boxes and file choosers of the editor. Every one is shown
    asynchronously and continues in its callback: no nested modal loop ever
    runs inside a message handler. The application shows JUCE's boxes and
    native choosers; tests answer from a script. */
class DialogService
{
public:
    virtual ~DialogService() = default;

    /** A warning box with one button; an empty button text shows "OK".
        onDismissed (may be empty) runs when the user closes it. */
    virtual void showAlert (const juce::String& title,
                            const juce::String& message,
                            const juce::String& buttonText,
                            std::function<void()> onDismissed = {}) = 0;

    /** A question with two buttons; the callback gets true for the first.
        A text colour, when given, is this box's alone. */
    virtual void showOkCancel (const juce::String& title,
                               const juce::String& message,
                               const juce::String& okText,
                               const juce::String& cancelText,
                               std::function<void (bool)> onResult,
                               std::optional<juce::Colour> textColour = std::nullopt) = 0;

    /** A native save panel; the callback gets the chosen file, or
        juce::File() when the user cancelled. */
    virtual void chooseFileToSave (const juce::String& title,
                                   const juce::File& initialFile,
                                   const juce::String& filePatterns,
                                   std::function<void (const juce::File&)> onChosen) = 0;

    /** A native open panel; as chooseFileToSave. */
    virtual void chooseFileToOpen (const juce::String& title,
                                   const juce::File& initialFile,
                                   const juce::String& filePatterns,
                                   std::function<void (const juce::File&)> onChosen) = 0;
};
