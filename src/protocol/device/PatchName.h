#pragma once

#include "device/PatchRecord.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>

/** A patch name as the device keeps it: ten seven-bit bytes. */
namespace patchname
{
using StoredName = std::array<uint8_t, kNameLength>;

/** The ten bytes a name typed in the editor is stored and sent as: its UTF-8
    bytes, cut at ten and blank-padded, each byte outside printable ASCII a
    blank (so a character of two UTF-8 bytes takes two places). */
StoredName encode (const juce::String& name);

/** The stored bytes as text, one character per byte. */
juce::String toText (const StoredName& stored);
} // namespace patchname
