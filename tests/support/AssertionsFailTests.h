#pragma once

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <iostream>

namespace tolvek::test
{
/** Turns every JUCE assertion into a failure of the test that hit it. The
    build logs assertions through the current logger (JUCE_LOG_ASSERTIONS),
    so a broken precondition inside JUCE cannot pass unnoticed, whichever
    thread runs into it. */
class AssertionsFailTests : public juce::Logger
{
public:
    std::atomic<int> hits { 0 };

    void logMessage (const juce::String& message) override
    {
        if (! message.startsWith ("JUCE Assertion failure"))
        {
            std::cerr << message << std::endl;
            return;
        }

        ++hits;
        ADD_FAILURE() << message;
    }
};

/** Runs every test on JUCE's message thread with each JUCE assertion
    failing the test that hit it. An assertion while JUCE shuts down belongs
    to no test; it still fails the run. */
inline int runAllTestsFailingOnAssertions()
{
    AssertionsFailTests assertions;
    juce::Logger::setCurrentLogger (&assertions);

    int result = 0;
    int hitsDuringTests = 0;
    {
        juce::ScopedJuceInitialiser_GUI messageLoop;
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
} // namespace tolvek::test
