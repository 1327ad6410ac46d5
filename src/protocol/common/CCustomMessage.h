#pragma once

#include <juce_events/juce_events.h>

#include <cstdint>

/** Capacity of a message's payload; no message longer than this travels
    inside the editor. */
constexpr int kMessageDataSize = 8192;

/** The one record that every component hands to the main component. */
class CCustomMessage : public juce::Message
{
public:
    /** A message built from a code and up to three parameters. */
    explicit CCustomMessage (int32_t code, int32_t p1 = 0, int32_t p2 = 0, int32_t p3 = 0) noexcept;

    /** A message that carries a complete System Exclusive message. At most
        kMessageDataSize bytes are copied; p1 holds the number copied. */
    CCustomMessage (int32_t code, uint16_t byteCount, const uint8_t* bytes) noexcept;

    ~CCustomMessage() override = default;

    int32_t code = 0;
    int32_t p1 = 0;
    int32_t p2 = 0;
    int32_t p3 = 0;
    uint8_t data[kMessageDataSize];
    const wchar_t* text = nullptr; // never set by the editor; not owned

    JUCE_DECLARE_NON_COPYABLE (CCustomMessage)
};
