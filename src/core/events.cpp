#include "core/events.h"

#include "base/ring.h"
#include "base/text.h"
#include "core/command_buffer.h"
#include "core/console_line.h"
#include "core/error.h"
#include "core/journal.h"
#include "core/zone.h"
#include "platform/console.h"
#include "platform/system.h"

namespace {

constexpr std::array EVENT_NAMES{"SE_NONE", "SE_KEY", "SE_CHAR", "SE_MOUSE", "SE_JOYSTICK_AXIS", "SE_CONSOLE"};

Ring<queuedEvent_t, 128> systemEvents;

/// Events that reading the clock took out of the stream before their turn.
Ring<queuedEvent_t, 256> pushedEvents;
bool warnedOfPushOverflow = false;

/// Console events in either ring.
int consoleEventsQueued = 0;

void Forget(const queuedEvent_t& event) {
    if (event.type == SE_CONSOLE) consoleEventsQueued = std::max(consoleEventsQueued - 1, 0);
}

void Discard(const queuedEvent_t& event) {
    Forget(event);
    if (event.data) Z_Free(event.data);
}

/// The console is read again only once all that it gave before has run, and when the most that it gives at once is
/// sure to fit. Until then its input waits where it is, in the pipe, the terminal or the window, so that no line of
/// a long input is lost and each frame works off only a part of it.
bool ConsoleMayBeRead() { return consoleEventsQueued == 0 && Cbuf_TakesConsoleText(MAX_SUBMITTED_TEXT); }

queuedEvent_t Com_NextSystemEvent() {
    if (systemEvents.empty()) {
        Sys_PumpMessages();
        if (ConsoleMayBeRead()) {
            if (const auto line = Sys_TakeConsoleLine()) Com_QueueConsoleText(*line);
        }
    }
    return systemEvents.empty() ? queuedEvent_t{.time = Sys_ElapsedMsec()} : systemEvents.pop();
}

queuedEvent_t Com_NextJournaledEvent() {
    if (Com_JournalMode() == JOURNAL_REPLAY) {
        Sys_PumpMessages();
        return Com_JournalReadEvent();
    }
    const queuedEvent_t event = Com_NextSystemEvent();
    if (Com_JournalMode() == JOURNAL_RECORD) Com_JournalWriteEvent(event);
    return event;
}

void Com_PushEvent(const queuedEvent_t& event) {
    if (pushedEvents.full() && !warnedOfPushOverflow) Com_Print("WARNING: Com_PushEvent overflow\n");
    warnedOfPushOverflow = pushedEvents.full();
    if (pushedEvents.full()) Discard(pushedEvents.pop());
    pushedEvents.push(event);
}

void Deliver(const queuedEvent_t& event) {
    Forget(event);
    const ZonePtr<char> data(static_cast<char*>(event.data));
    switch (event.type) {
        case SE_NONE: return eventHooks.deliverLoopbackPackets();
        case SE_KEY: return eventHooks.key(event.value, event.value2 != 0, event.time);
        case SE_CHAR: return eventHooks.character(event.value);
        case SE_MOUSE: return eventHooks.mouse(event.value, event.value2, event.time);
        case SE_JOYSTICK_AXIS: return eventHooks.joystick(event.value, event.value2, event.time);
        case SE_CONSOLE: return Cbuf_AddConsoleText(data.get());
    }
    Com_RaiseError(ERR_FATAL, "Com_EventLoop: bad event type %i", event.type);
}

}  // namespace

void Com_InitEvents() {
    systemEvents.clear();
    pushedEvents.clear();
    consoleEventsQueued = 0;
}

void Sys_QueEvent(int32_t time, eventKind_t type, int value, int value2, int dataLength, void* data) {
    if (time == 0) time = Sys_ElapsedMsec();
    if (type == SE_MOUSE && !systemEvents.empty() && systemEvents.newest().type == SE_MOUSE) {
        queuedEvent_t& motion = systemEvents.newest();
        motion = {time, SE_MOUSE, WrappingAdd(motion.value, value), WrappingAdd(motion.value2, value2)};
        return;
    }
    if (systemEvents.full()) {
        Com_Print("%s(type=%s,keys=(%i,%i),time=%i): overflow\n", "Sys_QueEvent",
                  IsIndex(type, std::ssize(EVENT_NAMES)) ? EVENT_NAMES[type] : "SE_UNKNOWN", value, value2, time);
        Discard(systemEvents.pop());
    }
    systemEvents.push({time, type, value, value2, dataLength, 0, data});
}

void Com_QueueConsoleText(std::string_view text) {
    const std::span<char> copy = Z_NewArray<char>(std::ssize(text) + 1);
    Zx_strncpyz(copy, text);
    Sys_QueEvent(0, SE_CONSOLE, 0, 0, static_cast<int>(copy.size()), copy.data());
    ++consoleEventsQueued;
}

int32_t Com_EventClock() {
    while (true) {
        const queuedEvent_t event = Com_NextJournaledEvent();
        if (event.type == SE_NONE) return event.time;
        Com_PushEvent(event);
    }
}

int32_t Com_EventLoop() {
    while (true) {
        const queuedEvent_t event = pushedEvents.empty() ? Com_NextJournaledEvent() : pushedEvents.pop();
        Deliver(event);
        if (event.type == SE_NONE) return event.time;
    }
}
