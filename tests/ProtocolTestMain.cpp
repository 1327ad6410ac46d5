#include "support/AssertionsFailTests.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <iostream>

// The protocol tests need JUCE's message queue but no display: this program
// links no graphics code and runs without an X server.
int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);

    if (testing::GTEST_FLAG (list_tests))
        return RUN_ALL_TESTS();

    tolvek::test::AssertionsFailTests assertions;
    juce::Logger::setCurrentLogger (&assertions);

    int result = 0;
    int hitsDuringTests = 0;
    {
        juce::ScopedJuceInitialiser_GUI messageQueue;
        juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
        result = RUN_ALL_TESTS();
        hitsDuringTests = assertions.hits;
    }
    juce::Logger::setCurrentLogger (nullptr);

    if (assertions.hits > hitsDuringTests)
    {
        std::cerr << "JUCE assertion during shutdown" << std::endl;
        return 1;
    }
    return result;
}
