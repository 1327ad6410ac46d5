/*
 * The "MACRO" page: a row of macro knobs on the left and MacroSetup boxes to the right, three to a
 * row, plus file and device buttons. Values are addressed by one flat block index: indexes below
 * numKnobs are the knobs, and from firstBoxIndex on each box owns four consecutive indexes, passed
 * to it at construction so that it posts its own changes. Knobs and buttons post through post().
 * setValue, setValues and getValue translate block indexes into the right control, and values
 * coming in are shown without posting.
 */
#include "pages/macros/tabMacro.h"

#include "common/CCustomMessage.h"
#include "common/MessageCodes.h"
#include "widgets/CSliderSpecial.h"

namespace
{
constexpr int titleY[tabMacro::numKnobs] = { 57, 183, 304, 432 };
constexpr int knobY[tabMacro::numKnobs] = { 78, 202, 325, 453 };
constexpr int amountY[tabMacro::numKnobs] = { 146, 272, 393, 521 };

// A value's place among its box's four block indexes, in the order MacroSetup's constructor takes
// them.
enum Field
{
    destinationField = 0,
    minimumField,
    maximumField,
    modeField
};
} // namespace

tabMacro::tabMacro (juce::MessageListener* listener) : mainListener (listener)
{
    children.reserve ((size_t) numChildren);

    // Children in their stacking order. Each row is one macro: its title and
    // knob on the left, its three boxes to the right.
    for (int k = 0; k < numBoxes; ++k)
    {
        // For example, box 5 gets indexes firstBoxIndex+20..+23 and sits in column 5 % 3 = 2, row
        // 5 / 3 = 1, at x 730, y 179.
        const int first = firstBoxIndex + 4 * k;
        boxes[(size_t) k] = kit.adopt (std::make_unique<MacroSetup> (mainListener, k, first, first + 1, first + 2, first + 3),
                                       { 170 + 280 * (k % 3), 55 + 124 * (k / 3), 280, 116 });
    }

    for (int m = 0; m < numKnobs; ++m)
    {
        // The 0..127 range is what clamps values given to setValue.
        auto* knob = kit.makeKnob (62, knobY[m], 0, 127);
        knob->setSliderStyle (juce::Slider::RotaryVerticalDrag);
        knob->setColour (juce::Slider::textBoxHighlightColourId, palette::frameGrey);
        knobs[(size_t) m] = knob;
        kit.makeCaption ("Amount", { 54, amountY[m], 56, 16 });
        kit.makeLabel (TRANS ("MACRO  ") + juce::String (m + 1), { 40, titleY[m], 90, 26 }, 18.0f, true,
                       juce::Justification::centredLeft, palette::headerOrange);
    }

    saveFileButton = kit.makeButton ("Save file", { 9, 14, 90, 24 });
    loadFileButton = kit.makeButton ("Load file", { 113, 14, 90, 24 });
    saveToDeviceButton = kit.makeButton ("Save to Tolvek", { 228, 14, 110, 24 });
    loadFromDeviceButton = kit.makeButton ("Load from Tolvek", { 352, 14, 110, 24 });

    // The count must stay equal to numChildren whenever a child is added or removed.
    jassert ((int) children.size() == numChildren);

    setSize (1018, 550);
}

tabMacro::~tabMacro()
{
    // Released in the order of creation.
    for (auto& child : children)
        child.reset();
}

//==============================================================================
void tabMacro::post (int code, int p1, int p2)
{
    // Without a listener nothing is posted.
    if (mainListener != nullptr)
        mainListener->postMessage (new CCustomMessage (code, p1, p2, 0));
}

void tabMacro::sliderValueChanged (juce::Slider* slider)
{
    // Any slider that is not a knob posts nothing.
    for (int m = 0; m < numKnobs; ++m)
        if (slider == knobs[(size_t) m])
            post (MSG_MACRO_VALUE, m, (int) slider->getValue());
}

void tabMacro::buttonClicked (juce::Button* button)
{
    if (button == saveFileButton)
        post (MSG_SAVE_MACRO_FILE, 0, 0);
    else if (button == loadFileButton)
        post (MSG_OPEN_MACRO_FILE, 0, 0);
    else if (button == saveToDeviceButton)
        post (MSG_SEND_MACRO, 0, 0);
    else if (button == loadFromDeviceButton)
        post (MSG_LOAD_MACRO, 0, 0);
}

void tabMacro::paint (juce::Graphics& g)
{
    g.setColour (palette::frameGrey);
    // Each frame rings one row of three boxes a pixel outside them: boxes start at x 170, y 55 +
    // 124m, and 842 = 3 * 280 + 2 and 118 = 116 + 2.
    for (int m = 0; m < numKnobs; ++m)
        g.drawRect (169, 54 + 124 * m, 842, 118, 1);
}

//==============================================================================
void tabMacro::setValue (int index, int value)
{
    // Knob indexes come first, so index 2 is the third knob.
    if (juce::isPositiveAndBelow (index, numKnobs))
    {
        knobs[(size_t) index]->setValue (value, juce::dontSendNotification); // the range clamps it
        return;
    }
    // Indexes between the knobs and firstBoxIndex, and past the last box, are dropped.
    if (index < firstBoxIndex || index >= numValues)
        return;

    // Each box covers four indexes: firstBoxIndex+9 falls in box 2. Its show methods ignore values
    // they cannot show.
    auto& box = *boxes[(size_t) ((index - firstBoxIndex) / 4)];
    switch (index % 4)
    {
        case destinationField: box.showDestination (value); break;
        case minimumField:     box.showMinimum (value); break;
        case maximumField:     box.showMaximum (value); break;
        case modeField:        box.showMode (value); break;
        default: break;
    }
}

void tabMacro::setValues (const std::array<int, numValues>& values)
{
    for (int m = 0; m < numKnobs; ++m)
        setValue (m, values[(size_t) m]);

    // One value at a time would measure each end against the other's old
    // value, so a range above or below the shown one would lose an end.
    for (int k = 0; k < numBoxes; ++k)
    {
        const auto first = (size_t) (firstBoxIndex + 4 * k);
        auto& box = *boxes[(size_t) k];
        box.showDestination (values[first + destinationField]);
        box.showRange (values[first + minimumField], values[first + maximumField]);
        box.showMode (values[first + modeField]);
    }
}

// Mirrors setValue's mapping; any index that maps to no control reads as 0.
int tabMacro::getValue (int index) const
{
    if (juce::isPositiveAndBelow (index, numKnobs))
        return (int) knobs[(size_t) index]->getValue();
    if (index < firstBoxIndex || index >= numValues)
        return 0;

    const auto& box = *boxes[(size_t) ((index - firstBoxIndex) / 4)];
    switch (index % 4)
    {
        case destinationField: return box.getDestination();
        case minimumField:     return box.getMinimum();
        case maximumField:     return box.getMaximum();
        case modeField:        return box.getMode();
        default:               return 0;
    }
}
