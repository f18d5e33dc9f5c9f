/*
 * Keeps at most one log file open and writes to it, flushing after each piece so that the text
 * survives a crash of the program. `file` is null while the log is closed, and the flush and write
 * functions test it.
 */
#include "botlib/log.h"

#include <utility>

#include "base/limits.h"
#include "botlib/host.h"
#include "botlib/library.h"
#include "botlib/variables.h"
#include "filesystem/locations.h"
#include "platform/files.h"

namespace {

std::FILE* file = nullptr;
FixedString<MAX_STRING_CHARS> openName;
int stampedLines = 0;

}  // namespace

void BotLog_Open(std::string_view fileName) {
    if (BotVar_EnsureNumber("log", "0") == 0) return;
    if (fileName.empty()) return BotPrint(BOTPRINT_MESSAGE, "openlog <filename>\n");
    // A second open is refused rather than switching files; `openName` still names the first.
    if (file) return BotPrint(BOTPRINT_ERROR, "log file %s is already opened\n", openName);

    file = Sys_FileOpen(FS_MakeOSPath(FS_HomeOrBasePath(), "", fileName), "wb");
    if (!file) return BotPrint(BOTPRINT_ERROR, "can't open the log file %s\n", fileName);
    openName = fileName;
    // Each opened file numbers its lines from 0.
    stampedLines = 0;
    BotPrint(BOTPRINT_MESSAGE, "Opened log %s\n", openName);
}

void BotLog_Close() {
    if (!file) return;
    // The stream is gone even when closing it fails.
    if (std::fclose(std::exchange(file, nullptr)) == 0) {
        BotPrint(BOTPRINT_MESSAGE, "Closed log %s\n", openName);
    } else {
        BotPrint(BOTPRINT_ERROR, "can't close log file %s\n", openName);
    }
}

std::FILE* BotLog_File() { return file; }

void BotLog_Flush() {
    if (file) std::fflush(file);
}

void BotLog_WriteText(std::string_view text) {
    // Written by length, so the text needs no terminator and a percent sign in it is plain text.
    if (file && !text.empty()) std::fwrite(text.data(), 1, text.size(), file);
    BotLog_Flush();
}

void BotLog_WriteStampedText(std::string_view text) {
    // Hours, minutes and seconds each count from the start; none is the remainder of another.
    const int64_t hundredths = SaturatingCast<int64_t>(botlib.time * 100);
    // At 3725.5 seconds the stamp reads 01:62:3725:50.
    const int64_t seconds = hundredths / 100;
    BotLog_Write("%d   %02d:%02d:%02d:%02d   ", stampedLines++, seconds / 3600, seconds / 60, seconds,
                 hundredths % 100);
    BotLog_WriteText(text);
    BotLog_WriteText("\r\n");
}
