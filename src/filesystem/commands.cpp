/*
 * Console commands that show the search path, the open files and where a file is found, list
 * directories and restart the file system. The handlers take their arguments from the command
 * system and print what they find. Those for the search path go through it node by node, where a
 * node is either a directory or an archive. One table serves both adding and removing, so the two
 * cover the same commands.
 */
#include "filesystem/commands.h"

#include "core/command.h"
#include "core/command_args.h"
#include "core/completion.h"
#include "core/print.h"
#include "filesystem/file.h"
#include "filesystem/handles/handle_table.h"
#include "filesystem/lifecycle.h"
#include "filesystem/listing.h"
#include "filesystem/locations.h"
#include "filesystem/names.h"
#include "filesystem/search/pure_list.h"
#include "filesystem/search/search_path.h"
#include "filesystem/stream.h"

namespace {

constexpr int MAX_PLACES_SHOWN = 32;

void PrintSearchNode(const fsSearchNode_t& node) {
    // A node without a directory must have an archive, which the lines below use unchecked.
    if (node.dir) return Com_Print("%s%c%s\n", node.dir->root, '\\', node.dir->name);
    Com_Print("%s (%i files)\n", node.pak->osPath, node.pak->fileCount());
    if (FS_IsPure())
        Com_PrintText(FS_PakIsAllowed(*node.pak) ? "    on the pure list\n" : "^3    not on the pure list\n");
}

void FS_Path_f() {
    Com_Print("Current search path:\n");
    for (const fsSearchNode_t* node : FS_SearchPath()) PrintSearchNode(*node);
    Com_Print("\n");
    FS_ForEachOpenFile(
        [](fsHandle_t handle, const fsOpenFile_t& file) { Com_Print("handle %i: %s\n", handle, file.name); });
}

void FS_Lsof_f() {
    FS_ForEachOpenFile([](fsHandle_t handle, const fsOpenFile_t& file) {
        Com_Print("%2i %2s %s\n", handle, FS_OwnerTag(file.owner), file.name);
    });
}

void FS_TouchFile_f() {
    if (Cmd_ArgCount() != 2) return Com_Print("Usage: touchFile <file>\n");
    // Opening is the whole purpose: the handle is closed at once, and nothing is read or printed
    // here.
    FS_CloseHandle(FS_FOpenFileRead(Cmd_Arg(1), false).handle);
}

/// Prints up to `limit` places where one entry of the search path has the file, and returns their number.
int PrintPlaces(const fsSearchNode_t& node, const HashedName& name, int limit) {
    if (const fsDir_t* dir = node.dir) {
        // The name is checked before a path is made from it. Opening the file is the test of its
        // presence, and the stream is dropped again at once.
        if (FS_HasTraversal(name.text) || !OpenStream(FS_MakeOSPath(dir->root, dir->name, name.text), "rb")) return 0;
        Com_Print("File \"%s\" found at \"%s\"\n", name.text, FS_MakeOSPath(dir->root, dir->name));
        return 1;
    }
    int places = 0;
    // An archive may hold a name several times. Each lookup goes on from the entry before, so the
    // last one in the directory, which a plain lookup gives, is printed first.
    for (const fsPakEntry_t* entry = FS_FindPakEntry(*node.pak, name); entry && places < limit; ++places) {
        Com_Print("File \"%s\" found in \"%s\"\n", name.text, node.pak->osPath);
        entry = FS_FindPakEntry(*node.pak, name, entry);
    }
    return places;
}

void FS_Which_f() {
    if (Cmd_Arg(1).empty()) return Com_Print("Usage: which <file>\n");
    // Archive entries are looked up by their relative path, so "/x.cfg" has to become "x.cfg". The
    // hash is computed once for all archives.
    const HashedName name(WithoutLeadingSeparator(Cmd_Arg(1)));
    int places = 0;
    for (const fsSearchNode_t* node : FS_SearchPath()) {
        // The limit covers the whole search path: after 30 places the next node may print 2. Later
        // nodes are passed over without a lookup.
        if (places < MAX_PLACES_SHOWN) places += PrintPlaces(*node, name, MAX_PLACES_SHOWN - places);
    }
    if (places == 0) Com_Print("File not found: \"%s\"\n", name.text);
}

void FS_WhichCompletion(std::string_view, int argNumber) {
    // The pure list is ignored because `which` itself reports archives whether or not they are on
    // it.
    if (argNumber == 2) EditLine_CompleteFileName("", "", false, FSLIST_EVERYWHERE | FSLIST_IGNORE_PURE);
}

void FS_Dir_f() {
    if (Cmd_ArgCount() < 2 || Cmd_ArgCount() > 3) return Com_Print("usage: dir <directory> [extension]\n");
    Com_Print("Directory of %s %s\n", Cmd_Arg(1), Cmd_Arg(2));
    Com_Print("---------------\n");
    for (const std::string& name : FS_ListFilesInDir(Cmd_Arg(1), Cmd_Arg(2))) Com_Print("%s\n", name);
}

void FS_FDir_f() {
    if (Cmd_ArgCount() < 2) {
        Com_Print("usage: fdir <filter>\n");
        Com_Print("example: fdir *vxdm*.bsp\n");
        return;
    }
    Com_Print("---------------\n");
    // Directory and extension are empty, so the filter alone narrows the list. Unlike the
    // completion of `which`, this does not ask to ignore the pure list.
    const FileList names = FS_SortedForDisplay(FS_ListFiltered("", "", Cmd_Arg(1), FSLIST_EVERYWHERE));
    for (const std::string& name : names) Com_Print("%s\n", name);
    Com_Print("%d files listed\n", names.size());
}

// The third field, the completion of arguments, is optional.
constexpr CommandDefinition COMMANDS[] = {
    {"path", FS_Path_f},
    {"dir", FS_Dir_f},
    {"fdir", FS_FDir_f},
    {"touchFile", FS_TouchFile_f},
    {"which", FS_Which_f, FS_WhichCompletion},
    {"lsof", FS_Lsof_f},
    {"fs_restart", FS_RestartCmd_f},
};

}  // namespace

void FS_AddCommands() { Cmd_AddCommands(COMMANDS); }

void FS_RemoveCommands() { Cmd_DeleteCommands(COMMANDS); }
