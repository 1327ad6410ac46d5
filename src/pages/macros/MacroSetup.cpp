#include "pages/macros/MacroSetup.h"

#include "common/CCustomMessage.h"
#include "common/MessageCodes.h"
#include "lookandfeel/Palette.h"
#include "widgets/CustomComboBox.h"

#include <limits>

namespace
{
const char* const destinationNames[MacroSetup::numDestinations] = {
    "0:NONE", "1:LFO 3 Rate", "2:Filter Cutoff", "3:OSC 1 Pitch", "4:OSC 2 Pitch", "5:OSC 3 Pitch",
    "6:Filter Reson", "7:Ring Mod", "8:Ext In Level", "9:FM Amount", "10:OSC 1 PWM", "11:LFO 1 Rate",
    "12:LFO 2 Rate", "13:OSC Detune", "14:OSC 1 Volume", "15:OSC 2 Volume", "16:OSC 3 Volume",
    "17:ENV1 Attack", "18:ENV1 Release", "19:EQ Low Freq", "20:EQ Low Gain", "21:EQ High Freq",
    "22:EQ High Gain",
};

const juce::Colour listOutline { 0xd0585858 };
const juce::Colour captionOutline { 0x10fff2de };
const juce::Colour rangeBackground = palette::rangeBackground;
const juce::Colour activeThumb = palette::accentOrange;
const juce::Colour inactiveThumb { 0x30ef7a00 };
const juce::Colour activeTrack = palette::meterTrack;
const juce::Colour inactiveTrack = palette::meterBackground;
const juce::Colour spreadFace = palette::faceOrange;

bool inRange (int value) { return value >= 0 && value <= MacroSetup::maxValue; }
} // namespace

//==============================================================================
MacroSetup::MacroSetup (juce::MessageListener* listener, int number, int destination, int minimum, int maximum,
                        int mode)
    : boxNumber (number),
      destinationIndex (destination),
      minimumIndex (minimum),
      maximumIndex (maximum),
      modeIndex (mode),
      mainListener (listener)
{
    children.reserve ((size_t) numChildren);

    const auto valueLabel = [this] (const juce::String& text, juce::Rectangle<int> bounds) {
        auto* label = kit.makeLabel (text, bounds, 15.0f, false, juce::Justification::centred, palette::textGrey);
        label->setEditable (true, true, false); // losing the focus keeps what was typed
        label->setColour (juce::Label::outlineColourId, palette::frameGrey);
        label->setColour (juce::Label::textWhenEditingColourId, palette::textGrey);
        label->setColour (juce::Label::backgroundWhenEditingColourId, palette::textDark);
        label->onEditorShow = [label] {
            if (auto* editor = label->getCurrentTextEditor())
                editor->setColour (juce::TextEditor::highlightColourId, palette::frameGrey);
        };
        label->addListener (this);
        return label;
    };
    const auto caption = [this] (const char* text, juce::Rectangle<int> bounds) {
        auto* label = kit.makeCaption (text, bounds, 14.0f);
        label->setColour (juce::Label::outlineColourId, captionOutline);
        return label;
    };

    // Children in their stacking order.
    kit.makeLabel (TRANS ("Param") + juce::String (boxNumber % 3 + 1), { 11, 8, 65, 22 }, 20.0f, false,
                   juce::Justification::centredLeft, palette::textDark);
    destinationList = kit.makeList ({ 117, 8, 140, 20 });
    minimumCaption = caption ("Min", { 10, 53, 30, 20 });
    minimumLabel = valueLabel ("0", { 43, 54, 39, 17 });
    rangeSlider = kit.adopt (std::make_unique<juce::Slider> ("new slider"), { 88, 45, 110, 35 });
    maximumLabel = valueLabel ("127", { 198, 54, 39, 17 });
    maximumCaption = caption ("Max", { 237, 53, 30, 20 });
    modeToggle = kit.makeToggle ("Absolute", { 176, 86, 78, 23 });

    jassert ((int) children.size() == numChildren);

    for (int d = 0; d < numDestinations; ++d)
        destinationList->addItem (TRANS (destinationNames[d]), d + 1);
    destinationList->setColour (juce::ComboBox::textColourId, palette::accentOrange);
    destinationList->setColour (juce::ComboBox::outlineColourId, listOutline);
    destinationList->setColour (juce::ComboBox::arrowColourId, palette::lineGrey);
    destinationList->hasPopupItemHeight = true;
    destinationList->popupItemHeight = 22;
    destinationList->setSelectedId (1, juce::dontSendNotification);

    rangeSlider->setSliderStyle (juce::Slider::TwoValueHorizontal);
    rangeSlider->setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    rangeSlider->setRange (0, maxValue, 1.0);
    rangeSlider->setMinAndMaxValues (0, maxValue, juce::dontSendNotification);
    rangeSlider->setColour (juce::Slider::backgroundColourId, rangeBackground);
    rangeSlider->addListener (this);

    modeToggle->setColour (juce::ToggleButton::textColourId, palette::lightBackground);
    modeLook.offText = TRANS ("Spread");
    modeLook.onColour = palette::frameGrey;
    modeLook.offColour = spreadFace;
    modeToggle->setLookAndFeel (&modeLook);

    setActive (0);
    setSize (280, 116);
    setBufferedToImage (true);
}

