#pragma once

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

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
} // namespace tolvek::test
