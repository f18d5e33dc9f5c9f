/*
 * Handles the commands that capture a playing demo as a video: it settles on a file name, checks
 * that the name may be written, stores it in `clConn` and starts the capture. "video" and
 * "video-pipe" share this path and differ in the extension and in the flag passed to the capture.
 */
#include "client/demo/video_commands.h"

#include "base/text.h"
#include "client/capture/capture.h"
#include "client/connection/connection.h"
#include "core/command_args.h"
#include "core/completion.h"
#include "core/print.h"
#include "filesystem/file.h"

namespace {

// As many as four digits can number, from "video0000" to "video9999".
constexpr int NUMBERED_NAMES = 10000;

// Base and extension stay apart because `clConn.videoName` keeps the base alone. The extension is
// a view, so the text it points to must outlive this object.
struct VideoName {
    FixedString<MAX_OSPATH> base;
    std::string_view extension;

    OSPath whole() const { return Formatted<sizeof(OSPath)>("%s.%s", base, extension); }
};

std::optional<VideoName> FirstFreeName(std::string_view extension) {
    for (int number = 0; number < NUMBERED_NAMES; ++number) {
        const VideoName name{Formatted<MAX_OSPATH>("videos/video%04d", number), extension};
        if (!FS_HomeGameFileExists(name.whole())) return name;
    }
    Com_Print("^1ERROR: no free file names to create video\n");
    return std::nullopt;
}

std::optional<VideoName> ChooseName(bool pipe) {
    std::string_view extension = pipe ? "mp4" : "avi";
    if (Cmd_ArgCount() < 2) return FirstFreeName(extension);

    std::string_view given = Cmd_Arg(1);
    if (pipe && !Com_PathExt(given).empty()) {  // The encoder chooses its container by the extension.
        // Read before the name is stripped: for "video-pipe clip.mkv" the base is "videos/clip"
        // and the extension "mkv".
        extension = Com_PathExt(given);
        given = Com_PathStripExt(given);
    }
    return VideoName{Formatted<MAX_OSPATH>("videos/%s", given), extension};
}

}  // namespace

void CL_Video_f() {
    if (!clConn.demoplaying) return Com_Print("The %s command can only be used when playing back demos\n", Cmd_Arg(0));
    if (CL_AviIsRecording()) return;  // Its further files are named after `videoName`, which therefore must stay.
    const bool pipe = EqualsNoCase(Cmd_Arg(0), "video-pipe");
    const std::optional<VideoName> name = ChooseName(pipe);
    // Nothing in `clConn` has changed yet, so a refused name leaves the state as it was.
    if (!name || !FS_CheckGameFileWritable("CL_Video_f", name->whole())) return;

    // The remainder and the count of files start afresh before the capture begins.
    clConn.videoFrameRemainder = 0;
    clConn.videoSplitCount = 0;
    clConn.videoName = name->base;
    CL_AviStart(name->whole(), pipe);
}

void CL_CompleteVideoName(std::string_view, int argNumber) {
    if (argNumber == 2) EditLine_CompleteFileName("videos", ".avi", true, FSLIST_DIRS | FSLIST_IGNORE_PURE);
}
