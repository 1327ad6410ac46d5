#include "pages/expert/tabGlobal.h"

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

// The hardware values and the key records arrive with the "EXPERT MODE" page.
void tabGlobal::setHardwareValue (int, int, int) {}
void tabGlobal::showKeyParameters (int) {}
