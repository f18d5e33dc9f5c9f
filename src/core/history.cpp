/*
 * Keeps recent console lines in a ring that is filled from a file at the first add or browse and
 * written back after a line was added. Lines are numbered in order of arrival, and the ring,
 * browsing and saving all work on those numbers. Adding moves the browse position just past the
 * newest line; stepping moves it by one and copies the entry found there into the caller's line. A
 * reset clears only counters and flags, which makes the next use load again.
 */
#include "core/history.h"

#include <array>
#include <vector>

#include "base/script_tokenizer.h"
#include "base/text.h"
#include "core/cvar.h"
#include "core/file_services.h"
#include "core/print.h"

namespace {

constexpr std::string_view FILE_NAME = "vxhistory";
constexpr int HISTORY_SIZE = 32;
constexpr std::size_t MAX_FILE_SIZE = 16800;
// Four blanks and three numbers of up to three digits: 4 + 9 = 13.
constexpr std::size_t ENTRY_OVERHEAD = 13;

std::array<editLine_t, HISTORY_SIZE> entries;
int historyAdded = 0;
int historyBrowse = 0;
bool historyLoaded = false;
bool historyUnsaved = false;  // A line was added since the file was last written.

editLine_t& Entry(int number) { return entries[number % HISTORY_SIZE]; }

/// Empty before the first line was ever saved; none when the file is there but cannot be read whole.
std::optional<std::string> ReadFile() {
    if (!coreFiles.isReady()) return std::nullopt;
    const CoreFile file = coreFiles.open(FILE_NAME, CoreFileMode::Read);
    if (file.handle == 0) return coreFiles.isPresent(FILE_NAME) ? std::nullopt : std::optional(std::string());
    // A file of `MAX_FILE_SIZE` bytes or more gets an empty buffer, so the count read differs from
    // its length and it is treated as unreadable.
    std::string text(IsIndex(file.length, MAX_FILE_SIZE) ? file.length : 0, '\0');
    const bool complete = coreFiles.read(file.handle, BytesOfArray(std::span(text))) == file.length;
    coreFiles.close(file.handle);
    return complete ? std::optional(text) : std::nullopt;
}

/// An entry is its cursor, scroll and length, then a blank and the text.
std::optional<editLine_t> ParseEntry(comParseState& file) {
    const int cursor = ParseInt(Com_ScanToken(file));
    const int scroll = ParseInt(Com_ScanToken(file));
    const int length = ParseInt(Com_ScanToken(file));
    if (file.ended) return std::nullopt;
    if (length >= MAX_EDIT_LINE || !IsRange(1, length, std::ssize(file.rest))) {
        Com_DevPrint("^3WARNING: probable corrupt history\n");
        return std::nullopt;
    }
    editLine_t line{.cursor = std::clamp(cursor, 0, length)};
    line.scroll = std::clamp(scroll, 0, line.cursor);
    // The length delimits the text, which may itself hold blanks. For "3 0 5 hello " the rest is
    // now " hello ": 5 characters are taken from position 1, and 6 are removed.
    line.buffer = file.rest.substr(1, length);
    file.rest.remove_prefix(1 + length);
    return line;
}

void LoadOnce() {
    if (std::exchange(historyLoaded, true)) return;
    // A reset leaves old entries in place, and browsing an empty history shows entry 0, which has
    // to be blank.
    entries.fill({});
    const auto text = ReadFile();
    if (!text) return Com_Print("Couldn't read %s.\n", FILE_NAME);

    comParseState file = Com_ParseBegin(FILE_NAME, *text);
    while (historyAdded < HISTORY_SIZE) {
        const auto line = ParseEntry(file);
        if (!line) break;
        entries[historyAdded++] = *line;
    }
    std::reverse(entries.begin(), entries.begin() + historyAdded);  // The file has the newest first.
    historyBrowse = historyAdded;
}

void Save() {
    std::string text;
    // With 40 lines added this runs from 39 down to 8. Going from the newest makes the size limit
    // drop the oldest lines.
    for (int number = historyAdded - 1; number >= std::max(historyAdded - HISTORY_SIZE, 0); --number) {
        const editLine_t& line = Entry(number);
        if (line.buffer.empty() || Cvar_MentionsSecret(line.buffer)) continue;  // Browsing still finds it.
        if (text.size() + line.buffer.length() + ENTRY_OVERHEAD >= MAX_FILE_SIZE) break;
        text += Com_FormatTemp("%d %d %d %s ", line.cursor, line.scroll, line.length(), line.buffer);
    }
    const int handle = coreFiles.isReady() ? coreFiles.open(FILE_NAME, CoreFileMode::Write).handle : 0;
    if (handle == 0 || coreFiles.write(handle, AsBytes(text)) != std::ssize(text)) {
        Com_Print("Couldn't write %s.\n", FILE_NAME);
    }
    if (handle != 0) coreFiles.close(handle);
}

bool RepeatsNewest(const editLine_t& line) {
    if (historyAdded == 0) return false;
    // The cursor and scroll count too: the same text with the cursor elsewhere is a new line.
    const editLine_t& newest = Entry(historyAdded - 1);
    return newest.cursor == line.cursor && newest.scroll == line.scroll && newest.buffer == line.buffer;
}

void ShowBrowsed(editLine_t& line) {
    const editLine_t& entry = Entry(historyBrowse);
    line = {entry.cursor, entry.scroll, line.widthInChars, entry.buffer};
}

}  // namespace

void CmdHistory_Add(const editLine_t& line) {
    if (line.buffer.empty()) return;
    LoadOnce();
    if (!RepeatsNewest(line)) {
        Entry(historyAdded++) = line;
        historyUnsaved = true;
    }
    historyBrowse = historyAdded;
}

bool CmdHistory_Prev(editLine_t& line) {
    LoadOnce();
    // With 40 lines added the last step goes from 9 to 8, the oldest line still in the ring.
    const bool steps = historyBrowse > 0 && historyAdded - historyBrowse < HISTORY_SIZE;
    if (steps) --historyBrowse;
    ShowBrowsed(line);
    return steps;
}

bool CmdHistory_Next(editLine_t& line) {
    LoadOnce();
    const bool steps = historyBrowse < historyAdded;
    if (steps) ++historyBrowse;
    // The position past the newest entry shows an empty line, even when there was no step to take.
    historyBrowse < historyAdded ? ShowBrowsed(line) : EditLine_Clear(line);
    return steps;
}

void CmdHistory_SaveIfChanged() {
    // The flag falls before the write, so a failed write is not repeated until another line is
    // added.
    if (std::exchange(historyUnsaved, false)) Save();
}

void CmdHistory_Reset() {
    historyLoaded = false;
    historyUnsaved = false;
    historyAdded = 0;
    historyBrowse = 0;
}
