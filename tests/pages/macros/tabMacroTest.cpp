/*
 * Tests the macro page and its twelve boxes on their own, with a recording listener in place of
 * the editor: the layout of the children, the starting state, what each user change posts, how
 * typed numbers are read and clamped, how values set from outside are shown, and how a label being
 * typed into survives incoming values. The MacroPage fixture builds the page around the listener,
 * and take() delivers pending messages and returns what was posted since the last call. The tests
 * use a 64-value block: indexes 0..3 hold knobs 1..4, indexes 4..15 are not used by the page, and
 * box k holds destination, minimum, maximum and mode at 16+4k to 19+4k. TypingIntoABox adds a
 * desktop window and keyboard focus, so label editors can be opened as a user opens them.
 */
#include "pages/macros/tabMacro.h"

#include "common/MessageCodes.h"
#include "pages/PageTestSupport.h"
#include "pages/macros/TypingIntoLabels.h"
#include "support/EditorOnDesktop.h"
#include "support/MessagePump.h"
#include "widgets/CSliderSpecial.h"
#include "widgets/CustomComboBox.h"
#include "widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <limits>
#include <typeinfo>

namespace
{
using namespace tolvek::test;
using Posted = RecordingListener::Posted;

// The concrete type a child must have; isKind compares exact typeids, so a subclass does not count
// as its base.
enum Kind
{
    Box,
    Knob,
    Label,
    Button,
    List,
    RangeSlider,
    Toggle
};

// One expected child, in child order: its kind, its bounds within the parent and its text as
// textOf reads it ("" for knobs, sliders and boxes).
struct ChildRow
{
    Kind kind;
    int x, y, w, h;
    const char* text;
};

// clang-format off
const ChildRow pageChildren[tabMacro::numChildren] = {
    { Box, 170, 55, 280, 116, "" },  { Box, 450, 55, 280, 116, "" },  { Box, 730, 55, 280, 116, "" },
    { Box, 170, 179, 280, 116, "" }, { Box, 450, 179, 280, 116, "" }, { Box, 730, 179, 280, 116, "" },
    { Box, 170, 303, 280, 116, "" }, { Box, 450, 303, 280, 116, "" }, { Box, 730, 303, 280, 116, "" },
    { Box, 170, 427, 280, 116, "" }, { Box, 450, 427, 280, 116, "" }, { Box, 730, 427, 280, 116, "" },
    { Knob, 62, 78, 40, 64, "" },  { Label, 54, 146, 56, 16, "Amount" }, { Label, 40, 57, 90, 26, "MACRO  1" },
    { Knob, 62, 202, 40, 64, "" }, { Label, 54, 272, 56, 16, "Amount" }, { Label, 40, 183, 90, 26, "MACRO  2" },
    { Knob, 62, 325, 40, 64, "" }, { Label, 54, 393, 56, 16, "Amount" }, { Label, 40, 304, 90, 26, "MACRO  3" },
    { Knob, 62, 453, 40, 64, "" }, { Label, 54, 521, 56, 16, "Amount" }, { Label, 40, 432, 90, 26, "MACRO  4" },
    { Button, 9, 14, 90, 24, "Save file" },
    { Button, 113, 14, 90, 24, "Load file" },
    { Button, 228, 14, 110, 24, "Save to Tolvek" },
    { Button, 352, 14, 110, 24, "Load from Tolvek" },
};

// The eight children of a box, checked on box 4 only: its first label reads "Param" plus k % 3 +
// 1, which gives "Param2" for box 4.
const ChildRow boxChildren[MacroSetup::numChildren] = {
    { Label, 11, 8, 65, 22, "Param2" },
    { List, 117, 8, 140, 20, "0:NONE" },
    { Label, 10, 53, 30, 20, "Min" },
    { Label, 43, 54, 39, 17, "0" },
    { RangeSlider, 88, 45, 110, 35, "" },
    { Label, 198, 54, 39, 17, "127" },
    { Label, 237, 53, 30, 20, "Max" },
    { Toggle, 176, 86, 78, 23, "Absolute" },
};
// clang-format on

bool isKind (juce::Component& c, Kind kind)
{
    // Exact typeid, not dynamic_cast: a CustomComboBox row must not pass for a plain list, nor a
    // juce::TextButton for a toggle.
    switch (kind)
    {
        case Box:         return typeid (c) == typeid (MacroSetup);
        case Knob:        return typeid (c) == typeid (CSliderSpecial);
        case Label:       return typeid (c) == typeid (juce::Label);
        case Button:      return typeid (c) == typeid (juce::TextButton);
        case List:        return typeid (c) == typeid (CustomComboBox);
        case RangeSlider: return typeid (c) == typeid (juce::Slider);
        case Toggle:      return typeid (c) == typeid (juce::ToggleButton);
    }
    // Reached only for a Kind value outside the enum.
    return false;
}

// ToggleButton and TextButton both reach the Button branch, so the toggle's row carries "Absolute"
// and each page button its caption.
juce::String textOf (juce::Component& c)
{
    if (auto* label = dynamic_cast<juce::Label*> (&c))
        return label->getText();
    if (auto* list = dynamic_cast<juce::ComboBox*> (&c))
        return list->getText();
    if (auto* button = dynamic_cast<juce::Button*> (&c))
        return button->getButtonText();
    return {};
}

// ASSERT_EQ on the count returns from this helper only; the calling test carries on with its other
// checks.
void expectChildren (juce::Component& parent, const ChildRow* rows, int count)
{
    ASSERT_EQ (parent.getNumChildComponents(), count);
    for (int i = 0; i < count; ++i)
    {
        auto& c = *parent.getChildComponent (i);
        // The 1-based child number and expected text name the failing row in the output.
        SCOPED_TRACE (juce::String ("child ") + juce::String (i + 1) + " " + rows[i].text);
        EXPECT_TRUE (isKind (c, rows[i].kind)) << typeid (c).name();
        EXPECT_EQ (c.getBounds(), juce::Rectangle<int> (rows[i].x, rows[i].y, rows[i].w, rows[i].h));
        EXPECT_EQ (textOf (c), rows[i].text);
        EXPECT_TRUE (c.isVisible());
    }
}

/** The range a box shows: the slider's ends and the two labels. */
struct Range
{
    // The slider's ends, cast to int.
    int minimum, maximum;
    // What the two value labels show, compared separately so a label out of step with the slider
    // fails.
    juce::String minimumText, maximumText;

