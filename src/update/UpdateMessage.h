#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** The firmware-update progress panel: a text, a progress bar with its
    percentage, and a button shown once the update has finished or failed,
    which hides the panel and gives the window back. */
class UpdateMessage : public juce::Component, public juce::Button::Listener
{
public:
    explicit UpdateMessage (juce::MessageListener* listener);
    ~UpdateMessage() override;

    void paint (juce::Graphics&) override;
    void resized() override {}
    void buttonClicked (juce::Button*) override;

    /** Shows a final text and turns the button into "OK". */
    void setMessage (const juce::String& text);

    /** The update's progress, 0 to 1: the first call of an update shows the
        panel with the updating text and no button. */
    void showProgress (double fraction);
    /** The update has ended: the finished or the failure text and the "OK"
        button; the bar stays where it was. The panel shows even when no
        progress came before. */
    void showFinished();
    void showFailure();

    juce::Slider& getProgressSlider() noexcept { return *progressSlider; }
    juce::Label& getMessageLabel() noexcept { return *messageLabel; }
    juce::TextButton& getButton() noexcept { return *exitButton; }
    juce::Label& getPercentLabel() noexcept { return *percentLabel; }

private:
    void showEnd (const juce::String& text);

    juce::MessageListener* mainListener;
    std::unique_ptr<juce::Slider> progressSlider;
    std::unique_ptr<juce::Label> messageLabel;
    std::unique_ptr<juce::TextButton> exitButton;
    std::unique_ptr<juce::Label> percentLabel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UpdateMessage)
};
