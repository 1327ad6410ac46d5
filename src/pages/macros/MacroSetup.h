#pragma once

#include "lookandfeel/userLookAndFeel_toggleButton.h"
#include "pages/common/PageBuilder.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class CustomComboBox;

/** One of the twelve destination boxes of the "MACRO" page: a destination
    (or "0:NONE"), a range from a minimum to a maximum and a mode, "Absolute"
    or "Spread". The box is active, its range and mode usable, while it has
    a destination. Every change the user makes is posted to the main
    component by block index; the controls hold the only copy. */
class MacroSetup : public juce::Component,
                   public juce::Slider::Listener,
                   public juce::Label::Listener,
                   public juce::TextEditor::Listener,
                   public juce::Button::Listener,
                   public juce::ComboBox::Listener
{
public:
    static constexpr int numDestinations = 23;
    static constexpr int maxValue = 127;
    /** Number of child components, in the fixed order of creation. */
    static constexpr int numChildren = 8;

    MacroSetup (juce::MessageListener* listener, int boxNumber, int destinationIndex, int minimumIndex,
                int maximumIndex, int modeIndex);
    ~MacroSetup() override;

    void paint (juce::Graphics&) override;
    void resized() override {}
    void enablementChanged() override;

    void sliderValueChanged (juce::Slider*) override;
    void labelTextChanged (juce::Label*) override;
    void editorShown (juce::Label*, juce::TextEditor&) override;
    void editorHidden (juce::Label*, juce::TextEditor&) override;
    void textEditorTextChanged (juce::TextEditor&) override;
    void textEditorEscapeKeyPressed (juce::TextEditor&) override;
    void buttonClicked (juce::Button*) override;
    void comboBoxChanged (juce::ComboBox*) override;

    /** Active (flag not 0): the range and mode can be used; inactive: they
        are disabled and the box is veiled. Values are kept either way. */
    void setActive (int flag);
    bool isActive() const;

    // The block values as the controls show them.
    int getDestination() const;
    int getMinimum() const;
    int getMaximum() const;
    int getMode() const;

    // Values that come from the synthesizer or a file, shown without
    // posting anything. Values the controls cannot show are ignored. A value
    // label being typed into keeps its editor and text: its value is taken
    // all the same, and what is typed is measured against it when committed.
    /** 0..22; switches the box's activity when it moves to or from "0:NONE". */
    void showDestination (int value);
    /** Taken while not above the shown maximum. */
    void showMinimum (int value);
    /** Taken while not below the shown minimum. */
    void showMaximum (int value);
    /** Both ends at once, taken when 0 <= minimum <= maximum <= 127. */
    void showRange (int minimum, int maximum);
    /** "Absolute" for any value but 0. */
    void showMode (int value);

    int getBoxNumber() const noexcept { return boxNumber; }
    CustomComboBox& getDestinationList() const noexcept { return *destinationList; }
    juce::Slider& getRangeSlider() const noexcept { return *rangeSlider; }
    juce::Label& getMinimumLabel() const noexcept { return *minimumLabel; }
    juce::Label& getMaximumLabel() const noexcept { return *maximumLabel; }
    juce::ToggleButton& getModeToggle() const noexcept { return *modeToggle; }

    /** A typed number: leading blanks, an optional sign, then digits up to
        the first other character, saturated to the int range; 0 without
        digits. */
    static int readTypedNumber (const juce::String& text);

private:
    void post (int index, int value);
    void setRangeLabels();
    /** Shows the value in force in a value label, unless it is being typed into. */
    void showValueIn (juce::Label& label);
    bool& typedInto (const juce::Component* label) noexcept;

    const int boxNumber;
    const int destinationIndex;
    const int minimumIndex;
    const int maximumIndex;
    const int modeIndex;
    juce::MessageListener* mainListener;
    bool active = false;
    // Whether a key has changed the text of a value label's open editor.
    bool typedIntoMinimum = false;
    bool typedIntoMaximum = false;

    // Declared before the children, which draw through it.
    juce::userLookAndFeel_toggleButton modeLook;

    // Owns the children in the order of creation (the stacking order).
    std::vector<std::unique_ptr<juce::Component>> children;
    PageBuilder kit { *this, children, this, this, this };

    CustomComboBox* destinationList = nullptr;
    juce::Label* minimumCaption = nullptr;
    juce::Label* minimumLabel = nullptr;
    juce::Slider* rangeSlider = nullptr;
    juce::Label* maximumLabel = nullptr;
    juce::Label* maximumCaption = nullptr;
    juce::ToggleButton* modeToggle = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MacroSetup)
};
