#pragma once

#include <juce_events/juce_events.h>

namespace tolvek::test
{
/** Delivers every message posted so far (and whatever those post in turn,
    up to a bound) in posting order, without waiting on any timer. */
void drainMessages (int maxRounds = 8);

/** As drainMessages(), but never waits for the clock between messages:
    for loops that fire every timer by hand and deliver many messages (the
    fault matrix, the fuzz targets). Nothing that a real timer posts later
    is waited for. */
void drainMessagesWithoutWaiting (int maxRounds = 8);

/** Delivers messages until the predicate holds or nothing is left to deliver. */
bool pumpUntil (const std::function<bool()>& predicate, int maxRounds = 64);

/** Delivers messages until the predicate holds or the time is up: for what
    comes from outside the process in its own time (the X server's focus and
    mapping events), never for the editor's timers. */
bool pumpUntilWithin (const std::function<bool()>& predicate, int timeoutMs);
} // namespace tolvek::test
