#pragma once

#include <juce_events/juce_events.h>

namespace tolvek::test
{
/** Delivers every message posted so far (and whatever those post in turn,
    up to a bound) in posting order, without waiting on any timer. */
void drainMessages (int maxRounds = 8);

/** Delivers messages until the predicate holds or nothing is left to deliver. */
bool pumpUntil (const std::function<bool()>& predicate, int maxRounds = 64);
} // namespace tolvek::test
