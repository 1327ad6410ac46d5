#pragma once

/** Ids of the main component's timers. Each is stopped when it fires and
    started again only by an explicit call. */
enum TimerId
{
    TIMER_PORT_SCAN = 1,
    TIMER_PATCH_STORE = 2,    // a patch store to the device waits for its acknowledgement
    TIMER_LOAD_ALL_START = 3,
    TIMER_CONNECT_POLL = 4,
    TIMER_VERSION = 5,
    TIMER_MACRO = 6,
    TIMER_GLOBAL = 7,
    TIMER_HARDWARE = 8,
    TIMER_PATCH = 9,
    TIMER_CATEGORY_STORE = 10, // a category store to the device waits for its acknowledgement
    TIMER_CATEGORY = 11,
    TIMER_MIDI_CC = 12,
    TIMER_LOADER_STEP = 13,
    TIMER_LOADER_PORTS = 14,
    TIMER_UPDATE_PROGRESS = 15,
    TIMER_WATCHDOG = 16,
    TIMER_CURRENT_PATCH = 17, // the load-all's last answer, the device's current patch, may still come
};