    // Needed by EXPECT_EQ; all four parts must match.
    bool operator== (const Range& o) const
    {
        return minimum == o.minimum && maximum == o.maximum && minimumText == o.minimumText && maximumText == o.maximumText;
    }
};

// Found by gtest to print a Range in failure messages, such as 30..80 shown as "30".."80".
void PrintTo (const Range& r, std::ostream* os)
{
    *os << r.minimum << ".." << r.maximum << " shown as \"" << r.minimumText << "\"..\"" << r.maximumText << "\"";
}

// A range whose labels show exactly its ends: shown (30, 80) is {30, 80, "30", "80"}.
Range shown (int minimum, int maximum) { return { minimum, maximum, juce::String (minimum), juce::String (maximum) }; }

class MacroPage : public testing::Test
{
protected:
    // Delivers pending messages before and after each test, so none crosses from one test to the
    // next; in the destructor this runs while page and listener still exist.
    MacroPage() { drainMessages(); }
    ~MacroPage() override { drainMessages(); }

    // Box k of the page, 0..11; its values sit at 16+4k..19+4k.
    MacroSetup& box (int k) { return page.getBox (k); }

    // Reads from the controls themselves rather than from getValue, so what is on screen is
    // checked.
    Range rangeOf (int k)
    {
        auto& b = box (k);
        return { (int) b.getRangeSlider().getMinValue(), (int) b.getRangeSlider().getMaxValue(),
                 b.getMinimumLabel().getText(), b.getMaximumLabel().getText() };
    }

    /** Types into a value label and commits, as the user would. */
    void type (juce::Label& label, const juce::String& text) { label.setText (text, juce::sendNotificationSync); }

    // Posts are asynchronous messages, so they are delivered first; the vector is cleared after
    // the move so the next call starts empty.
    std::vector<Posted> take()
    {
        drainMessages();
        auto posted = std::move (listener.posted);
        listener.posted.clear();
        return posted;
    }

    // The post expected for one value change: block index and value, with 0 in the last field.
    static Posted macroValue (int index, int value) { return { MSG_MACRO_VALUE, index, value, 0 }; }