MacroSetup::~MacroSetup()
{
    // The children go before the look-and-feel that draws the toggle.
    for (auto& child : children)
        child.reset();
}

//==============================================================================
void MacroSetup::post (int index, int value)
{
    if (mainListener != nullptr)
        mainListener->postMessage (new CCustomMessage (MSG_MACRO_VALUE, index, value, 0));
}

int MacroSetup::readTypedNumber (const juce::String& text)
{
    auto p = text.getCharPointer();
    while (p.isWhitespace())
        ++p;

    bool negative = false;
    if (*p == '-' || *p == '+')
    {
        negative = *p == '-';
        ++p;
    }

    // Saturates instead of overflowing: a long row of digits reads as the
    // largest number, which the range then clamps.
    long long number = 0;
    constexpr long long limit = (long long) std::numeric_limits<int>::max() + 1;
    for (; *p >= '0' && *p <= '9'; ++p)
        number = juce::jmin (limit, number * 10 + (*p - '0'));

    if (negative)
        return (int) juce::jmax ((long long) std::numeric_limits<int>::min(), -number);
    return (int) juce::jmin ((long long) std::numeric_limits<int>::max(), number);
}

void MacroSetup::showValueIn (juce::Label& label)
{
    // Setting the text would close an open editor and drop what is typed;
    // the label catches up when its editor closes.
    if (! label.isBeingEdited())
        label.setText (juce::String (&label == maximumLabel ? getMaximum() : getMinimum()), juce::dontSendNotification);
}

void MacroSetup::setRangeLabels()
{
    showValueIn (*minimumLabel);
    showValueIn (*maximumLabel);
}

bool& MacroSetup::typedInto (const juce::Component* label) noexcept
{
    return label == maximumLabel ? typedIntoMaximum : typedIntoMinimum;
}

//==============================================================================
void MacroSetup::sliderValueChanged (juce::Slider* slider)
{
    if (slider != rangeSlider)
        return;

    // Both ends are compared every time, so a move of either thumb posts
    // exactly the values that changed.
    const int minimum = getMinimum();
    const int maximum = getMaximum();
    if (readTypedNumber (minimumLabel->getText()) != minimum)
    {
        post (minimumIndex, minimum);
        minimumLabel->setText (juce::String (minimum), juce::dontSendNotification);
    }
    if (readTypedNumber (maximumLabel->getText()) != maximum)
    {
        post (maximumIndex, maximum);
        maximumLabel->setText (juce::String (maximum), juce::dontSendNotification);
    }
}

void MacroSetup::labelTextChanged (juce::Label* label)
{
    // A typed value is clamped into the range, never refused; the label
    // always ends up showing the value in force.
    const int typed = readTypedNumber (label->getText());

    if (label == maximumLabel)
    {
        const int value = juce::jmax (juce::jmin (typed, maxValue), getMinimum());
        maximumLabel->setText (juce::String (value), juce::dontSendNotification);
        if (value != getMaximum())
        {
            post (maximumIndex, value);
            rangeSlider->setMaxValue (value, juce::dontSendNotification);
        }
    }
    else if (label == minimumLabel)
    {
        const int value = juce::jmin (juce::jmax (typed, 0), getMaximum());
        minimumLabel->setText (juce::String (value), juce::dontSendNotification);
        if (value != getMinimum())
        {
            post (minimumIndex, value);
            rangeSlider->setMinValue (value, juce::dontSendNotification);
        }
    }
}

