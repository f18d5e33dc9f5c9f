// Input events, and the frame clock that is read through them so that a journal can replay both.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/function.h"

enum eventKind_t : int32_t {
    SE_NONE,           // No more events; carries the time.
    SE_KEY,            // Key code, and 1 for down.
    SE_CHAR,           // Character.
    SE_MOUSE,          // Motion in x and y.
    SE_JOYSTICK_AXIS,  // Axis and position.
    SE_CONSOLE,        // Terminated text in `data`.
};

/// Also the record of the journal file.
struct queuedEvent_t {
    int32_t time = 0;
    eventKind_t type = SE_NONE;
    int32_t value = 0;
    int32_t value2 = 0;
    int32_t dataLength = 0;
    int32_t padding = 0;
    void* data = nullptr;  // A zone block that the event owns.
};
static_assert(sizeof(queuedEvent_t) == 32 && offsetof(queuedEvent_t, data) == 24);

/// Where `Com_EventLoop` delivers.
struct EventHooks {
    Hook<void(int key, bool down, int32_t time)> key;
    Hook<void(int character)> character;
    Hook<void(int dx, int dy, int32_t time)> mouse;
    Hook<void(int axis, int position, int32_t time)> joystick;
    /// Called when the queue is empty: hands over the packets that the client and the server sent each other.
    Hook<void()> deliverLoopbackPackets;
};
inline EventHooks eventHooks;

/// Drops all pending events without freeing their data, for a start on fresh zones.
void Com_InitEvents();

/// Queues an event, which takes over the zone block `data`. Time 0 means now.
void Sys_QueEvent(int32_t time, eventKind_t type, int value, int value2, int dataLength = 0, void* data = nullptr);

/// Queues a copy of `text` as if it had been typed into the system console.
void Com_QueueConsoleText(std::string_view text);

/// The engine's millisecond clock. Events that arrive meanwhile are kept for the next `Com_EventLoop`.
int32_t Com_EventClock();

/// Delivers every pending event and returns the time after the last.
int32_t Com_EventLoop();
