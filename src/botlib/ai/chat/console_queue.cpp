/*
 * Queues heard messages in singly linked lists whose records all come from one shared heap. A
 * record is either in one queue or on the free list: adding a message takes it off, and dropping
 * the message puts it back. BotConsoleHeapSetup must run before the first message is added.
 */
#include "botlib/ai/chat/console_queue.h"

#include <utility>

#include "botlib/ai/record_list.h"
#include "botlib/library.h"

struct ConsoleRecord {
    bot_console_line_t line;
    ConsoleRecord* next;  // In its queue, or among the free records.
};

namespace {

constexpr int MIN_HEAP_RECORDS = 2;
constexpr int32_t MAX_MESSAGE_HANDLE = 8192;

BotRecordList<ConsoleRecord> heap;
ConsoleRecord* freeRecords = nullptr;

void ReturnToHeap(ConsoleRecord& record) { record.next = std::exchange(freeRecords, &record); }

}  // namespace

void ConsoleQueue::add(int type, std::string_view text) {
    if (!freeRecords) return BotPrint(BOTPRINT_ERROR, "empty console message heap\n");
    ConsoleRecord* record = std::exchange(freeRecords, freeRecords->next);
    // Handles run from 1 to 8192 and then start over: 8192 % 8192 + 1 is 1. None is 0, which can
    // therefore mean no message.
    lastHandle_ = lastHandle_ % MAX_MESSAGE_HANDLE + 1;
    *record = {.line = {lastHandle_, botlib.time, type, FixedString<MAX_CHAT_MESSAGE>(text)}};

    (last_ ? last_->next : first_) = record;
    // The assignment to the record also nulled its next pointer, which until then led into the
    // free list.
    last_ = record;
    ++size_;
}

void ConsoleQueue::drop(int handle) {
    ConsoleRecord* previous = nullptr;
    ConsoleRecord* record = first_;
    while (record && record->line.handle != handle) previous = std::exchange(record, record->next);
    if (!record) return;

    (previous ? previous->next : first_) = record->next;
    if (record == last_) last_ = previous;
    --size_;
    // This overwrites the next pointer, so the record must be out of the queue by now.
    ReturnToHeap(*record);
}

void ConsoleQueue::clear() {
    while (first_) drop(first_->line.handle);
}

const bot_console_line_t* ConsoleQueue::oldest() const { return first_ ? &first_->line : nullptr; }

bool BotConsoleHeapSetup() {
    BotConsoleHeapFree();
    if (!heap.reserve("max_messages", "1024", MIN_HEAP_RECORDS)) return false;
    heap.fill();
    for (ConsoleRecord& record : heap) ReturnToHeap(record);
    return true;
}

void BotConsoleHeapFree() {
    heap.release();
    // Without this, a later add would hand out records of the freed heap.
    freeRecords = nullptr;
}
