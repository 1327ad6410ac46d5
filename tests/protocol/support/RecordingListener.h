/*
 * Keeps the code and three parameters of every CCustomMessage delivered to it, in delivery order;
 * any other message is ignored. Posted compares all four fields so tests can match expected
 * sequences, and PrintTo shows the code in hex in googletest's failure output.
 */
#pragma once

#include "common/CCustomMessage.h"

#include <juce_events/juce_events.h>

#include <ostream>
#include <vector>

namespace tolvek::test
{
/** Records every CCustomMessage posted to it, in delivery order. */
class RecordingListener : public juce::MessageListener
{
public:
    struct Posted
    {
        int32_t code, p1, p2, p3;
        bool operator== (const Posted& o) const
        {
            return code == o.code && p1 == o.p1 && p2 == o.p2 && p3 == o.p3;
        }
    };

    void handleMessage (const juce::Message& message) override
    {
        if (auto* m = dynamic_cast<const CCustomMessage*> (&message))
            posted.push_back ({ m->code, m->p1, m->p2, m->p3 });
    }

    std::vector<Posted> posted;
};

inline void PrintTo (const RecordingListener::Posted& p, std::ostream* os)
{
    *os << "{0x" << std::hex << p.code << std::dec << ", " << p.p1 << ", " << p.p2 << ", " << p.p3 << "}";
}
} // namespace tolvek::test
