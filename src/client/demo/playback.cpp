/*
 * Finds a demo file, leaves the current game and feeds the file's records to the parser that also
 * reads a server's messages. `CL_PlayDemo_f` reads at once until the level is loaded or a map
 * download is awaited; after that each call of `CL_ReadDemoMessage` plays one record.
 * `clConn.demofile` and `clConn.demoplaying` carry the state between calls. The end of the file
 * leads to `CL_DemoCompleted`, which disconnects and then runs the commands in `nextdemo`.
 */
#include "client/demo/playback.h"

#include <string>

#include "base/scope_guard.h"
#include "client/connection/connection.h"
#include "client/connection/disconnect.h"
#include "client/console/console.h"
#include "client/demo/encoding.h"
#include "client/demo/format.h"
#include "client/download/map.h"
#include "client/parse/message.h"
#include "client/state.h"
#include "client/variables.h"
#include "core/command_args.h"
#include "core/command_buffer.h"
#include "core/completion.h"
#include "core/cvar.h"
#include "core/engine_state.h"
#include "filesystem/file.h"
#include "filesystem/listing.h"
#include "filesystem/pure.h"

namespace {

/// In the order in which they are tried. All share one parser.
constexpr std::array PLAYABLE_PROTOCOLS{66, 67, LEGACY_PROTOCOL_VERSION, PROTOCOL_VERSION};

// Up to this time the report shows seconds with two decimals, above it with one.
constexpr int32_t PRECISE_REPORT_MSEC = 10000;

struct DemoFile {
    DemoPath path;
    int32_t protocol;
};

// The protocol variable can add one number that the list lacks.
bool IsPlayable(int32_t protocol) {
    return std::ranges::count(PLAYABLE_PROTOCOLS, protocol) > 0 || protocol == comVars.protocol->integer;
}

/// A demo is the user's own choice, whatever the server that is being left allows.
fsHandle_t Open(std::string_view path) {
    const PureSuspension unrestricted;
    return FS_FOpenFileRead(path, true).handle;
}

bool Exists(std::string_view path) { return static_cast<bool>(ScopedFile(Open(path))); }

// The first file that exists wins: "demos/a" is looked for as "demos/a.dm_66", then as
// "demos/a.dm_67", and so on.
std::optional<DemoFile> TryEachProtocol(std::string_view bareName) {
    for (const int32_t protocol : PLAYABLE_PROTOCOLS) {
        const DemoPath path = CL_WithDemoExtension(bareName, protocol);
        if (Exists(path)) {
            Com_Print("Demo file: %s\n", path);
            return DemoFile{path, protocol};
        }
        Com_Print("Not found: %s\n", path);
    }
    return std::nullopt;
}

// A name with a playable extension means that very file, and no other is tried. Without a demo
// extension the whole name is kept, so "demos/a.b" leads to "demos/a.b.dm_66". An unsupported
// number is reported and cut off before the search.
std::optional<DemoFile> CL_FindDemoFile(const DemoPath& path) {
    const std::optional<int32_t> protocol = CL_ProtocolOfDemoName(path);
    if (!protocol) return TryEachProtocol(path);
    if (IsPlayable(*protocol)) return Exists(path) ? std::optional(DemoFile{path, *protocol}) : std::nullopt;
    Com_Print("Protocol %d not supported for demos\n", *protocol);
    return TryEachProtocol(Com_PathStripExt(path));
}

void StartPlayback(const DemoFile& demo) {
    Cvar_ForceSet("sv_killserver", "2");  // The local server stops without disconnecting the client in turn.
    CL_DisconnectIfRunning(true);
    clConn.demofile = Open(demo.path);  // Only now, since the disconnect may change the game directory.
    if (clConn.demofile == 0) Com_RaiseError(ERR_DROP, "couldn't open %s\n", demo.path);

    cls.servername = clConn.demoName = Com_PathTail(demo.path);
    Con_Close();
    // `AwaitsLevel` needs this state and the flag below, or the loop in `CL_PlayDemo_f` would read
    // nothing.
    cls.state = CONNSTATE_CONNECTED;
    clConn.demoplaying = true;
    clConn.compat = demo.protocol < PROTOCOL_VERSION;
}

bool AwaitsLevel() {
    return clConn.demoplaying && (cls.state == CONNSTATE_CONNECTED || cls.state == CONNSTATE_LOADING);
}

bool Read(MutableBytes out) { return FS_Read(out, clConn.demofile) == std::ssize(out); }

/// False at the end of the demo.
bool ReadRecord(msg_t& msg) {
    DemoRecordHeader header{};
    // Three things end a demo quietly: no open file, a header that is cut short, and a length of
    // -1.
    if (clConn.demofile == 0 || !Read(MutableBytesOf(header)) || header.length == DEMO_END.length) return false;
    clConn.serverMessageSequence = header.sequence;
    // The length comes from the file and must be checked before it becomes the size of the buffer
    // to fill.
    if (!IsRange(0, header.length, msg.maxsize)) {
        Com_RaiseError(ERR_DROP, "CL_ReadDemoMessage: demoMsglen > MAX_MSGLEN");
    }
    // Must precede the read, because `contents()` takes its size from here.
    msg.curSize = header.length;
    if (Read(msg.contents())) return true;
    Com_Print("Demo file was truncated.\n");
    return false;
}

void ReportTimedDemo() {
    const int32_t msec = WrappingSub(Sys_ElapsedMsec(), clConn.timeDemoStart);
    // Also keeps the division below from a zero. For example, 1500 frames in 12000 msec give "12.0
    // seconds: 125.0 fps".
    if (msec <= 0) return;
    Com_Print("%i frames, %3.*f seconds: %3.1f fps\n", clConn.timeDemoFrames, msec > PRECISE_REPORT_MSEC ? 1 : 2,
              msec / 1000.0, clConn.timeDemoFrames * 1000.0 / msec);
}

void CL_NextDemo() {
    // A copy, since the variable is emptied before its text is run. It is emptied first so that
    // the commands can set a new `nextdemo` that lasts.
    const std::string commands(clVars.nextDemo->string);
    Com_DevPrint("CL_NextDemo: %s\n", commands);
    if (commands.empty()) return;
    // Taken before the variable is overwritten, so that the commands run with the source that
    // belongs to their text.
    const CommandSource source = Cvar_RunSource(*clVars.nextDemo);
    Cvar_ForceSet("nextdemo", "");
    Cbuf_AddText(commands + '\n', source);
    Cbuf_Run();
}

bool HasDemoExtension(std::string_view name) {
    // A name without a protocol counts as 0, which lies below the range and is refused.
    const int32_t protocol = CL_ProtocolOfDemoName(name).value_or(0);
    return protocol >= PLAYABLE_PROTOCOLS.front() && protocol <= PLAYABLE_PROTOCOLS.back();
}

}  // namespace

