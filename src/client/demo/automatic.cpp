/*
 * Compares the client's state with the recording flag and starts or stops a demo where they
 * disagree. The start goes through the "record" command, with a name made of the local time, the
 * server and the map; the stop calls the recorder directly.
 */
#include "client/demo/automatic.h"

#include "base/text.h"
#include "client/connection/connection.h"
#include "client/demo/recording.h"
#include "client/level.h"
#include "client/state.h"
#include "client/variables.h"
#include "core/clock.h"
#include "core/command_buffer.h"

namespace {

// False while a demo plays, so a recording made from another demo is neither started nor ended
// here.
bool RecordsAutomatically() { return clVars.autoRecordDemo->enabled() && !clConn.demoplaying; }

/// The server chooses the map's name, which must become neither a path nor a second word of the command.
FixedString<MAX_OSPATH> AsPartOfFileName(std::string_view text) {
    FixedString<MAX_OSPATH> name;
    for (char c : text) {
        if (c == ':') c = '.';
        const bool fits = IsLetter(c) || IsDigit(c) || Contains("-+.[]()", c);
        const bool doublesDot = c == '.' && name.view().ends_with('.');  // No game path may hold "..".
        // "a:b/c" becomes "a.b_c", and "a..b" becomes "a._b", since the second dot is replaced.
        name += fits && !doublesDot ? c : '_';
    }
    return name;
}

void StartRecording() {
    const CalendarTime now = Com_LocalCalendar();
    // The calendar counts years from 1900 and months from 0.
    const auto stamp = Formatted<32>("%04d%02d%02d%02d%02d%02d", 1900 + now.yearsSince1900, 1 + now.month,
                                     now.dayOfMonth, now.hour, now.minute, now.second);
    Cbuf_ExecuteText(EXEC_NOW, Com_FormatTemp("record %s-%s-%s", stamp, AsPartOfFileName(cls.servername),
                                              AsPartOfFileName(Com_PathStripExt(Com_PathTail(cl.mapname)))));
}

}  // namespace

void CL_FollowAutoRecording() {
    // Harmless in each frame outside the game, since the callee does nothing unless a recording
    // runs.
    if (cls.state != CONNSTATE_IN_GAME) return CL_EndAutoRecording();
    if (RecordsAutomatically() && !clConn.demorecording) StartRecording();
}

void CL_EndAutoRecording() {
    if (RecordsAutomatically() && clConn.demorecording) CL_StopRecord_f();
}
