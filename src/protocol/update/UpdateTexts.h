#pragma once

/** The update panel's texts, shared by the sequence that chooses them and
    the panel that shows them. */
namespace update_texts
{
constexpr const char* updating =
    "Updating... Please wait!\nDo not switch off or disconnect the device until the process is finished!";
constexpr const char* finished = "Update finished, please restart device!\n\nClick [Ok] to restart Editor";
constexpr const char* failed = "Update failed! please try again!";
} // namespace update_texts
