#include "support/MessagePump.h"

#include <juce_gui_basics/juce_gui_basics.h>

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

// The sentinel stays queued until it has run, so the loop never finds the
// queue empty and never sleeps.
void deliverPostedSoFarWithoutWaiting()
{
    auto done = std::make_shared<bool> (false);
    juce::MessageManager::callAsync ([done] { *done = true; });

    for (int i = 0; i < 1000000 && ! *done; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (0);
}
} // namespace

void drainMessagesWithoutWaiting (int maxRounds)
{
    for (int round = 0; round < maxRounds; ++round)
        deliverPostedSoFarWithoutWaiting();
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
} // namespace tolvek::test
