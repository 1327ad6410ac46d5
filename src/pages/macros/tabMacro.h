#pragma once

#include "pages/common/PageBuilder.h"
#include "pages/macros/MacroSetup.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <vector>

class CSliderSpecial;

/** The "MACRO" page: the synthesizer's macro block. Four macro knobs, each
    with a row of three destination boxes, and the buttons that load the
    block from and send it to the synthesizer or a file. The controls hold
    the only copy of the block; the main component reads and writes it by
    block index:

      0..3      amount of knob 1..4
      4..15     not used: read as 0, writes ignored
      16 + 4k   destination of box k (0 = "0:NONE" .. 22)
      17 + 4k   range minimum of box k
      18 + 4k   range maximum of box k, never below the minimum
      19 + 4k   mode of box k: 1 "Absolute", 0 "Spread"

    Box k belongs to knob k div 3. */
class tabMacro : public juce::Component,
                 public juce::Slider::Listener,
                 public juce::Button::Listener
{
public:
    static constexpr int numValues = 64;
    static constexpr int numKnobs = 4;
    static constexpr int numBoxes = 12;
    static constexpr int firstBoxIndex = 16;
    /** Number of child components, in the fixed order of creation. */
    static constexpr int numChildren = numBoxes + 3 * numKnobs + 4;

    explicit tabMacro (juce::MessageListener* listener);
    ~tabMacro() override;

    void paint (juce::Graphics&) override;
    void resized() override {}

    void sliderValueChanged (juce::Slider*) override;
    void buttonClicked (juce::Button*) override;

    /** Shows one block value from the synthesizer without posting anything;
        a value the controls cannot show is ignored (a knob clamps it). */
    void setValue (int index, int value);

    /** Shows a whole block (a dump from the synthesizer or a file) without
        posting anything: each box takes its range as one pair, so the order
        of the two ends does not matter. */
    void setValues (const std::array<int, numValues>& values);

    /** The value the controls show now; 0 for unused and unknown indexes. */
    int getValue (int index) const;

    MacroSetup& getBox (int k) const { return *boxes[(size_t) k]; }
    CSliderSpecial& getKnob (int m) const { return *knobs[(size_t) m]; }
    juce::TextButton& getSaveFileButton() const noexcept { return *saveFileButton; }
    juce::TextButton& getLoadFileButton() const noexcept { return *loadFileButton; }
    juce::TextButton& getSaveToDeviceButton() const noexcept { return *saveToDeviceButton; }
    juce::TextButton& getLoadFromDeviceButton() const noexcept { return *loadFromDeviceButton; }

private:
    void post (int code, int p1, int p2);

    juce::MessageListener* mainListener;

    // Owns the children in the order of creation (the stacking order).
    std::vector<std::unique_ptr<juce::Component>> children;
    PageBuilder kit { *this, children, this, nullptr, this };

    std::array<MacroSetup*, numBoxes> boxes {};
    std::array<CSliderSpecial*, numKnobs> knobs {};
    juce::TextButton* saveFileButton = nullptr;
    juce::TextButton* loadFileButton = nullptr;
    juce::TextButton* saveToDeviceButton = nullptr;
    juce::TextButton* loadFromDeviceButton = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (tabMacro)
};
