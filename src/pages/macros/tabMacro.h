#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

/** The "MACRO" page: four macro knobs and twelve destination boxes. */
class tabMacro : public juce::Component
{
public:
    static constexpr int numValues = 64;

    explicit tabMacro (juce::MessageListener* listener);
    ~tabMacro() override;

    /** Sets one macro-block value without sending anything. */
    void setValue (int index, int value);
    int getValue (int index) const;

private:
    juce::MessageListener* mainListener;
    std::array<int, numValues> values {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (tabMacro)
};
