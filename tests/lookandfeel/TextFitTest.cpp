// The editor's texts, measured in the fonts they are drawn with, fit the
// boxes their layout gives them: one line, not squeezed, not running into a
// neighbour or across a frame.

#include "support/EditorFixture.h"

#include "pages/voice/tabArgOsc.h"

#include <optional>

namespace
{
using namespace tolvek::test;

class TextFit : public EditorFixture
{
protected:
    void SetUp() override { makeEditor(); }

    /** The label showing the text at that position of its parent. */
    static juce::Label* findLabel (juce::Component& root, const juce::String& text, juce::Point<int> position)
    {
        for (auto* child : root.getChildren())
        {
            if (auto* label = dynamic_cast<juce::Label*> (child))
                if (label->getText() == text && label->getPosition() == position)
                    return label;
            if (auto* found = findLabel (*child, text, position))
                return found;
        }
        return nullptr;
    }

    struct Measured
    {
        float width;               // the text's natural width in its own font
        float room;                // the widest it may be to be drawn whole on one line
        juce::Range<float> extent; // where it is drawn, in the root's coordinates
    };

    /** Measures a label's text as drawLabel draws it: a text without line
        breaks is squeezed into its area down to the label's minimum
        horizontal scale (JUCE's 0.7 unless set), beyond that it is cut; a
        text with a line break is wrapped at the area's width instead. */
    static Measured measure (juce::Component& root, juce::Label& label)
    {
        const auto text = label.getText();
        const auto font = label.getLookAndFeel().getLabelFont (label);
        const auto area = root.getLocalArea (&label, label.getLookAndFeel().getLabelBorderSize (label)
                                                         .subtractedFrom (label.getLocalBounds()))
                              .toFloat();

        float minimumScale = label.getMinimumHorizontalScale();
        if (minimumScale <= 0.0f)
            minimumScale = juce::Font::getDefaultMinimumHorizontalScaleFactor();
        const bool wraps = text.containsAnyOf ("\r\n");

        const float width = font.getStringWidthFloat (text.trimEnd()); // a trailing line break draws nothing
        const float room = wraps ? area.getWidth() : area.getWidth() / minimumScale;
        const float drawn = juce::jmin (width, area.getWidth());

        const auto justification = label.getJustificationType();
        float left = area.getX();
        if (justification.testFlags (juce::Justification::horizontallyCentred))
            left = area.getCentreX() - drawn / 2.0f;
        else if (justification.testFlags (juce::Justification::right))
            left = area.getRight() - drawn;

        return { width, room, { left, left + drawn } };
    }

    struct Text
    {
        const char* text;
        int x, y;                          // the label's position in its page
        std::optional<float> rightLimit;   // a frame it must stay inside
    };

    void expectFit (juce::Component& root, std::initializer_list<Text> texts)
    {
        std::optional<juce::Range<float>> previous;
        for (const auto& t : texts)
        {
            SCOPED_TRACE (t.text);
            auto* label = findLabel (root, t.text, { t.x, t.y });
            ASSERT_NE (label, nullptr);

            const auto m = measure (root, *label);
            EXPECT_LE (m.width, m.room) << "does not fit its label: wrapped or cut";
            if (t.rightLimit)
            {
                EXPECT_LE (m.extent.getEnd(), *t.rightLimit) << "crosses the frame";
            }
            if (previous)
            {
                EXPECT_LE (previous->getEnd() + 2.0f, m.extent.getStart()) << "runs into the text before it";
            }
            previous = m.extent;
        }
    }
};

TEST_F (TextFit, MainWindowLabels)
{
    expectFit (*editor, { { "Send Channel\n", 1032, 677, {} } });
}

TEST_F (TextFit, VoicePageCaptionsInTheirRowsAndFrames)
{
    auto& page = editor->getOscPage();

    // Each row left to right: a caption must not reach its neighbour.
    expectFit (page, { { "EnvAmt", 752, 416, {} }, { "PreFilter", 800, 416, {} }, { "KTrack", 860, 416, {} },
                       { "Resonance", 898, 416, {} }, { "CutOff", 952, 416, {} } });
    expectFit (page, { { "OSC1", 12, 416, {} }, { "OSC2", 60, 416, {} }, { "OSC3", 108, 416, {} },
                       { "RingMod", 162, 416, {} }, { "External", 222, 416, {} } });
    expectFit (page, { { "Glide Mode", 384, 416, {} }, { "Bend Range", 534, 416, {} } });
    expectFit (page, { { "Attack", 376, 90, {} }, { "Hold", 432, 90, {} }, { "Decay", 472, 90, {} },
                       { "Sustain", 520, 90, {} }, { "Release", 568, 90, 622.0f } });
    expectFit (page, { { "Coarse", 170, 90, {} }, { "Fine", 222, 90, {} }, { "FM", 258, 90, {} },
                       { "PWM", 316, 90, 366.0f } });
    expectFit (page, { { "Delay", 857, 90, {} }, { "Attack", 905, 90, {} }, { "StartPhase", 950, 90, 1010.0f } });
    expectFit (page, { { "Uni Voices", 264, 522, {} }, { "Detune", 314, 522, {} } });
    expectFit (page, { { "Transpose", 460, 522, {} }, { "Fine Tune", 530, 522, {} } });

    // Captions at the OSCILLATOR frame's right edge stay inside it.
    expectFit (page, { { "StartMod", 306, 196, 366.0f } });
    expectFit (page, { { "Drift", 306, 302, 366.0f } });
}

TEST_F (TextFit, LongestItemsFitTheirListsTextArea)
{
    auto& page = editor->getOscPage();
    juce::ComboBox* filterList = nullptr;
    for (auto* child : page.getChildren())
        if (auto* list = dynamic_cast<juce::ComboBox*> (child))
            if (list->getBounds() == juce::Rectangle<int> (644, 361, 88, 20))
                filterList = list;
    ASSERT_NE (filterList, nullptr);

    for (const char* item : { "6:High pass 24", "5:Band pass 24", "2:Band pass 12" })
    {
        SCOPED_TRACE (item);
        for (int i = 0; i < filterList->getNumItems(); ++i)
            if (filterList->getItemText (i) == item)
                filterList->setSelectedItemIndex (i, juce::dontSendNotification);
        ASSERT_EQ (filterList->getText(), item);

        auto* label = dynamic_cast<juce::Label*> (filterList->getChildComponent (0));
        ASSERT_NE (label, nullptr);
        const auto m = measure (*filterList, *label);
        EXPECT_LE (m.width, m.room);
    }
}

TEST_F (TextFit, EveryTabsTextKeepsClearOfItsEdgesInFront)
{
    auto& bar = editor->getPageTabs().getTabbedButtonBar();
    for (int i = 0; i < bar.getNumTabs(); ++i)
    {
        auto* tab = bar.getTabButton (i);
        SCOPED_TRACE (tab->getButtonText());
        const auto area = tab->getTextArea();
        // The front tab's text is drawn at 0.55 of the bar's depth, wrapped
        // at the text area's width; a gap is left on either side.
        const juce::Font font ((float) area.getHeight() * 0.55f);
        EXPECT_LE (font.getStringWidthFloat (tab->getButtonText().trim()) + 2 * 2.0f, (float) area.getWidth());
    }
}
} // namespace
