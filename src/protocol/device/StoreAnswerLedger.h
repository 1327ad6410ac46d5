#pragma once

/** Matches the answers of a transfer to the stores it sent.

    The device's acknowledgements name no slot, so they can be matched only
    by count and by order. Every copy of the part being sent awaits one
    answer; an answer that finds none waiting is surplus and counts for
    nothing. The answers that arrive together form a round, and a part is
    decided only when its round closes, after every answer already received
    has been taken: a duplicate acknowledgement can then never count for the
    next part. Within a round a refusal outweighs an acceptance, since a
    store the device refused may not have been kept; and a part moves on
    only once every copy of it is answered (or the time-out gives the rest
    up), so a late answer cannot count for the next part either.

    Plain state, no timers and no messages: the transfer that owns it closes
    each round after the message queue has caught up. */
class StoreAnswerLedger
{
public:
    enum class Answer
    {
        accepted,
        refused, // may be sent again
        failed,  // refused for good
    };

    enum class Decision
    {
        wait,    // nothing to do until more answers or the time-out come
        advance, // the part was kept: send the next one or end
        repeat,  // send the part again (within the retry limit)
        fail,    // end the transfer as failed
    };

    /** A new transfer: nothing awaits an answer. */
    void reset() noexcept;

    /** One more copy of the current part went out. */
    void storeSent() noexcept;

    /** Takes an answer. True when it opens a round, which the caller must
        close with decide() once the answers already received are taken;
        false for a surplus answer or one that joins an open round. */
    bool take (Answer answer) noexcept;

    /** Closes the round. */
    Decision decide() noexcept;

    /** The part's time-out: copies that are still unanswered are given up
        when the part was kept, otherwise the part is sent again. While a
        round is open it waits for the round. */
    Decision timedOut() noexcept;

    int awaitingAnswers() const noexcept { return awaiting; }
    bool isRoundOpen() const noexcept { return roundOpen; }

private:
    int awaiting = 0;
    bool roundOpen = false;
    bool accepted = false, refused = false, failed = false;
};
