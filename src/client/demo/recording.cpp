/*
 * Writes a demo under a temporary name and gives it the final one when the recording stops.
 * `CL_Record_f` chooses the name, opens the file and has the gamestate written first;
 * `CL_WriteDemoMessage` then appends the records. A failed write and an overlong message both go
 * through `CL_AbortRecording` to `CL_StopRecord_f`, the same end that the user's command takes.
 * The state is in `clConn`, apart from `hasRecord`, which decides whether the file is renamed or
 * removed.
 */
#include "client/demo/recording.h"

#include "client/connection/connection.h"
#include "client/demo/encoding.h"
#include "client/demo/format.h"
#include "client/state.h"
#include "core/clock.h"
#include "core/command_args.h"
#include "core/completion.h"
#include "core/cvar.h"
#include "filesystem/file.h"
#include "filesystem/manage.h"
#include "filesystem/names.h"

namespace {

constexpr int MAX_NAME_SUFFIX = 999;

/// Whether the open file has a whole record, and so is worth replacing another demo for.
bool hasRecord = false;

/// The protocol, and with it the final name, is known only at the end.
DemoPath TemporaryName() { return Formatted<sizeof(DemoPath)>("%s.tmp", clConn.recordName); }

FixedString<MAX_OSPATH> NameFromUser(std::string_view name) {
    // Takes off one demo extension at most, since `FinalName` adds the right one again.
    for (const int protocol : {LEGACY_PROTOCOL_VERSION, PROTOCOL_VERSION}) {
        if (FS_TrimSuffix(name, CL_WithDemoExtension("", protocol))) break;
    }
    return Formatted<MAX_OSPATH>("demos/%s", name);
}

FixedString<MAX_OSPATH> NameFromClock() {
    const CalendarTime now = Com_LocalCalendar();
    return Formatted<MAX_OSPATH>("demos/demo-%04d%02d%02d-%02d%02d%02d", 1900 + now.yearsSince1900, 1 + now.month,
                                 now.dayOfMonth, now.hour, now.minute, now.second);
}

DemoPath FinalName() {
    // `protocol68Flag` is set at the start, so the legacy protocol names the file unless the flag
    // has been cleared by the end. A recording made from another demo takes the legacy protocol in
    // either case.
    const int protocol = clConn.protocol68Flag || clConn.demoplaying ? LEGACY_PROTOCOL_VERSION : PROTOCOL_VERSION;
    DemoPath name = CL_WithDemoExtension(clConn.recordName, protocol);
    // A name that the user gave is kept as it is, without a suffix.
    if (clConn.explicitName) return name;
    for (int suffix = 1; suffix <= MAX_NAME_SUFFIX && FS_HomeGameFileExists(name); ++suffix) {
        // When both "demo.dm_68" and "demo-01.dm_68" exist, the result is "demo-02.dm_68".
        Com_sprintf(name, "%s-%02d.%s%d", clConn.recordName, suffix, DEMO_EXTENSION, protocol);
    }
    return name;
}

bool Write(Bytes data) { return FS_Write(data, clConn.recordfile) == std::ssize(data); }

void StartRecording() {
    // The file is renamed at the end, so both names must be allowed; one of code would end the program.
    RefusedExtension extension;
    // The second name is checked only if the first is allowed. A refusal without an extension
    // leaves this false, and ends below like a file that cannot be opened.
    const bool isWritable = FS_GameFileWritable(TemporaryName(), &extension) &&
                            FS_GameFileWritable(CL_WithDemoExtension(clConn.recordName, PROTOCOL_VERSION), &extension);
    if (!extension.empty()) {
        clConn.recordName.clear();
        return Com_Print("%s: Invalid filename extension: '%s'.\n", "CL_Record_f", extension);
    }
    Com_Print("recording to %s.\n", clConn.recordName);
    clConn.recordfile = isWritable ? FS_FOpenFileWrite(TemporaryName()) : 0;
    if (clConn.recordfile == 0) {
        clConn.recordName.clear();
        return Com_Print("ERROR: couldn't open.\n");
    }
    FS_SetUnbuffered(clConn.recordfile);  // So that a full disk shows at the write that meets it.
    // Must be reset before the gamestate is written, which may already set it.
    hasRecord = false;

    // Set before the first write, because that write can fail and stop the recording. Set
    // afterwards, these flags would mark a stopped recording as running.
    clConn.demorecording = clConn.demowaiting = clConn.protocol68Flag = true;
    clConn.recordingShortName = Com_TruncateMiddle(clConn.recordName);
    clConn.spDemoRecording = Cvar_IntByName("ui_recordSPDemo") != 0;
    CL_WriteDemoGamestate(true);
}

void FinishFile() {
    // Goes straight to `Write`: through `CL_WriteDemoMessage`, a full disk would abort, stop the
    // recording and come back here.
    Write(BytesOf(DEMO_END));  // Playback ends as well without it.
    // Closed before the rename, since some systems refuse to rename an open file. The handle is 0
    // from then on, so a second stop does not finish the file again.
    FS_CloseHandle(std::exchange(clConn.recordfile, 0));
    hasRecord ? FS_Rename(TemporaryName(), FinalName()) : FS_HomeRemove(TemporaryName());
}

}  // namespace

void CL_Record_f() {
    if (Cmd_ArgCount() > 2) return Com_Print("record <demoname>\n");
    if (clConn.demorecording) {
        // A recording started while `ui_recordSPDemo` was set ignores the command silently.
        if (!clConn.spDemoRecording) Com_Print("Already recording.\n");
        return;
    }
    if (cls.state != CONNSTATE_IN_GAME) return Com_Print("You must be in a level to record.\n");
    // Only a warning; the recording starts all the same.
    if (NET_IsLoopback(clConn.serverAddress) && Cvar_IntByName("g_synchronousClients") == 0) {
        Com_Print("^3WARNING: You should set 'g_synchronousClients 1' for smoother demo recording\n");
    }
    clConn.explicitName = Cmd_ArgCount() == 2;
    clConn.recordName = clConn.explicitName ? NameFromUser(Cmd_Arg(1)) : NameFromClock();
    StartRecording();
}

void CL_StopRecord_f() {
    // Runs while the flags still hold, because `FinalName` reads the protocol from them. The
    // message below needs `demorecording` before it is cleared.
    if (clConn.recordfile != 0) FinishFile();
    Com_PrintText(clConn.demorecording ? "Stopped demo recording.\n" : "Not recording a demo.\n");
    clConn.demorecording = clConn.spDemoRecording = clConn.demowaiting = false;
}

void CL_CompleteRecordName(std::string_view, int argNumber) {
    if (argNumber != 2) return;
    EditLine_CompleteFileName(DEMO_DIRECTORY, CL_WithDemoExtension("", LEGACY_PROTOCOL_VERSION), true,
                              FSLIST_DIRS | FSLIST_IGNORE_PURE);
}

void CL_WriteDemoMessage(int32_t sequence, Bytes message) {
    const DemoRecordHeader header{sequence, static_cast<int32_t>(message.size())};
    if (!Write(BytesOf(header)) || !Write(message)) return CL_AbortRecording("the file cannot be written");
    // Set only after header and message are both written, so a file whose first record failed is
    // removed and replaces no other demo.
    hasRecord = true;
}

void CL_AbortRecording(std::string_view reason) {
    Com_Print("^3WARNING: cannot go on recording %s: %s\n", clConn.recordName, reason);
    CL_StopRecord_f();
}