void MacroSetup::editorShown (juce::Label* label, juce::TextEditor& editor)
{
    // Told before the label, so that typing and Escape are known when it
    // closes the editor.
    typedInto (label) = false;
    editor.addListener (this);
}

void MacroSetup::textEditorTextChanged (juce::TextEditor& editor)
{
    typedInto (editor.getParentComponent()) = true;
}

void MacroSetup::textEditorEscapeKeyPressed (juce::TextEditor& editor)
{
    typedInto (editor.getParentComponent()) = false;
}

void MacroSetup::editorHidden (juce::Label* label, juce::TextEditor&)
{
    // Values may have come while the editor was open. What was typed is
    // committed against them, even when it is the text the label showed
    // before, which the label would not report as a change (reported, it
    // comes again and changes nothing). An editor left as it was, or closed
    // with Escape, shows the value in force.
    if (typedInto (label))
        labelTextChanged (label);
    else
        showValueIn (*label);
}

void MacroSetup::buttonClicked (juce::Button* button)
{
    if (button == modeToggle)
        post (modeIndex, getMode());
}

void MacroSetup::comboBoxChanged (juce::ComboBox* box)
{
    if (box != destinationList)
        return;

    const int value = destinationList->getSelectedItemIndex();
    if (value < 0)
        return; // no destination chosen: nothing to send

    post (destinationIndex, value);
    setActive (value);
}

//==============================================================================
void MacroSetup::setActive (int flag)
{
    active = flag != 0;
    for (juce::Component* c : { (juce::Component*) modeToggle, (juce::Component*) minimumCaption,
                                (juce::Component*) maximumCaption, (juce::Component*) minimumLabel,
                                (juce::Component*) maximumLabel, (juce::Component*) rangeSlider })
        c->setEnabled (active);

    destinationList->setColour (juce::ComboBox::backgroundColourId, active ? palette::transparent : palette::lightBackground);
    rangeSlider->setColour (juce::Slider::thumbColourId, active ? activeThumb : inactiveThumb);
    rangeSlider->setColour (juce::Slider::trackColourId, active ? activeTrack : inactiveTrack);
    repaint();
}

bool MacroSetup::isActive() const
{
    return active;
}

int MacroSetup::getDestination() const
{
    return juce::jmax (0, destinationList->getSelectedItemIndex());
}

int MacroSetup::getMinimum() const { return (int) rangeSlider->getMinValue(); }
int MacroSetup::getMaximum() const { return (int) rangeSlider->getMaxValue(); }
int MacroSetup::getMode() const { return modeToggle->getToggleState() ? 1 : 0; }

//==============================================================================
void MacroSetup::showDestination (int value)
{
    if (value < 0 || value >= numDestinations)
        return;

    const int previous = destinationList->getSelectedItemIndex();
    destinationList->setSelectedId (value + 1, juce::dontSendNotification);
    if ((value == 0 && previous > 0) || (value != 0 && previous <= 0))
        setActive (value);
}

void MacroSetup::showMinimum (int value)
{
    // A minimum equal to the maximum is a range like any other: the page
    // lets the user type it, so it must come back from the device too.
    if (! inRange (value) || value > getMaximum())
        return;
    rangeSlider->setMinValue (value, juce::dontSendNotification);
    setRangeLabels();
}

void MacroSetup::showMaximum (int value)
{
    if (! inRange (value) || value < getMinimum())
        return;
    rangeSlider->setMaxValue (value, juce::dontSendNotification);
    setRangeLabels();
}

void MacroSetup::showRange (int minimum, int maximum)
{
    if (! inRange (minimum) || ! inRange (maximum) || minimum > maximum)
        return;
    rangeSlider->setMinAndMaxValues (minimum, maximum, juce::dontSendNotification);
    setRangeLabels();
}

void MacroSetup::showMode (int value)
{
    modeToggle->setToggleState (value != 0, juce::dontSendNotification);
}

//==============================================================================
void MacroSetup::enablementChanged()
{
    repaint(); // the veil follows the page's state
}

void MacroSetup::paint (juce::Graphics& g)
{
    g.setColour (palette::frameGrey);
    g.drawRect (getLocalBounds(), 1);

    // The range slider is enabled exactly while the box has a destination
    // (setActive), so it tells both the box's and its page's state.
    if (! rangeSlider->isEnabled())
        g.fillAll (palette::disabledVeil);
}
