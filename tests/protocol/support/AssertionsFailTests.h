#pragma once

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <iostream>
#include <string>
#include <vector>

/** Expects the statement to hit a JUCE assertion where the build checks
    them (the tests' Debug build); an optimised build only runs it. */
#if JUCE_LOG_ASSERTIONS
 #define EXPECT_JUCE_ASSERTION(statement) EXPECT_NONFATAL_FAILURE (statement, "Assertion")
#else
 #define EXPECT_JUCE_ASSERTION(statement) statement
#endif

namespace tolvek::test
{
/** Turns every JUCE assertion into a failure of the test that hit it. The
    Debug build, the tests' own, logs assertions through the current logger
    (JUCE_LOG_ASSERTIONS), so a broken precondition inside JUCE cannot pass
    unnoticed, whichever thread runs into it. */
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

/** Puts the assertions' logger back after a test that replaced or removed
    it, and names that test: the tests after it would pass JUCE assertions
    unnoticed. */
class KeepsAssertionsLogger : public testing::EmptyTestEventListener
{
public:
    explicit KeepsAssertionsLogger (AssertionsFailTests& a) : assertions (a) {}

    std::vector<std::string> offenders; // not a JUCE type: this outlives JUCE's leak check

    void OnTestEnd (const testing::TestInfo& info) override
    {
        if (juce::Logger::getCurrentLogger() == &assertions)
            return;
        const auto what = std::string (info.test_suite_name()) + "." + info.name()
                          + " left another logger than the one that fails tests on assertions";
        std::cerr << "[  FAILED  ] " << what << std::endl;
        offenders.push_back (what);
        juce::Logger::setCurrentLogger (&assertions);
    }

private:
    AssertionsFailTests& assertions;
};

/** Runs every test on JUCE's message thread with each JUCE assertion
    failing the test that hit it. An assertion while JUCE shuts down belongs
    to no test; it still fails the run. */
inline int runAllTestsFailingOnAssertions()
{
    AssertionsFailTests assertions;
    juce::Logger::setCurrentLogger (&assertions);
    KeepsAssertionsLogger keeper (assertions);
    auto& listeners = testing::UnitTest::GetInstance()->listeners();
    listeners.Append (&keeper);

    int result = 0;
    int hitsDuringTests = 0;
    {
        juce::ScopedJuceInitialiser_GUI messageLoop;
        juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
        result = RUN_ALL_TESTS();
        hitsDuringTests = assertions.hits;
    }
    juce::Logger::setCurrentLogger (nullptr);
    listeners.Release (&keeper);

    for (const auto& what : keeper.offenders)
        std::cerr << "[  FAILED  ] " << what << std::endl;
    if (! keeper.offenders.empty())
        result = 1;

    if (assertions.hits > hitsDuringTests)
    {
        std::cerr << "JUCE assertion during shutdown" << std::endl;
        return 1;
    }
    return result;
}
} // namespace tolvek::test
