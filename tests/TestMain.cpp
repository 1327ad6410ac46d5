#include "support/AssertionsFailTests.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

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

    tolvek::test::AssertionsFailTests assertions;
    juce::Logger::setCurrentLogger (&assertions);

    int result = 0;
    int hitsDuringTests = 0;
    {
        juce::ScopedJuceInitialiser_GUI gui;
        juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
        result = RUN_ALL_TESTS();
        hitsDuringTests = assertions.hits;
    }
    juce::Logger::setCurrentLogger (nullptr);

    // An assertion while JUCE shuts down belongs to no test; it still fails the run.
    if (assertions.hits > hitsDuringTests)
    {
        std::cerr << "JUCE assertion during shutdown" << std::endl;
        return 1;
    }
    return result;
}
