// Reading back what the input devices queued.
#pragma once

#include <string>
#include <utility>

#include "base/format.h"
#include "core/events.h"

/// Delivers the pending events and spells them out: "+178 -178" for keys, "'97" for characters, "3,-4" for motion.
inline std::string TakeEvents() {
    static std::string events;
    eventHooks.key = [](int key, bool down, int32_t) { events += Com_FormatTemp(" %c%d", down ? '+' : '-', key); };
    eventHooks.character = [](int character) { events += Com_FormatTemp(" '%d", character); };
    eventHooks.mouse = [](int dx, int dy, int32_t) { events += Com_FormatTemp(" %d,%d", dx, dy); };
    Com_EventLoop();
    return std::exchange(events, {}).erase(0, 1);
}
