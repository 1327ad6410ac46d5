/*
 * Tests PageTabs with three counting pages that the fixture adds in turn. Only the current page is
 * visible, and every page fills the area below the 32-pixel tab bar, inset one pixel. A page gets
 * its look-and-feel change once, on the first switch to it.
 */
#include "app/PageTabs.h"

#include <gtest/gtest.h>

namespace
{
/** A page that counts the look-and-feel changes sent through it. */
struct CountingPage : juce::Component
{
    int lookAndFeelChanges = 0;
    void lookAndFeelChanged() override { ++lookAndFeelChanges; }
};

class PageTabsTest : public testing::Test
{
protected:
    PageTabsTest()
    {
        tabs.setTabBarDepth (32);
        tabs.setBounds (0, 0, 400, 300);
        for (const char* name : { "OSC", "MOD", "AUX" })
        {
            auto page = std::make_unique<CountingPage>();
            // The raw pointer is kept before the move, so pages[i] matches tab i while tabs owns
            // the page.
            pages.push_back (page.get());
            tabs.addPage (name, juce::Colour (0x00000000), std::move (page));
        }
    }

    std::vector<bool> shown() const
    {
        std::vector<bool> result;
        for (auto* page : pages)
            result.push_back (page->isVisible());
        return result;
    }

    PageTabs tabs;
    std::vector<CountingPage*> pages;
};

TEST_F (PageTabsTest, ShowsOnlyTheCurrentPageBelowTheBarInsideTheOutline)
{
    EXPECT_EQ (tabs.getNumTabs(), 3);
    EXPECT_EQ (tabs.getTabNames(), juce::StringArray ({ "OSC", "MOD", "AUX" }));
    EXPECT_EQ (shown(), (std::vector<bool> { true, false, false }));

    tabs.setCurrentTabIndex (2);
    EXPECT_EQ (shown(), (std::vector<bool> { false, false, true }));
    EXPECT_EQ (tabs.getCurrentTabIndex(), 2);

    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (tabs.getPage (i), pages[(size_t) i]);
        EXPECT_EQ (pages[(size_t) i]->getParentComponent(), &tabs);
        // With bounds 400 by 300 and bar depth 32, the page is 1 to 399 across and 32 to 299 down,
        // leaving a one-pixel outline.
        EXPECT_EQ (pages[(size_t) i]->getBounds(), juce::Rectangle<int> (1, 32, 398, 267));
    }
    EXPECT_EQ (tabs.getPage (-1), nullptr);
    EXPECT_EQ (tabs.getPage (3), nullptr);

    tabs.setBounds (0, 0, 500, 400);
    EXPECT_EQ (pages[1]->getBounds(), juce::Rectangle<int> (1, 32, 498, 367));
}

TEST_F (PageTabsTest, APageGetsTheLookAndFeelOnceWhenFirstShownAndNotAtEverySwitch)
{
    for (auto* page : pages)
        page->lookAndFeelChanges = 0;

    // Nine switches that end on tab 0, so later visits to pages 1 and 2 must not add to their
    // counts.
    for (int round = 0; round < 3; ++round)
        for (int tab : { 1, 2, 0 })
            tabs.setCurrentTabIndex (tab);

    // The first page was shown (and styled) while it was added.
    EXPECT_EQ (pages[0]->lookAndFeelChanges, 0);
    EXPECT_EQ (pages[1]->lookAndFeelChanges, 1);
    EXPECT_EQ (pages[2]->lookAndFeelChanges, 1);
    EXPECT_EQ (shown(), (std::vector<bool> { true, false, false }));
}
} // namespace
