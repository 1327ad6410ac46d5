#include "support/MessagePump.h"

#include <juce_events/juce_events.h>

namespace tolvek::test
{
namespace
{
// The message queue is first-in first-out: once a sentinel posted now has
// run, everything posted before it has been delivered.
void deliverPostedSoFar()
{
    auto done = std::make_shared<bool> (false);
    juce::MessageManager::callAsync ([done] { *done = true; });

    for (int i = 0; i < 100000 && ! *done; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
}
} // namespace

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
} // namespace tolvek::test
