#pragma once

#include "widgets/CSliderSpecial.h"
#include "widgets/CurvePointList.h"

#include <memory>

/** Shapes a touch curve as a list of points joined by straight lines: a
    press selects the point near it or inserts one, a drag moves the selected
    point (or removes it when dragged well outside the plot), and the "POS"
    and "VEL" sliders move the selected point. The list belongs to the owner,
    which renders it back into its 256-entry table with buildCurveTable. */
class CurveEdit : public juce::Component,
                  public juce::Slider::Listener
{
public:
    CurveEdit();
    ~CurveEdit() override;

    /** Edits the list from now on; an empty list first gets (0, 0) and
        (255, 127), an invalid selection becomes 0. */
    void setCurve (CurvePointList* list);
    CurvePointList* getCurve() const noexcept { return curve; }

    /** Selects the point near x or inserts (x, y), shows the selection and
        arms a drag. Returns whether a point was inserted. */
    bool insertOrSelectPoint (int32_t x, int32_t y);

    /** Renders the list into the 256-entry table. */
    void buildCurveTable (uint8_t* table) const;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void sliderValueChanged (juce::Slider*) override;

    bool isDragging() const noexcept { return dragging; }
    CSliderSpecial& getPosSlider() noexcept { return *posSlider; }
    CSliderSpecial& getVelSlider() noexcept { return *velSlider; }

    /** The screen position of a curve point in an editor of the given size. */
    static juce::Point<int> pointToScreen (int32_t x, int32_t y, int width, int height);
    /** A mouse position as curve x and the distance c below the plot's top
        (in y units), unchecked: y = 127 - c. */
    static juce::Point<int> screenToCurve (int mouseX, int mouseY, int width, int height);

private:
    void showSelection (bool armDrag);
    void showSelectedInSliders();

    CurvePointList* curve = nullptr;
    bool dragging = false;
    std::unique_ptr<juce::Label> posLabel;
    std::unique_ptr<juce::Label> velLabel;
    std::unique_ptr<CSliderSpecial> posSlider;
    std::unique_ptr<CSliderSpecial> velSlider;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CurveEdit)
};
