#include "platform/win32/messages.h"

#include "platform/host.h"
#include "platform/system.h"

namespace {

int32_t messageTime = 0;

/// False for the quit message, or when the queue has failed.
bool DispatchNextMessage() {
    MSG message;
    if (GetMessageA(&message, nullptr, 0, 0) <= 0) return false;
    messageTime = Sys_ElapsedMsec();
    TranslateMessage(&message);
    DispatchMessageA(&message);
    return true;
}

}  // namespace

int32_t Sys_MessageTime() { return messageTime; }

void Sys_PumpMessages() {
    windowErrors.rethrow();
    for (MSG message; PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE);) {
        if (!DispatchNextMessage()) platformHooks.quit();
        windowErrors.rethrow();
    }
}

void Sys_PumpUntilQuit() {
    do {
        windowErrors = {};  // The program is ending, and the window must answer whatever else goes wrong.
    } while (DispatchNextMessage());
}
