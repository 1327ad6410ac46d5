// Matching a transfer's answers to its stores by count and order alone.

#include "device/StoreAnswerLedger.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
/** Runs a script of events and writes what each one gives:
    S a copy sent (nothing), A/R/F an acceptance, refusal or final refusal
    ('+' opens a round, '.' does not), D the round closed, T the time-out
    (w wait, a advance, r repeat, f fail). */
std::string run (const char* script)
{
    StoreAnswerLedger ledger;
    std::string out;
    auto decision = [] (StoreAnswerLedger::Decision d) {
        switch (d)
        {
            case StoreAnswerLedger::Decision::wait: return 'w';
            case StoreAnswerLedger::Decision::advance: return 'a';
            case StoreAnswerLedger::Decision::repeat: return 'r';
            case StoreAnswerLedger::Decision::fail: return 'f';
        }
        return '?';
    };
    for (const char* e = script; *e != 0; ++e)
    {
        switch (*e)
        {
            case 'S': ledger.storeSent(); break;
            case 'A': out += ledger.take (StoreAnswerLedger::Answer::accepted) ? '+' : '.'; break;
            case 'R': out += ledger.take (StoreAnswerLedger::Answer::refused) ? '+' : '.'; break;
            case 'F': out += ledger.take (StoreAnswerLedger::Answer::failed) ? '+' : '.'; break;
            case 'D': out += decision (ledger.decide()); break;
            case 'T': out += decision (ledger.timedOut()); break;
            default: ADD_FAILURE() << "unknown event " << *e;
        }
    }
    return out;
}

TEST (StoreAnswerLedger, SettlesEachPartByTheAnswersItWasGiven)
{
    const struct
    {
        const char* name;
        const char* script;
        const char* expected;
    } cases[] = {
        { "accepted", "SAD", "+a" },
        { "refused, sent again, accepted", "SRDSAD", "+r+a" },
        { "refused for good", "SFD", "+f" },
        { "an answer with no store out is surplus", "ASAD", ".+a" },
        { "a duplicate in the same round counts once", "SAADA", "+.a." },
        { "a stray acceptance before a refusal does not keep the part", "SARD", "+.r" },
        { "a refusal and a final refusal together fail", "SRFD", "+.f" },
        { "silence: each time-out sends again", "STST", "rr" },
        { "late first answer and the repeat's together", "STSAAD", "r+.a" },
        { "one of two copies answered: waits for the other", "STSAD" "AD", "r+w+a" },
        { "the unanswered copy is given up by the time-out", "STSADT", "r+wa" },
        { "a late refusal after acceptance sends the part again", "STSADRD", "r+w+r" },
        { "the time-out waits for an open round", "SATD", "+wa" },
        { "after a part moves on, the next starts afresh", "SADSRDSAD", "+a+r+a" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (run (c.script), c.expected) << c.name;
}
} // namespace