void CL_PlayDemo_f() {
    if (Cmd_ArgCount() != 2) return Com_Print("demo <demoname>\n");
    // The cut leaves room in `DemoPath` for the directory and the extension.
    const auto path = Formatted<sizeof(DemoPath)>("demos/%s", Cmd_Arg(1).substr(0, MAX_OSPATH - 1));
    const std::optional<DemoFile> demo = CL_FindDemoFile(path);
    if (!demo) return Com_Print("^3couldn't open %s\n", path);

    StartPlayback(*demo);
    while (AwaitsLevel() && !CL_MapDownloadAwaited()) CL_ReadDemoMessage();
    clConn.firstDemoFrameSkipped = false;
}

void CL_CompleteDemoName(std::string_view, int argNumber) {
    if (argNumber != 2) return;
    FS_SetListFilter(HasDemoExtension);
    const ScopeGuard unfilter([] { FS_SetListFilter(nullptr); });
    EditLine_CompleteFileName(DEMO_DIRECTORY, ".dm_??", false, FSLIST_EVERYWHERE | FSLIST_IGNORE_PURE);
}

void CL_ReadDemoMessage() {
    std::array<uint8_t, MAX_MSGLEN> buffer;
    msg_t msg;
    MSG_InitBitMode(msg, buffer);
    if (!ReadRecord(msg)) return CL_DemoCompleted();

    clConn.lastPacketTime = cls.realtime;
    // Set before parsing, so that a recording made from this demo writes just the commands that
    // this message brings: with 20 before and 22 after, those are 21 and 22.
    clConn.lastWrittenCommand = clConn.serverCommandSequence;
    CL_ParseServerMessage(msg);
    // Comes after the parser, since the new message is encoded from the state that the parser
    // leaves.
    if (clConn.demorecording) CL_RerecordParsedMessage();
}

void CL_DemoCompleted() {
    // Reported before the disconnect, as the figures belong to the connection that it ends.
    if (comVars.timedemo->enabled()) ReportTimedDemo();
    CL_DisconnectIfRunning(true);
    CL_NextDemo();
}
