#include "support/AssertionsFailTests.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>
#include <string>
#include <vector>

namespace
{
// With no application instance JUCE's X11 layer aborts on the first X error
// (a bare Xvfb has no window manager). Installing a creator that returns
// nothing makes JUCE install its own, forgiving, X error handlers.
juce::JUCEApplicationBase* createNoApplication() { return nullptr; }

/** Many tests share one process: each is given back the process-wide state
    that a process of its own would have had. An editor leaves its
    look-and-feel as JUCE's default until it is destroyed, and the typefaces
    resolved through it stay cached beyond that. A test that leaves a window,
    a modal component or an open menu behind would disturb the tests after
    it: it is named and fails the run. */
class FreshStatePerTest : public testing::EmptyTestEventListener
{
public:
    std::vector<std::string> leftBehind; // not a JUCE type: this outlives JUCE's leak check

private:
    void OnTestEnd (const testing::TestInfo& info) override
    {
        const int windows = juce::Desktop::getInstance().getNumComponents();
        const int modal = juce::ModalComponentManager::getInstance()->getNumModalComponents();
        const bool menus = juce::PopupMenu::dismissAllActiveMenus();
        if (windows > 0 || modal > 0 || menus)
        {
            const auto what = std::string (info.test_suite_name()) + "." + info.name() + " left "
                              + std::to_string (windows) + " window(s), " + std::to_string (modal)
                              + " modal component(s)" + (menus ? " and an open menu" : "") + " behind";
            std::cerr << "[  FAILED  ] " << what << std::endl;
            leftBehind.push_back (what);
        }

        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        juce::Typeface::clearTypefaceCache();
    }
};
} // namespace

int main (int argc, char** argv)
{
    juce::JUCEApplicationBase::createInstance = &createNoApplication;
    testing::InitGoogleTest (&argc, argv);

    // Listing tests must work without a display.
    if (testing::GTEST_FLAG (list_tests))
        return RUN_ALL_TESTS();

    auto* freshState = new FreshStatePerTest(); // owned by gtest
    testing::UnitTest::GetInstance()->listeners().Append (freshState);

    int result = tolvek::test::runAllTestsFailingOnAssertions();

    for (const auto& what : freshState->leftBehind)
        std::cerr << "[  FAILED  ] " << what << std::endl;
    if (! freshState->leftBehind.empty())
        result = 1;
    return result;
}
