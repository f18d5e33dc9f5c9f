/*
 * Gives each module access to its own file handles only. `FS_OwnerOpen` stamps the owner on the
 * slot, the other calls compare it before they pass the request on, and `FS_CloseOwnerHandles`
 * frees what an owner left open. A foreign handle is no error: the call just does nothing and
 * returns 0 or -1 where it has a result.
 */
#include "filesystem/module_files.h"

#include "core/print.h"
#include "filesystem/file.h"
#include "filesystem/guest_files.h"
#include "filesystem/handles/handle_table.h"
#include "filesystem/locations.h"
#include "filesystem/names.h"
#include "filesystem/search/search_path.h"
#include "platform/library.h"

namespace {

bool Owns(fsOwner_t owner, fsHandle_t handle) {
    // A handle that isn't open finds no file and so belongs to nobody.
    const fsOpenFile_t* file = FS_FindOpenFile(handle);
    return file && file->owner == owner;
}

}  // namespace

int32_t FS_OwnerOpen(std::string_view name, fsHandle_t* handle, fsOpenMode_t mode, fsOwner_t owner) {
    // Reading without a place for the handle only asks for the length; nothing is opened. A file
    // that scripts may not read answers -1, like a missing one.
    if (!handle && mode == FSOM_READ) {
        bool inArchive = false;
        const int32_t length = name.empty() ? -1 : FS_FileLength(name, &inArchive);
        return length >= 0 && FS_RefusesScriptRead(name, inArchive) ? -1 : length;
    }
    // Nobody could close a file opened for writing without a handle. The range relies on the order
    // of the modes in the enum.
    if (!handle && mode >= FSOM_WRITE && mode <= FSOM_APPEND_FLUSH) return -1;

    const OpenedFile file = FSH_FOpenFile(name, mode);
    if (file) FS_Slot(file.handle).owner = owner;
    // Written after a failure too, so the caller doesn't keep an old value.
    if (handle) *handle = file.handle;
    return file.length;
}

int32_t FS_OwnerRead(MutableBytes buffer, fsHandle_t handle, fsOwner_t owner) {
    return Owns(owner, handle) ? FS_Read(buffer, handle) : 0;
}

void FS_OwnerWrite(Bytes data, fsHandle_t handle, fsOwner_t owner) {
    if (Owns(owner, handle)) FS_Write(data, handle);
}

int32_t FS_OwnerSeek(fsHandle_t handle, int32_t offset, fsSeekOrigin_t origin, fsOwner_t owner) {
    return Owns(owner, handle) ? FS_Seek(handle, offset, origin) : -1;
}

void FS_OwnerClose(fsHandle_t handle, fsOwner_t owner) {
    if (Owns(owner, handle)) FS_CloseHandle(handle);
}

void FS_CloseOwnerHandles(fsOwner_t owner) {
    FS_ForEachOpenFile([&](fsHandle_t handle, const fsOpenFile_t& file) {
        if (file.owner != owner) return;
        Com_Print("^3%s:%i:%s leaked filehandle\n", FS_OwnerTag(owner), handle, file.name);
        // Freed after the message, which still reads the name from the slot.
        FS_FreeSlot(handle);
    });
}

NativeLibrary* FS_OpenModuleLibrary(std::string_view path) {
    if (FS_HasTraversal(path)) return nullptr;
    for (const fsSearchNode_t* node : FS_SearchPath()) {
        if (!node->isPlainDirectory()) continue;
        // `path` stands in the game directory's place, directly below the root, so it has to name
        // that directory itself. The first library that loads wins.
        if (NativeLibrary* library = Sys_LoadLibrary(FS_MakeOSPath(node->dir->root, path))) return library;
    }
    return nullptr;
}
