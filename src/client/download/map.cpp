/*
 * Holds the client's single map download and passes its start, steps, cancelling and status on to
 * the `Com_DL` functions. A request from the console must find a configured source, pass the name
 * check and, for `dlmap`, find no archive with that map before the transfer begins.
 */
#include "client/download/map.h"

#include "base/text.h"
#include "client/download/map_transfer.h"
#include "client/variables.h"
#include "core/command_args.h"
#include "core/print.h"
#include "filesystem/names.h"
#include "filesystem/references.h"

namespace {

constexpr std::size_t MAX_MAP_NAME = 255;

dlTransfer_t download;

bool IsMapWanted(std::string_view name) {
    name = name.substr(0, MAX_MAP_NAME);
    // The suffix comes off first, so that "q3x.pk3" is looked up as "maps/q3x.bsp".
    FS_TrimSuffix(name, ".pk3");
    if (name.empty()) return false;
    const std::optional<ContainingPak> holder = FS_PakContainingFile(Com_FormatTemp("maps/%s.bsp", name));
    if (holder) Com_Print("^3 map %s already exists in %s.pk3\n", name, holder->name);
    return !holder;
}

}  // namespace

void CL_Download_f() {
    if (Cmd_Arg(1).empty()) return Com_Print("usage: %s <mapname>\n", Cmd_Arg(0));
    if (Cmd_Arg(1) == "-") return CL_CancelMapDownload();
    // The command's own word goes along, because it decides whether a map already present stops
    // the download.
    CL_UIStartDownload(Cmd_Arg(0), Cmd_Arg(1), false);
}

bool CL_StartMapDownload(std::string_view command, std::string_view name, bool automatic) {
    name = Com_SkipOverSet(name, "/\\");
    // Only the last path component is checked, since the local file is named after that alone; the
    // directories before it go only into the URL.
    if (!Com_DL_NameIsSafe(Com_PathTail(name))) {
        Com_Print("^3invalid file name: '%s'.\n", Com_PathTail(name));
        return false;
    }
    if (EqualsNoCase(command, "dlmap") && !IsMapWanted(name)) return false;
    return Com_DL_Begin(download, name, clVars.downloadSource->string, automatic);
}

bool CL_UIStartDownload(std::string_view command, std::string_view name, bool automatic) {
    if (!clVars.downloadSource->string.empty()) return CL_StartMapDownload(command, name, automatic);
    Com_Print("^3dl_source cvar is not set\n");
    return false;
}

bool CL_MapDownloadActive() { return Com_DL_Active(download); }

bool CL_MapDownloadAwaited() { return download.interactive; }

void CL_StepMapDownload() {
    if (CL_MapDownloadActive()) Com_DL_Step(download);
}

void CL_CancelMapDownload() { Com_DL_Reset(download); }

void CL_CancelInteractiveMapDownload() {
    if (CL_MapDownloadAwaited()) CL_CancelMapDownload();
}

std::string_view CL_MapDownloadStatus() { return download.progress; }
