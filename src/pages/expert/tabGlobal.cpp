#include "pages/expert/tabGlobal.h"

#include "common/CCustomMessage.h"
#include "common/MessageCodes.h"
#include "device/HardwareBlock.h"

namespace
{
std::unique_ptr<juce::Label> makeLevelLabel()
{
    auto label = std::make_unique<juce::Label> ("new label", "-");
    label->setFont (juce::Font (24.0f, juce::Font::bold));
    label->setJustificationType (juce::Justification::centred);
    label->setEditable (false, false, false);
    label->setColour (juce::Label::textColourId, juce::Colour (0xd0ee7a00));
    return label;
}
} // namespace

tabGlobal::tabGlobal (juce::MessageListener* listener) : mainListener (listener)
{
    curveEdit = std::make_unique<CurveEdit>();
    addAndMakeVisible (*curveEdit);
    curveEdit->setName ("new component");

    blackKeyLevelLabel = makeLevelLabel();
    addAndMakeVisible (*blackKeyLevelLabel);
    whiteKeyLevelLabel = makeLevelLabel();
    addAndMakeVisible (*whiteKeyLevelLabel);
    velocityLevelLabel = makeLevelLabel();
    addAndMakeVisible (*velocityLevelLabel);

    setSize (1018, 550);

    for (int i = 0; i < firstKeyIndex; ++i)
        hardwareValues[(size_t) i] = hardwareblock::singleValues[(size_t) i].atStart;

    currentCurve = 0;
    loadCurveIntoEditor (0);
    setAdvancedShown (false);
}

tabGlobal::~tabGlobal()
{
    curveEdit.reset();
    blackKeyLevelLabel.reset();
    whiteKeyLevelLabel.reset();
    velocityLevelLabel.reset();
}

void tabGlobal::resized()
{
    curveEdit->setBounds (490, 304, 510, 220);
    blackKeyLevelLabel->setBounds (418, 262, 48, 20);
    whiteKeyLevelLabel->setBounds (418, 298, 48, 20);
    velocityLevelLabel->setBounds (568, 280, 48, 20);
}

void tabGlobal::setAdvancedShown (bool shown)
{
    settingsShown = shown;
    for (auto* c : std::initializer_list<juce::Component*> { curveEdit.get(), blackKeyLevelLabel.get(),
                                                             whiteKeyLevelLabel.get(), velocityLevelLabel.get() })
        c->setVisible (shown);
}

void tabGlobal::setTouchCurve (int curve, const uint8_t* bytes)
{
    if (! juce::isPositiveAndBelow (curve, numCurves) || bytes == nullptr)
        return;

    auto& c = touchCurves[(size_t) curve];
    for (int j = 0; j < curveLength; ++j)
        c[(size_t) (curveLength - 1 - j)] = (uint8_t) (bytes[j] & 0x7F);

    if (curve == currentCurve)
        loadCurveIntoEditor (curve);
}

void tabGlobal::setTouchCurve (int curve, const std::array<int, curveLength>& values)
{
    if (! juce::isPositiveAndBelow (curve, numCurves))
        return;

    auto& c = touchCurves[(size_t) curve];
    for (int j = 0; j < curveLength; ++j)
        c[(size_t) j] = (uint8_t) (values[(size_t) j] & 0x7F);

    if (curve == currentCurve)
        loadCurveIntoEditor (curve);
}

void tabGlobal::loadCurveIntoEditor (int curve)
{
    if (! juce::isPositiveAndBelow (curve, numCurves))
        return;

    const auto& c = touchCurves[(size_t) curve];
    curvePoints.points.clear();
    for (int x = 0; x < curveLength; x += 8)
        curvePoints.points.push_back ({ x, c[(size_t) x] });
    curvePoints.points.push_back ({ curveLength - 1, c[curveLength - 1] });
    curvePoints.selected = 0;

    curveEdit->setCurve (&curvePoints);
}

void tabGlobal::selectTouchCurve (int curve)
{
    if (! juce::isPositiveAndBelow (curve, numCurves) || curve == currentCurve)
        return;

    curveEdit->buildCurveTable (touchCurves[(size_t) currentCurve].data());
    currentCurve = curve;
    loadCurveIntoEditor (curve);
}

// Until the page's controls exist the hardware values and key records are
// held here, with the ranges those controls will have.
void tabGlobal::setHardwareValue (int index, int a, int b)
{
    if (juce::isPositiveAndBelow (index, firstKeyIndex))
    {
        if (const auto value = hardwareblock::takenSingleValue (index, a, b))
            hardwareValues[(size_t) index] = *value;
        return;
    }

    if (! juce::isPositiveAndBelow (index - firstKeyIndex, numKeys))
        return;

    auto& key = keyRecords[(size_t) (index - firstKeyIndex)];
    key = hardwareblock::takenKeyRecord (key, a, b);
}

int tabGlobal::getHardwareValue (int index, int part) const
{
    if (juce::isPositiveAndBelow (index, firstKeyIndex))
        return hardwareValues[(size_t) index];

    if (! juce::isPositiveAndBelow (index - firstKeyIndex, numKeys))
        return 0;
    return hardwareblock::keyField (keyRecords[(size_t) (index - firstKeyIndex)], part);
}

void tabGlobal::sendAllToDevice()
{
    if (mainListener == nullptr)
        return;

    const auto post = [this] (int code, int p1, int p2, int p3) {
        mainListener->postMessage (new CCustomMessage (code, p1, p2, p3));
    };

    for (int index : hardwareblock::sendOrder)
        post (MSG_HARDWARE_VALUE, index, getHardwareValue (index, 0), 0);
    for (int k = 0; k < numKeys; ++k)
    {
        const auto& key = keyRecords[(size_t) k];
        post (MSG_HARDWARE_VALUE, firstKeyIndex + k, hardwareblock::curveAndMinimum (key),
              hardwareblock::maximumAndGain (key));
    }
    for (int curve = 0; curve < numCurves; ++curve)
        post (MSG_SEND_TOUCH_CURVE, curve, 0, 0);
    post (MSG_HARDWARE_COMMIT, 0, 0, 0);
}

// The KEY Parameters section arrives with the "EXPERT MODE" page.
void tabGlobal::showKeyParameters (int) {}

void tabGlobal::markPlayedNote (int note, int velocity)
{
    showKeyParameters (note);
    if (velocity == 0)
        return;

    // The point of the shown curve where this velocity is first reached.
    const auto& curve = getTouchCurve (currentCurve);
    int x = 0;
    while (x < (int) curve.size() && curve[(size_t) x] < velocity)
        ++x;

    curveEdit->insertOrSelectPoint (x, velocity);
    velocityLevelLabel->setText (juce::String (velocity), juce::dontSendNotification);
}

std::array<int, tabGlobal::curveLength> tabGlobal::getTouchCurveForDevice (int curve) const
{
    const auto& kept = getTouchCurve (curve);
    std::array<int, curveLength> values {};
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = kept[i] & 127;
    return values;
}
