#include "platform/win32/messages.h"

#include <array>
#include <climits>
#include <optional>
#include <span>

#include "platform/host.h"
#include "platform/system.h"
#include "platform/win32/console_input.h"

namespace {

/// Message numbers from `first` to `last`; both 0 for all.
struct MessageRange {
    UINT first = 0;
    UINT last = 0;
};

constexpr std::array ALL_MESSAGES{MessageRange{}};
constexpr std::array ALL_BUT_KEYS{MessageRange{0, WM_KEYFIRST - 1}, MessageRange{WM_KEYLAST + 1, UINT_MAX}};

int32_t messageTime = 0;

/// A range that holds a pending message. While the console window holds a line, the keys wait their turn in the
/// queue.
std::optional<MessageRange> ReadyMessages() {
    const auto ranges = ConsoleInput_HoldsKeys() ? std::span<const MessageRange>(ALL_BUT_KEYS) : ALL_MESSAGES;
    for (const MessageRange& range : ranges) {
        MSG message;
        if (PeekMessageA(&message, nullptr, range.first, range.last, PM_NOREMOVE)) return range;
    }
    return std::nullopt;
}

/// False for the quit message, or when the queue has failed.
bool DispatchNextMessage(MessageRange range = {}) {
    MSG message;
    if (GetMessageA(&message, nullptr, range.first, range.last) <= 0) return false;
    messageTime = Sys_ElapsedMsec();
    TranslateMessage(&message);
    DispatchMessageA(&message);
    return true;
}

}  // namespace

int32_t Sys_MessageTime() { return messageTime; }

void Sys_PumpMessages() {
    windowErrors.rethrow();
    while (const std::optional<MessageRange> range = ReadyMessages()) {
        if (!DispatchNextMessage(*range)) platformHooks.quit();
        windowErrors.rethrow();
    }
}

void Sys_PumpUntilQuit() {
    do {
        windowErrors = {};  // The program is ending, and the window must answer whatever else goes wrong.
    } while (DispatchNextMessage());
}
