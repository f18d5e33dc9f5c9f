// The journal: a recording of every event and every configuration file read, from which a run replays exactly.
#pragma once

#include <optional>

#include "core/events.h"
#include "core/file_services.h"

/// The values of `journal`.
enum journalMode_t { JOURNAL_OFF, JOURNAL_RECORD, JOURNAL_REPLAY };

/// Opens both files as `journal` asks; turns it off when that fails.
void Com_OpenJournal();
void Com_CloseJournal();

/// `JOURNAL_OFF` unless the files are open.
journalMode_t Com_JournalMode();

/// The event file. Here and below a short or senseless record is fatal.
void Com_JournalWriteEvent(const queuedEvent_t& event);
queuedEvent_t Com_JournalReadEvent();

/// The data file, for the filesystem's whole-file reader. A missing file is recorded as an empty one.
void Com_JournalWriteFile(Bytes contents);

/// Records a length alone, for a file whose contents were not asked for.
void Com_JournalWriteFileLength(int32_t length);

/// The length of the next recorded file; 0 also when the recording has ended.
/// When `withContents`, `Com_JournalReadFile` must then take them.
int Com_JournalReadFileLength(bool withContents = true);
void Com_JournalReadFile(MutableBytes contents);