    // Declared before the page, so it is built before the page that holds its address and
    // destroyed after it.
    RecordingListener listener;
    tabMacro page { &listener };
};

//==============================================================================
TEST_F (MacroPage, ChildrenOfThePageAndOfABoxAreInTheirOrderAtTheirBounds)
{
    // The page's fixed size; the children's bounds below are within it.
    EXPECT_EQ (page.getBounds(), juce::Rectangle<int> (0, 0, 1018, 550));
    expectChildren (page, pageChildren, tabMacro::numChildren);
    expectChildren (box (4), boxChildren, MacroSetup::numChildren);

    for (int k = 0; k < 12; ++k)
    {
        // The boxes are the page's first twelve children, in box order.
        EXPECT_EQ (page.getChildComponent (k), &box (k));
        EXPECT_EQ (box (k).getBoxNumber(), k);
        // The names cycle Param1, Param2, Param3 along each row.
        EXPECT_EQ (dynamic_cast<juce::Label&> (*box (k).getChildComponent (0)).getText(), "Param" + juce::String (k % 3 + 1));
    }
    for (int m = 0; m < 4; ++m)
    {
        auto& knob = page.getKnob (m);
        // Knob m is child 12+3m, followed by its "Amount" and "MACRO" labels, as in pageChildren.
        EXPECT_EQ (page.getChildComponent (12 + 3 * m), &knob);
        EXPECT_EQ (knob.getSliderStyle(), juce::Slider::RotaryVerticalDrag);
        EXPECT_EQ (knob.getMaximum(), 127.0);
        EXPECT_EQ (knob.clampMax, 127.0);
        EXPECT_EQ (knob.getTextBoxPosition(), juce::Slider::TextBoxBelow);
    }
}

TEST_F (MacroPage, StartsWithInactiveBoxesAtNoneFullRangeAndSpreadWithoutPostingAnything)
{
    // Building the page posts nothing, even though the constructor delivered pending messages.
    EXPECT_TRUE (take().empty());
    for (int k = 0; k < 12; ++k)
    {
        SCOPED_TRACE (k);
        auto& b = box (k);
        EXPECT_EQ (b.getDestinationList().getText(), "0:NONE");
        // 23 items with ids 1..23 for destinations 0..22: id 3 posts destination 2, id 20 is
        // "19:EQ Low Freq".
        EXPECT_EQ (b.getDestinationList().getNumItems(), 23);
        EXPECT_EQ (rangeOf (k), shown (0, 127));
        EXPECT_FALSE (b.getModeToggle().getToggleState());
        EXPECT_FALSE (b.isActive());
        EXPECT_FALSE (b.getRangeSlider().isEnabled());
        EXPECT_TRUE (b.getDestinationList().isEnabled());
    }
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ (page.getValue (i), i >= 16 && i % 4 == 2 ? 127 : 0) << i;
    // Index 22, the last item.
    EXPECT_EQ (box (0).getDestinationList().getItemText (22), "22:EQ High Gain");
}

//==============================================================================
TEST_F (MacroPage, EveryUserChangePostsItsBlockIndexAndValue)
{
    page.getKnob (2).setValue (77, juce::sendNotificationSync);
    // The same value again changes nothing and posts nothing.
    page.getKnob (2).setValue (77, juce::sendNotificationSync); // no change, no post
    // Id 3 is destination 2, posted at index 44.
    box (7).getDestinationList().setSelectedId (3, juce::sendNotificationSync);
    // triggerClick is asynchronous, so the click is delivered before the next so the two mode
    // posts come in order, 1 then 0.
    box (7).getModeToggle().triggerClick();
    drainMessages();
    box (7).getModeToggle().triggerClick();
    drainMessages();
    box (7).getRangeSlider().setMinValue (20, juce::sendNotificationSync);
    box (7).getRangeSlider().setMaxValue (90, juce::sendNotificationSync);
    // Setting both ends posts the minimum first, then the maximum.
    box (7).getRangeSlider().setMinAndMaxValues (30, 80, juce::sendNotificationSync);

    // Box 7's destination index, 16 + 28 = 44.
    const int first = 16 + 4 * 7;
    EXPECT_EQ (take(), (std::vector<Posted> { macroValue (2, 77), macroValue (first, 2), macroValue (first + 3, 1),
                                              macroValue (first + 3, 0), macroValue (first + 1, 20),
                                              macroValue (first + 2, 90), macroValue (first + 1, 30),
                                              macroValue (first + 2, 80) }));
    EXPECT_EQ (rangeOf (7), shown (30, 80));
}

TEST_F (MacroPage, TheButtonsPostTheirRequests)
{
    // The four clicks are asynchronous; take() delivers them and they post in click order.
    page.getSaveFileButton().triggerClick();
    page.getLoadFileButton().triggerClick();
    page.getSaveToDeviceButton().triggerClick();
    page.getLoadFromDeviceButton().triggerClick();
    EXPECT_EQ (take(), (std::vector<Posted> { { MSG_SAVE_MACRO_FILE, 0, 0, 0 }, { MSG_OPEN_MACRO_FILE, 0, 0, 0 },
                                              { MSG_SEND_MACRO, 0, 0, 0 }, { MSG_LOAD_MACRO, 0, 0, 0 } }));
}

TEST_F (MacroPage, ChoosingADestinationMakesTheBoxActiveAndNoneInactiveKeepingRangeAndMode)
{
    auto& b = box (10);
    // Box 10's minimum at 57 and mode at 59, set from outside and so not posted.
    page.setValue (16 + 40 + 1, 12);
    page.setValue (16 + 40 + 3, 1);

    // Id 20 posts destination 19 at index 56.
    b.getDestinationList().setSelectedId (20, juce::sendNotificationSync); // "19:EQ Low Freq"
    EXPECT_TRUE (b.isActive());
    EXPECT_TRUE (b.getRangeSlider().isEnabled());
    EXPECT_TRUE (b.getModeToggle().isEnabled());
    EXPECT_TRUE (b.getMinimumLabel().isEnabled());

    // "0:NONE" posts 0 and deactivates the box, which keeps its 12..127 range and mode 1.
    b.getDestinationList().setSelectedId (1, juce::sendNotificationSync);
    EXPECT_EQ (take(), (std::vector<Posted> { macroValue (56, 19), macroValue (56, 0) }));
    EXPECT_FALSE (b.isActive());
    EXPECT_FALSE (b.getModeToggle().isEnabled());
    EXPECT_FALSE (b.getMaximumLabel().isEnabled());
    EXPECT_EQ (rangeOf (10), shown (12, 127));
    EXPECT_EQ (page.getValue (59), 1);
}

//==============================================================================
struct TypedCase
{
    const char* name;
    bool intoMaximum;
    int minimum, maximum; // the range before typing
    const char* text;
    Range after;
    // -1 means nothing is posted.
    int posted; // the value posted, or -1 for nothing
};

class MacroLabels : public MacroPage, public testing::WithParamInterface<TypedCase>
{
};

TEST_P (MacroLabels, TypedValuesAreClampedIntoTheRangeAndPostedOnceWhenTheyChangeIt)
{
    const auto& c = GetParam();
    // Box 5: destination at 36, minimum at 37, maximum at 38.
    const int k = 5;
    // A destination makes the box active, so its labels can be edited.
    page.setValue (16 + 4 * k, 4);
    page.setValue (18 + 4 * k, c.maximum);
    page.setValue (17 + 4 * k, c.minimum);
    // Checks the starting range before typing; the test stops if it did not take.
    ASSERT_EQ (rangeOf (k), shown (c.minimum, c.maximum));

    // type() sets the text with a synchronous notification, as a committed edit does.
    type (c.intoMaximum ? box (k).getMaximumLabel() : box (k).getMinimumLabel(), c.text);

    EXPECT_EQ (rangeOf (k), c.after);
    const int index = (c.intoMaximum ? 18 : 17) + 4 * k;
    // One post when the committed value differs from the old end, none otherwise.
    EXPECT_EQ (take(), c.posted < 0 ? std::vector<Posted> {} : std::vector<Posted> { macroValue (index, c.posted) });
}

// Worked cases: at 40..100, 12 typed into the maximum is raised to the minimum, giving 40..40 and
// posting 40; 200 at a maximum of 127 clamps to 127, unchanged, so nothing is posted; twenty nines
// saturate and then clamp to 127; "  +77 units" reads 77; "abc" reads 0, the minimum it already
// has.
INSTANTIATE_TEST_SUITE_P (
    Cases, MacroLabels,
    testing::Values (TypedCase { "maximum200", true, 0, 100, "200", shown (0, 127), 127 },
                     TypedCase { "maximum200AtTop", true, 0, 127, "200", shown (0, 127), -1 },
                     TypedCase { "twentyNines", true, 0, 100, "99999999999999999999", shown (0, 127), 127 },
                     TypedCase { "maximumBelowMinimum", true, 40, 100, "12", shown (40, 40), 40 },
                     TypedCase { "maximumWithBlanksAndTail", true, 0, 100, "  +77 units", shown (0, 77), 77 },
                     TypedCase { "minimumMinus5", false, 10, 100, "-5", shown (0, 100), 0 },
                     TypedCase { "minimumAbc", false, 0, 100, "abc", shown (0, 100), -1 },
                     TypedCase { "minimumAbove", false, 10, 60, "90", shown (60, 60), 60 },
                     TypedCase { "minimumTwentyNines", false, 10, 60, "99999999999999999999", shown (60, 60), 60 },
                     TypedCase { "minimumHugeNegative", false, 10, 60, "-99999999999999999999", shown (0, 60), 0 }),
    CaseName());

//==============================================================================
/** The page in a window on the desktop, box 5 at 10..60 with a destination,
    one of its value labels typed into and left open while values come from
    the device. */
class TypingIntoABox : public MacroPage
{
protected:
    // Box 5: minimum at 37, maximum at 38.
    static constexpr int k = 5, minimumIndex = 17 + 4 * k, maximumIndex = 18 + 4 * k;

