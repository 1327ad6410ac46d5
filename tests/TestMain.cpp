#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
// With no application instance JUCE's X11 layer aborts on the first X error
// (a bare Xvfb has no window manager). Installing a creator that returns
// nothing makes JUCE install its own, forgiving, X error handlers.
juce::JUCEApplicationBase* createNoApplication() { return nullptr; }
} // namespace

int main (int argc, char** argv)
{
    juce::JUCEApplicationBase::createInstance = &createNoApplication;
    testing::InitGoogleTest (&argc, argv);

    // Listing tests must work without a display.
    if (testing::GTEST_FLAG (list_tests))
        return RUN_ALL_TESTS();

    juce::ScopedJuceInitialiser_GUI gui;
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
    const int result = RUN_ALL_TESTS();
    return result;
}
