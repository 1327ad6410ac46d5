#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

/** The tab bar over the editor's pages. Every page is a child from the
    start and gets the look-and-feel once, when it is first shown; a switch
    only hides one page and shows the other. JUCE's tabbed component takes a
    page off and on again at every switch and sends the look-and-feel through
    all its controls, which rebuilds every slider's text box. */
class PageTabs : public juce::TabbedComponent
{
public:
    PageTabs();
    ~PageTabs() override;

    /** Adds a tab that shows the page; the tabs own it. */
    void addPage (const juce::String& name, juce::Colour tabColour, std::unique_ptr<juce::Component> page);

    /** The page of tab `index`; nullptr outside the tabs. */
    juce::Component* getPage (int index) const;

    void resized() override;
    void currentTabChanged (int newCurrentTabIndex, const juce::String& newCurrentTabName) override;

private:
    /** Where the shown page goes: below the tab bar, inside the outline. */
    juce::Rectangle<int> getPageArea() const;

    static constexpr int outlineThickness = 1;

    std::vector<std::unique_ptr<juce::Component>> pages;
    std::vector<bool> styled; // has the page had the look-and-feel sent through it
    juce::Component* shownPage = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PageTabs)
};