    juce::DocumentWindow window { "MACRO", juce::Colours::white, juce::DocumentWindow::closeButton };

    // Box 5 gets a destination and 10..60 before the window is shown; the focus is then held on
    // the mode toggle, where the focus-loss closes later return it.
    void SetUp() override
    {
        page.setValue (16 + 4 * k, 4);
        page.setValue (minimumIndex, 10);
        page.setValue (maximumIndex, 60);
        showOnDesktop (window, page);
        ASSERT_TRUE (holdKeyboardFocus (box (k).getModeToggle()));
    }

    // Takes the page out of the window and the window off the desktop while both still exist.
    void TearDown() override
    {
        window.clearContentComponent();
        window.removeFromDesktop();
    }

    // The Max label when maximum is true, else the Min label.
    juce::Label& labelOf (bool maximum) { return maximum ? box (k).getMaximumLabel() : box (k).getMinimumLabel(); }

    /** A block from the device: box 5 at 20..50, knob 1 at 90. */
    void blockArrives()
    {
        // Every box gets maximum 127, its starting value, so only knob 1 and box 5 change.
        std::array<int, 64> block {};
        for (int b = 0; b < 12; ++b)
            block[(size_t) (18 + 4 * b)] = 127;
        block[0] = 90;
        block[16 + 4 * k] = 4;
        block[minimumIndex] = 20;
        block[maximumIndex] = 50;
        page.setValues (block);
    }
};

struct TypedThroughCase
{
    const char* name;
    bool intoMaximum;
    // When false, only the typed end changes: 25 for the minimum, 40 for the maximum.
    bool wholeBlock; // else the typed end alone comes, as 25 (Min) or 40 (Max)
    const char* text;
    Range after;
    // -1 means nothing is posted.
    int posted; // the value posted, or -1 for nothing
};

class TypedThroughValues : public TypingIntoABox, public testing::WithParamInterface<TypedThroughCase>
{
};

TEST_P (TypedThroughValues, StayOpenThroughThemAndAreCommittedAgainstThem)
{
    const auto& c = GetParam();
    auto& label = labelOf (c.intoMaximum);
    const int index = c.intoMaximum ? maximumIndex : minimumIndex;
    // typeInto gives nullptr when the editor did not open with the focus.
    ASSERT_NE (typeInto (label, c.text), nullptr);

    if (c.wholeBlock)
        blockArrives();
    else
        page.setValue (index, c.intoMaximum ? 40 : 25);

    // The same label must still have an open editor after the values came.
    auto* editor = label.getCurrentTextEditor();
    ASSERT_NE (editor, nullptr) << "the values closed the label being typed into";
    // The incoming values must not overwrite the typed text.
    EXPECT_EQ (editor->getText(), c.text);
    if (c.wholeBlock)
    {
        // With a whole block, the other label shows the block's end: 20 for Min, 50 for Max.
        EXPECT_EQ (labelOf (! c.intoMaximum).getText(), c.intoMaximum ? "20" : "50");
        EXPECT_EQ (page.getValue (0), 90);
    }
    // Values from outside post nothing while the editor is open.
    EXPECT_TRUE (take().empty());

    // Enter commits; the typed number is clamped against the range the values brought, not the one
    // shown when typing began.
    editor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    drainMessages();

    EXPECT_FALSE (label.isBeingEdited());
    EXPECT_EQ (rangeOf (k), c.after);
    EXPECT_EQ (take(), c.posted < 0 ? std::vector<Posted> {} : std::vector<Posted> { macroValue (index, c.posted) });
}

// Worked cases: the block brings 20..50, so 55 in the minimum becomes 50..50 and posts 50; 50 in
// the maximum equals the block's end and posts nothing; 10 in the minimum differs from the block's
// 20 and is posted though it was shown before; with only 25 arriving, 33 gives 33..60.
INSTANTIATE_TEST_SUITE_P (
    Cases, TypedThroughValues,
    testing::Values (TypedThroughCase { "minimumInTheBlocksRange", false, true, "33", shown (33, 50), 33 },
                     TypedThroughCase { "minimumAboveTheBlocksMaximum", false, true, "55", shown (50, 50), 50 },
                     TypedThroughCase { "maximumBelowTheBlocksMinimum", true, true, "15", shown (20, 20), 20 },
                     TypedThroughCase { "maximumAsTheBlockHasIt", true, true, "50", shown (20, 50), -1 },
                     TypedThroughCase { "minimumAsItWasBeforeTheBlock", false, true, "10", shown (10, 50), 10 },
                     TypedThroughCase { "maximumAsItWasBeforeTheBlock", true, true, "60", shown (20, 60), 60 },
                     TypedThroughCase { "minimumOverItsSingleValue", false, false, "33", shown (33, 60), 33 },
                     TypedThroughCase { "maximumOverItsSingleValue", true, false, "70", shown (10, 70), 70 }),
    CaseName());

// Closing without a new value leaves the block's 20..50 on show and posts nothing, for each close
// and both labels.
TEST_F (TypingIntoABox, AnEditorClosedWithoutAChangeShowsWhatCameMeanwhileAndPostsNothing)
{
    enum Close
    {
        escape,
        enter,
        focusLoss
    };
    const struct
    {
        const char* name;
        // "" opens the editor without typing.
        const char* typed; // "" for nothing
        Close close;
    } cases[] = {
        { "Escape, nothing typed", "", escape },
        { "Escape after typing", "44", escape },
        { "Enter, nothing typed", "", enter },
        { "focus lost, nothing typed", "", focusLoss },
    };

    for (bool intoMaximum : { false, true })
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (intoMaximum ? "Max, " : "Min, ") + c.name);
            // Each pass resets 10..60, since the one before ended at the block's 20..50.
            page.setValue (minimumIndex, 10);
            page.setValue (maximumIndex, 60);
            auto& label = labelOf (intoMaximum);
            if (typeInto (label, c.typed) == nullptr)
            {
                // ADD_FAILURE and continue let the other cases run; an ASSERT would end the whole
                // loop.
                ADD_FAILURE() << "the label's editor did not open with the focus";
                continue;
            }

