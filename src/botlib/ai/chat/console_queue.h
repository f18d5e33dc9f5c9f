// The messages that a bot has heard and not yet dealt with. All queues draw on one heap of "max_messages" records.
#pragma once

#include <string_view>

#include "api/botlib_ai.h"

struct ConsoleRecord;

/// It must be cleared before it is dropped, and before the heap is rebuilt or freed.
class ConsoleQueue {
public:
    /// When the heap is empty, the message is lost with an error.
    void add(int type, std::string_view text);

    /// Removes the oldest message with this handle.
    void drop(int handle);
    void clear();

    /// Null when there is none.
    const bot_console_line_t* oldest() const;
    int size() const { return size_; }

private:
    ConsoleRecord* first_ = nullptr;
    ConsoleRecord* last_ = nullptr;
    int size_ = 0;
    int32_t lastHandle_ = 0;
};

/// False after a message.
bool BotConsoleHeapSetup();
void BotConsoleHeapFree();
