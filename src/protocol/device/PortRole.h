#pragma once

/** Whose ports the device link looks for: the synthesizer's own, or those
    its firmware loader shows while it runs. */
enum class PortRole
{
    synthesizer,
    loader,
};
