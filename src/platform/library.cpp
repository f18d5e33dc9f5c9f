#include "platform/library.h"

#include "base/error.h"
#include "base/path.h"
#include "base/text.h"
#include "platform/native_loader.h"

namespace {

int symbolFailures = 0;

}  // namespace

NativeLibrary* Sys_LoadLibrary(std::string_view path) {
    if (path.empty()) return nullptr;
    if (!Com_NamesCode(path) && !EndsWithNoCase(path, ".pk3")) {
        Base_RaiseError(ERR_FATAL, "Sys_LoadLibrary: Unable to load library with '%s' extension", Com_PathExt(path));
    }
    // An archive can be a download, and the system would load one that is really a library.
    return Com_NamesCode(path) ? Sys_OpenNativeLibrary(path) : nullptr;
}

void* Sys_LookupSymbol(NativeLibrary* library, const char* name) {
    void* const address = library && name && *name ? Sys_FindNativeSymbol(library, name) : nullptr;
    if (!address) ++symbolFailures;
    return address;
}

int Sys_TakeSymbolFailures() { return std::exchange(symbolFailures, 0); }