            blockArrives();
            auto* editor = label.getCurrentTextEditor();
            if (editor == nullptr)
            {
                ADD_FAILURE() << "the block closed the label";
                continue;
            }
            if (c.close == escape)
                editor->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
            else if (c.close == enter)
                editor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
            else
                box (k).getModeToggle().grabKeyboardFocus();
            drainMessages();

            EXPECT_FALSE (label.isBeingEdited());
            EXPECT_EQ (rangeOf (k), shown (20, 50));
            // Nothing is posted, even after typing 44 and pressing Escape.
            EXPECT_TRUE (take().empty());
        }
}

TEST_F (MacroPage, ReadingTypedNumbersSaturatesInsteadOfOverflowing)
{
    // Out-of-range numbers saturate at the int limits rather than wrapping.
    EXPECT_EQ (MacroSetup::readTypedNumber ("99999999999999999999"), std::numeric_limits<int>::max());
    EXPECT_EQ (MacroSetup::readTypedNumber ("-99999999999999999999"), std::numeric_limits<int>::min());
    // One past the int maximum still gives the maximum.
    EXPECT_EQ (MacroSetup::readTypedNumber ("2147483648"), std::numeric_limits<int>::max());
    // Leading blanks and tabs are skipped, a sign is read, and reading stops at the first
    // non-digit.
    EXPECT_EQ (MacroSetup::readTypedNumber (" \t-12x3"), -12);
    // A sign not followed straight by a digit reads 0, as does an empty string.
    EXPECT_EQ (MacroSetup::readTypedNumber ("- 5"), 0);
    EXPECT_EQ (MacroSetup::readTypedNumber (""), 0);
}

