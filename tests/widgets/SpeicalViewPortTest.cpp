#include "lookandfeel/userLookAnddFeel_V4Custom.h"
#include "support/MessagePump.h"
#include "widgets/CSliderSpecial.h"
#include "widgets/SpeicalViewPort.h"

#include <gtest/gtest.h>

using namespace tolvek::test;

namespace
{
/** A page larger than its tab, with one fader and empty space to grab. */
struct Page : juce::Component
{
    CSliderSpecial fader { "new slider" };

    Page()
    {
        fader.setSliderStyle (juce::Slider::LinearVertical);
        fader.setRange (0.0, 100.0, 1.0);
        fader.clampMin = 0.0;
        fader.clampMax = 100.0;
        fader.setValue (50.0, juce::dontSendNotification);
        fader.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        addAndMakeVisible (fader);
        fader.setBounds (20, 20, 40, 220);
        setSize (900, 900);
    }
};

/** A page that counts how often it is deleted. */
struct CountedPage : Page
{
    int& deletions;
    explicit CountedPage (int& counter) : deletions (counter) {}
    ~CountedPage() override { ++deletions; }
};

class PageViewport : public ::testing::Test
{
protected:
    juce::userLookAnddFeel_V4Custom lookAndFeel;

    void SetUp() override { juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel); }
    void TearDown() override { juce::LookAndFeel::setDefaultLookAndFeel (nullptr); }
};

TEST_F (PageViewport, ShowsScrollBarsOnlyAlongAxesThePageOverflows)
{
    juce::Component::SafePointer<juce::Component> page = new Page(); // the holder owns it
    page->setSize (400, 200);
    SpeicalViewPort holder (page);
    EXPECT_EQ (holder.getWidth(), 600);
    EXPECT_EQ (holder.getHeight(), 400);
    EXPECT_EQ (holder.getViewport().getName(), "new component");

    holder.setBounds (0, 0, 500, 300);
    EXPECT_EQ (holder.getViewport().getBounds(), holder.getLocalBounds());
    EXPECT_FALSE (holder.getViewport().getHorizontalScrollBar().isVisible());
    EXPECT_FALSE (holder.getViewport().getVerticalScrollBar().isVisible());
    EXPECT_EQ (page->getPosition(), juce::Point<int> (0, 0));

    // Wider than the holder: a 12-pixel bar along the bottom; the page still
    // fits the height that remains, so no vertical bar.
    page->setSize (800, 250);
    holder.resized();
    const auto& horizontal = holder.getViewport().getHorizontalScrollBar();
    EXPECT_TRUE (horizontal.isVisible());
    EXPECT_EQ (horizontal.getHeight(), 12);
    EXPECT_EQ (horizontal.getBottom(), 300);
    EXPECT_FALSE (holder.getViewport().getVerticalScrollBar().isVisible());

    // ... and when the bar leaves too little height, a vertical one as well.
    page->setSize (800, 295);
    holder.resized();
    EXPECT_TRUE (holder.getViewport().getVerticalScrollBar().isVisible());
}

TEST_F (PageViewport, DeletesAPageThatStillExistsAndNoneThatIsGone)
{
    juce::Component::SafePointer<juce::Component> kept = new Page();
    {
        SpeicalViewPort holder (kept);
    }
    EXPECT_EQ (kept.getComponent(), nullptr);

    int deletions = 0;
    auto owned = std::make_unique<CountedPage> (deletions);
    auto holder = std::make_unique<SpeicalViewPort> (owned.get());
    ASSERT_EQ (holder->getViewport().getViewedComponent(), owned.get());
    owned.reset();    // the page's owner goes first, as the main component does
    EXPECT_EQ (deletions, 1);
    EXPECT_EQ (holder->getViewport().getViewedComponent(), nullptr); // nothing left to delete
    holder.reset();   // must not delete it again
    EXPECT_EQ (deletions, 1);
}

class PageViewportOnDesktop : public PageViewport
{
protected:
    Page* page = new Page(); // owned by the holder
    SpeicalViewPort holder { page };
    juce::ComponentPeer* peer = nullptr;
    juce::int64 time = 0;

    void SetUp() override
    {
        PageViewport::SetUp();
        holder.setBounds (0, 0, 300, 300);
        holder.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        holder.setVisible (true);
        drainMessages (2);
        peer = holder.getPeer();
        ASSERT_NE (peer, nullptr);
        // Every pointer drag would scroll, so only the flag can stop it.
        holder.getViewport().setScrollOnDragMode (juce::Viewport::ScrollOnDragMode::all);
        time = (juce::int64) juce::Time::getMillisecondCounter();
    }

    void TearDown() override
    {
        holder.removeFromDesktop();
        PageViewport::TearDown();
    }

    /** Drags with the left button as the window system reports it. */
    void dragWithin (juce::Point<float> from, juce::Point<float> to)
    {
        const auto mouse = juce::MouseInputSource::InputSourceType::mouse;
        const auto left = juce::ModifierKeys::leftButtonModifier;
        const float pressure = juce::MouseInputSource::defaultPressure;
        peer->handleMouseEvent (mouse, from, {}, pressure, 0.0f, time += 10);
        peer->handleMouseEvent (mouse, from, left, pressure, 0.0f, time += 10);
        for (int step = 1; step <= 10; ++step)
            peer->handleMouseEvent (mouse, from + (to - from) * (float) step / 10.0f, left, pressure, 0.0f, time += 10);
        peer->handleMouseEvent (mouse, to, {}, pressure, 0.0f, time += 10);
    }
};

TEST_F (PageViewportOnDesktop, ADragOnACSliderSpecialNeverScrollsThePage)
{
    // Grabbing the page itself scrolls it: the set-up can see a scroll.
    dragWithin ({ 200.0f, 200.0f }, { 140.0f, 140.0f });
    EXPECT_NE (holder.getViewport().getViewPosition(), juce::Point<int> (0, 0));

    holder.getViewport().setViewPosition (0, 0);
    const auto before = page->fader.getValue();
    // Upwards and to the left: a scroll would move the view away from (0, 0).
    dragWithin ({ 40.0f, 200.0f }, { 10.0f, 60.0f });

    EXPECT_EQ (holder.getViewport().getViewPosition(), juce::Point<int> (0, 0));
    EXPECT_GT (page->fader.getValue(), before); // the fader moved instead
    EXPECT_FALSE (page->fader.getViewportIgnoreDragFlag()); // cleared when the drag ended
}
} // namespace
