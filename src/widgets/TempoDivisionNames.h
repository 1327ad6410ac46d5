#pragma once

#include <array>

/** The 17 tempo divisions of the rate boxes and of the tempo-synced effect
    time; list item id = position + 1, value = item id - 1. */
inline constexpr std::array<const char*, 17> kTempoDivisionNames {
    "1/32", "1/24", "1/16", "1/12", "3/16", "1/8", "1/6", "1/4", "1/3",
    "3/8",  "1/2",  "3/4",  "1/1",  "3/2",  "2/1", "3/1", "4/1"
};