//==============================================================================
TEST_F (MacroPage, SetValueShowsWhatTheControlsCanShowAndPostsNothing)
{
    // Box 8: destination at 48, minimum 49, maximum 50, mode 51.
    const int k = 8, first = 16 + 4 * k;

    struct Step
    {
        const char* name;
        int index, value;
        int destination;
        bool active;
        Range range;
        int mode;
    };
    // The steps run in order, each from the state left by the one before: after 50..50, a minimum
    // of 51, a maximum of 49 or 128, and later a minimum of -1 are each refused and the range
    // stays as it was; destinations outside 0..22 are ignored; a mode of 2 shows as on and reads
    // back 1.
    const Step steps[] = {
        { "destination 23 does not exist", first, 23, 0, false, shown (0, 127), 0 },
        { "destination -1 does not exist", first, -1, 0, false, shown (0, 127), 0 },
        { "a destination activates", first, 22, 22, true, shown (0, 127), 0 },
        { "another keeps it active", first, 5, 5, true, shown (0, 127), 0 },
        { "maximum", first + 2, 50, 5, true, shown (0, 50), 0 },
        { "minimum equal to the maximum is taken", first + 1, 50, 5, true, shown (50, 50), 0 },
        { "minimum above the maximum", first + 1, 51, 5, true, shown (50, 50), 0 },
        { "maximum below the minimum", first + 2, 49, 5, true, shown (50, 50), 0 },
        { "maximum above 127", first + 2, 128, 5, true, shown (50, 50), 0 },
        { "maximum 127", first + 2, 127, 5, true, shown (50, 127), 0 },
        { "minimum below 0", first + 1, -1, 5, true, shown (50, 127), 0 },
        { "mode on", first + 3, 2, 5, true, shown (50, 127), 1 },
        { "mode off", first + 3, 0, 5, true, shown (50, 127), 0 },
        { "none deactivates", first, 0, 0, false, shown (50, 127), 0 },
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.name);
        page.setValue (step.index, step.value);
        EXPECT_EQ (page.getValue (first), step.destination);
        EXPECT_EQ (box (k).isActive(), step.active);
        EXPECT_EQ (rangeOf (k), step.range);
        // getValue returns what the controls hold, not the value passed to setValue.
        EXPECT_EQ (page.getValue (first + 1), step.range.minimum);
        EXPECT_EQ (page.getValue (first + 2), step.range.maximum);
        EXPECT_EQ (page.getValue (first + 3), step.mode);
    }
    EXPECT_TRUE (take().empty());
}

