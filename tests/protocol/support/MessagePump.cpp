#include "support/MessagePump.h"

#include <juce_events/juce_events.h>

namespace tolvek::test
{
namespace
{
// The message queue is first-in first-out: once a sentinel posted now has
// run, everything posted before it has been delivered. With no wait between
// turns the loop never finds the queue empty (the sentinel stays queued until
// it has run), so it never sleeps.
void deliverPostedSoFar (int waitMs, int maxTurns)
{
    auto done = std::make_shared<bool> (false);
    juce::MessageManager::callAsync ([done] { *done = true; });

    for (int i = 0; i < maxTurns && ! *done; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (waitMs);
}

void deliverPostedSoFar() { deliverPostedSoFar (1, 100000); }
} // namespace

void drainMessagesWithoutWaiting (int maxRounds)
{
    for (int round = 0; round < maxRounds; ++round)
        deliverPostedSoFar (0, 1000000);
}

void drainMessages (int maxRounds)
{
    for (int round = 0; round < maxRounds; ++round)
        deliverPostedSoFar();
}

bool pumpUntil (const std::function<bool()>& predicate, int maxRounds)
{
    for (int round = 0; round < maxRounds; ++round)
    {
        if (predicate())
            return true;
        deliverPostedSoFar();
    }
    return predicate();
}

bool pumpUntilWithin (const std::function<bool()>& predicate, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (! predicate())
    {
        if (juce::Time::getMillisecondCounter() >= end)
            return predicate();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }
    return true;
}
} // namespace tolvek::test
