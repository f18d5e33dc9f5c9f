/*
 * Records events in one file and lengths with blocks of bytes in another, and plays both back.
 * Nothing in them says what an item belongs to, so a replay has to ask for items in the order in
 * which they were recorded. A short read or write closes both files and raises a fatal error,
 * while a failure to open them only turns the journal off.
 */
#include "core/journal.h"

#include "core/cvar.h"
#include "core/engine_state.h"
#include "core/error.h"
#include "core/zone.h"

namespace {

/// While replaying, `length` counts the bytes still unread.
CoreFile eventFile;
CoreFile dataFile;
journalMode_t mode = JOURNAL_OFF;

[[noreturn]] void FailReading(std::string_view message = "Error reading from journal file") {
    Com_CloseJournal();  // Shutting down reads the clock, which must not come back here.
    Com_RaiseError(ERR_FATAL, "%s", message);
}

void Read(CoreFile& file, MutableBytes buffer) {
    if (!buffer.empty() && coreFiles.read(file.handle, buffer) != std::ssize(buffer)) FailReading();
    file.length -= std::ssize(buffer);
}

void Write(const CoreFile& file, Bytes data) {
    if (data.empty() || coreFiles.write(file.handle, data) == std::ssize(data)) return;
    // As with reading, the journal must be off before the error leads to another look at the
    // clock.
    Com_CloseJournal();
    Com_RaiseError(ERR_FATAL, "Error writing to journal file");
}

}  // namespace

void Com_OpenJournal() {
    const auto wanted = static_cast<journalMode_t>(comVars.journal->integer);
    if (wanted == JOURNAL_OFF) return;
    wanted == JOURNAL_RECORD ? Com_Print("Journaling events\n") : Com_Print("Replaying journaled events\n");
    const CoreFileMode fileMode = wanted == JOURNAL_RECORD ? CoreFileMode::Write : CoreFileMode::Read;
    eventFile = coreFiles.open("journal.dat", fileMode);
    dataFile = coreFiles.open("journaldata.dat", fileMode);
    mode = wanted;
    if (mode == JOURNAL_RECORD && dataFile.handle != 0) coreFiles.makeUnbuffered(dataFile.handle);
    if (eventFile.handle != 0 && dataFile.handle != 0) return;

    // One missing file is enough to give up. Closing then also releases the one that did open.
    Cvar_ForceSet("journal", "0");
    Com_CloseJournal();
    Com_Print("Couldn't open journal files\n");
}

void Com_CloseJournal() {
    mode = JOURNAL_OFF;
    for (CoreFile* file : {&eventFile, &dataFile}) {
        // The record is emptied as its handle is taken, so a second call finds nothing to close.
        if (file->handle != 0) coreFiles.close(std::exchange(*file, {}).handle);
    }
}

journalMode_t Com_JournalMode() { return mode; }

void Com_JournalWriteEvent(const queuedEvent_t& event) {
    queuedEvent_t record = event;
    // An address means nothing in a later run; the bytes themselves follow the record. The console
    // text "quit" takes 32 + 5 = 37 bytes, with its terminator.
    record.data = nullptr;
    Write(eventFile, BytesOf(record));
    Write(eventFile, {static_cast<const uint8_t*>(event.data), static_cast<std::size_t>(event.dataLength)});
}

queuedEvent_t Com_JournalReadEvent() {
    queuedEvent_t event;
    Read(eventFile, MutableBytesOf(event));
    event.data = nullptr;
    // Checked before allocating, so that a damaged length cannot ask for more than the file still
    // holds.
    if (!IsRange(0, event.dataLength, eventFile.length)) FailReading();

    const MutableBytes data = event.dataLength > 0 ? Z_NewArray<uint8_t>(event.dataLength) : MutableBytes();
    // Frees the block if one of the steps below throws.
    ZonePtr<uint8_t> owner(data.data());
    Read(eventFile, data);
    // Delivery hands the text on as a bare pointer, so it must carry its own terminator.
    if (event.type == SE_CONSOLE && (data.empty() || data.back() != 0)) FailReading();
    // `Com_EventClock` drops an SE_NONE event without freeing its data, so such a block stays with
    // the owner here.
    if (event.type != SE_NONE) event.data = owner.release();
    return event;
}

void Com_JournalWriteFile(Bytes contents) {
    Com_JournalWriteFileLength(static_cast<int32_t>(contents.size()));
    Write(dataFile, contents);
}

void Com_JournalWriteFileLength(int32_t length) { Write(dataFile, BytesOf(length)); }

int Com_JournalReadFileLength(bool withContents) {
    int32_t length = 0;
    // The end of the file gives length 0 and no error.
    if (dataFile.length < int64_t{sizeof(length)}) return 0;
    Read(dataFile, MutableBytesOf(length));
    if (length < 0) FailReading();
    // A length recorded without contents may exceed what is left in the file.
    if (withContents && length > dataFile.length) FailReading("Read from journalDataFile failed");
    return length;
}

// `contents` must be as long as the length just read, or the next length is taken from the wrong
// place.
void Com_JournalReadFile(MutableBytes contents) { Read(dataFile, contents); }
