/*
 * Counts the stores still awaiting an answer and gathers a round's answers as flags. take opens
 * the round, and decide turns the flags into the transfer's next step, so a true from take must be
 * followed by decide. When no round is open, timedOut settles the part.
 */
#include "device/StoreAnswerLedger.h"

void StoreAnswerLedger::reset() noexcept
{
    *this = {};
}

void StoreAnswerLedger::storeSent() noexcept
{
    ++awaiting;
}

bool StoreAnswerLedger::take (Answer answer) noexcept
{
    // An answer that arrives with nothing awaited and no round open is surplus and leaves the
    // state unchanged.
    if (awaiting == 0 && ! roundOpen)
        return false;

    if (awaiting > 0)
        --awaiting;

    switch (answer)
    {
        case Answer::accepted: accepted = true; break;
        case Answer::refused: refused = true; break;
        case Answer::failed: failed = true; break;
    }

    if (roundOpen)
        return false;

    roundOpen = true;
    return true;
}

StoreAnswerLedger::Decision StoreAnswerLedger::decide() noexcept
{
    roundOpen = false;

    if (failed)
    {
        failed = refused = accepted = false;
        return Decision::fail;
    }

    if (refused)
    {
        refused = accepted = false;
        return Decision::repeat;
    }

    if (accepted && awaiting == 0)
    {
        accepted = false;
        return Decision::advance;
    }

    return Decision::wait;
}

StoreAnswerLedger::Decision StoreAnswerLedger::timedOut() noexcept
{
    if (roundOpen)
        return Decision::wait;

    if (accepted)
    {
        accepted = false;
        awaiting = 0;
        return Decision::advance;
    }

    return Decision::repeat;
}
