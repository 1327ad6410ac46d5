#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** The firmware-update progress panel. */
class UpdateMessage : public juce::Component, public juce::Button::Listener
{
public:
    explicit UpdateMessage (juce::MessageListener* listener);
    ~UpdateMessage() override;

    void buttonClicked (juce::Button*) override;

    /** Shows a final text and turns the button into "OK". */
    void setMessage (const juce::String& text);

    juce::Slider& getProgressSlider() noexcept { return *progressSlider; }
    juce::Label& getMessageLabel() noexcept { return *messageLabel; }
    juce::TextButton& getButton() noexcept { return *exitButton; }
    juce::Label& getPercentLabel() noexcept { return *percentLabel; }

private:
    juce::MessageListener* mainListener;
    std::unique_ptr<juce::Slider> progressSlider;
    std::unique_ptr<juce::Label> messageLabel;
    std::unique_ptr<juce::TextButton> exitButton;
    std::unique_ptr<juce::Label> percentLabel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UpdateMessage)
};
