/*
 * Loads whole files into temporary hunk memory and counts the buffers that are still out, so that
 * the last release can reset that memory. Each read starts in `BeginRead`, which decides whether
 * the journal takes part. A replay takes the file from the journal and leaves the search path
 * alone; a recording searches as usual and then writes down what it found.
 */
#include "filesystem/whole_file.h"

#include "base/text.h"
#include "core/error.h"
#include "core/hunk.h"
#include "core/journal.h"
#include "filesystem/file.h"
#include "filesystem/handles/handle_table.h"
#include "filesystem/search/search_path.h"

namespace {

int outstandingLoads = 0;

/// What the journal does about a read of this file.
journalMode_t BeginRead(std::string_view name) {
    FS_RequireReady();
    if (name.empty()) Com_RaiseError(ERR_FATAL, "FS_ReadFile with empty name");
    // The match may lie anywhere in the name, so "a.cfg.bak" is journalled as well.
    return Contains(name, ".cfg") ? Com_JournalMode() : JOURNAL_OFF;
}

/// False when `fill` fails.
FileBuffer Load(int32_t length, FunctionRef<bool(MutableBytes contents)> fill) {
    // The length is widened before the addition, so the largest `int32_t` does not overflow. The
    // pointer keeps the block until `release`, which only a successful `fill` reaches; the count
    // therefore covers just the buffers handed out.
    HunkTempPtr<uint8_t> block(static_cast<uint8_t*>(Hunk_AllocateTempMemory(int64_t{length} + 1)));
    const MutableBytes terminated(block.get(), std::size_t{1} + length);
    // The terminator lies outside the returned bytes: a file of 5 bytes takes 6, reports 5 and has
    // a zero at index 5.
    terminated.back() = '\0';
    if (!fill(terminated.first(length))) return {};
    ++outstandingLoads;
    return {MutableBytes(block.release(), length), FS_FreeFile};
}

FileBuffer ReadFromSearchPath(std::string_view name, bool* fromHome) {
    const ScopedFile file(FS_FOpenFileRead(name, false));
    if (!file) return {};
    // The pak is null for a file that lies outside any archive, which then counts as not from
    // home. A missing file returns before `fromHome` is written.
    const fsPak_t* pak = FS_Slot(file.handle()).pak;
    if (fromHome) *fromHome = pak && pak->inHome;
    return Load(file.length(),
                [&](MutableBytes contents) { return FS_Read(contents, file.handle()) == file.length(); });
}

/// -1 for a file that was missing.
int32_t ReplayLength(std::string_view name, bool withContents) {
    Com_DevPrint("Loading %s from journal file.\n", name);
    const int32_t length = Com_JournalReadFileLength(withContents);
    // Zero is what `RecordMissing` writes, so it turns back into -1 here.
    return length > 0 ? length : -1;
}

FileBuffer ReplayFile(std::string_view name) {
    const int32_t length = ReplayLength(name, true);
    if (length < 0) return {};
    return Load(length, [](MutableBytes contents) {
        Com_JournalReadFile(contents);
        return true;
    });
}

void RecordMissing(std::string_view name) {
    Com_DevPrint("Writing zero for %s to journal file.\n", name);
    Com_JournalWriteFileLength(0);
}

/// `fromHome` receives whether the file came from an archive of the home path.
FileBuffer Read(std::string_view name, bool* fromHome) {
    const journalMode_t journal = BeginRead(name);
    if (journal == JOURNAL_REPLAY) return ReplayFile(name);

    FileBuffer file = ReadFromSearchPath(name, fromHome);
    // A missing file needs an entry too: a replay asks the journal once for each such read, and
    // without one it would take the next file's entry.
    if (journal == JOURNAL_RECORD && !file) {
        RecordMissing(name);
    } else if (journal == JOURNAL_RECORD) {
        Com_DevPrint("Writing %s to journal file.\n", name);
        Com_JournalWriteFile(file.bytes());
    }
    return file;
}

}  // namespace

FileBuffer FS_ReadFile(std::string_view name) { return Read(name, nullptr); }

ScriptFile FS_ReadScript(std::string_view name) {
    // Needs its initial value, because `Read` leaves it untouched in a replay or when the file is
    // missing.
    bool fromHome = false;
    FileBuffer text = Read(name, &fromHome);
    return {std::move(text), fromHome ? CommandSource::Restricted : CommandSource::Trusted};
}

int32_t FS_ReadFileLength(std::string_view name) {
    const journalMode_t journal = BeginRead(name);
    if (journal == JOURNAL_REPLAY) return ReplayLength(name, false);

    const int32_t length = ScopedFile(FS_FOpenFileRead(name, false)).length();
    if (journal == JOURNAL_RECORD && length < 0) {
        RecordMissing(name);
    } else if (journal == JOURNAL_RECORD) {
        Com_DevPrint("Writing len for %s to journal file.\n", name);
        Com_JournalWriteFileLength(length);
    }
    return length;
}

void FS_FreeFile(const void* block) {
    if (!block) Com_RaiseError(ERR_FATAL, "FS_FreeFile( NULL )");
    Hunk_FreeTempMemory(block);
    // With two buffers out, the first release frees only its own block; the second brings the
    // count to 0 and resets the rest.
    if (--outstandingLoads == 0) Hunk_ResetTemp();
}

int FS_OutstandingLoads() { return outstandingLoads; }

bool FS_WriteFile(std::string_view name, Bytes contents) {
    const ScopedFile file(FS_FOpenFileWrite(name));
    if (!file) Com_Print("Failed to open %s\n", name);
    // A write that takes fewer bytes than it was given also counts as a failure.
    return file && FS_Write(contents, file.handle()) == std::ssize(contents);
}