TEST_F (MacroPage, KnobValuesAreClampedAndUnusedIndexesDoNothing)
{
    // Knob values are clamped into 0..127: 200 gives 127, -4 gives 0.
    page.setValue (1, 200);
    page.setValue (3, -4);
    page.setValue (2, 64);
    EXPECT_EQ (page.getValue (1), 127);
    EXPECT_EQ (page.getValue (3), 0);
    EXPECT_EQ (page.getValue (2), 64);

    std::array<int, 64> before {};
    for (int i = 0; i < 64; ++i)
        before[(size_t) i] = page.getValue (i);
    // Indexes 4..15 are not used by the page and 64, 200 and -1 lie outside the block; setting
    // them changes no value.
    for (int index : { 4, 9, 15, 64, 200, -1 })
        page.setValue (index, 5);
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ (page.getValue (i), before[(size_t) i]) << i;
    // Reading those indexes gives 0.
    for (int index : { 4, 15, 64, -1 })
        EXPECT_EQ (page.getValue (index), 0) << index;
    EXPECT_TRUE (take().empty());
}

//==============================================================================
TEST_F (MacroPage, ABlockGivesEachBoxItsWholeRange)
{
    // Box 0 shows 0..50; box 1 shows 60..100.
    page.setValue (18, 50);
    // Box 1's minimum and maximum.
    page.setValue (21, 60);
    page.setValue (22, 100);

    std::array<int, 64> block {};
    // Every box at its full range, so only the boxes set below differ from that.
    for (int k = 0; k < 12; ++k)
    {
        block[(size_t) (17 + 4 * k)] = 0;
        block[(size_t) (18 + 4 * k)] = 127;
    }
    block[0] = 90;
    block[7] = 33; // unused
    block[16] = 3;
    // Applied as a whole, so 60..100 is taken though a single minimum of 60 above the shown 50
    // would be refused.
    block[17] = 60; // wholly above the shown 0..50
    block[18] = 100;
    block[19] = 1;
    block[21] = 10; // wholly below the shown 60..100
    block[22] = 20;
    block[24] = 9; // box 2 at 70..70
    block[25] = 70;
    block[26] = 70;
    // A minimum above the maximum: box 3's range is not taken and it shows the block's full range,
    // 0..127.
    block[29] = 90; // box 3: a range the controls cannot show stays as it was
    block[30] = 80;
    // No such destination: box 4 reads 0 and stays inactive.
    block[32] = 40; // box 4: no such destination

    page.setValues (block);

    EXPECT_EQ (rangeOf (0), shown (60, 100));
    EXPECT_EQ (rangeOf (1), shown (10, 20));
    EXPECT_EQ (rangeOf (2), shown (70, 70));
    EXPECT_EQ (rangeOf (3), shown (0, 127));
    EXPECT_EQ (page.getValue (0), 90);
    // The unused index 7 is not kept.
    EXPECT_EQ (page.getValue (7), 0);
    EXPECT_EQ (page.getValue (16), 3);
    EXPECT_TRUE (box (0).isActive());
    EXPECT_EQ (page.getValue (19), 1);
    EXPECT_EQ (page.getValue (24), 9);
    EXPECT_EQ (page.getValue (32), 0);
    EXPECT_FALSE (box (4).isActive());
    EXPECT_TRUE (take().empty());
}

TEST_F (MacroPage, DoubleClicksOnKnobsAndListsPostNothing)
{
    auto& knob = page.getKnob (0);
    // Double-clicks on a knob and on a destination list post nothing.
    knob.mouseDoubleClick (mouseEventOn (knob, 0));
    auto& list = box (0).getDestinationList();
    list.mouseDoubleClick (mouseEventOn (list, 0));
    EXPECT_TRUE (take().empty());
}

TEST_F (MacroPage, InactiveBoxesAreVeiledAndActiveOnesAreNot)
{
    // The veil is a semi-transparent grey drawn over inactive boxes; (140, 100) lies inside box 0
    // and (0, 50) on its frame, seen through the veil.
    const juce::Colour veil (0xd0cdcdcd);
    const juce::Colour frame (0xff898989);
    auto& b = box (0);
    EXPECT_PRED2 (sameColour, pixelOf (b, 140, 100), veil);
    EXPECT_PRED2 (sameColour, pixelOf (b, 0, 50), frame.overlaidWith (veil));

    // Destination 4 activates box 0: no veil, and the frame shows in its own colour.
    page.setValue (16, 4);
    EXPECT_EQ (pixelOf (b, 140, 100).getAlpha(), 0);
    EXPECT_EQ (pixelOf (b, 0, 50), frame);

    // A disabled page veils even an active box.
    page.setEnabled (false); // the whole tab switched off
    EXPECT_PRED2 (sameColour, pixelOf (b, 140, 100), veil);

    // The page's own frames around each row.
    page.setEnabled (true);
    // The rows start 124 apart at y 55; x 169 lies just left of the first column, and 1010 (730 +
    // 280) at the right edge of the last.
    EXPECT_EQ (pixelOf (page, 169, 54 + 124 * 2 + 60), frame);
    EXPECT_EQ (pixelOf (page, 1010, 54 + 124 * 3 + 60), frame);
}
} // namespace
