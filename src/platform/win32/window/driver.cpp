/*
 * Loads the OpenGL library and fills the `wgl` table with its window system calls.
 * `GLW_BindDriver` comes first, and the optional swap control is looked up separately. The library
 * can outlive the table, so unbinding without unloading makes the next bind under the same name
 * cheaper.
 */
#include "platform/win32/window/driver.h"

#include "core/print.h"
#include "platform/library.h"
#include "platform/window/native.h"

namespace {

NativeLibrary* library = nullptr;
FixedString<MAX_PATH> libraryName;

bool LoadDriverLibrary(std::string_view name) {
    const auto file = Formatted<MAX_PATH>("%s%s", name, LIBRARY_EXTENSION);
    library = Sys_LoadLibrary(file);
    libraryName = name;
    if (library) {
        Com_Print("...loading '%s' : succeeded\n", Sys_LibraryPath(library).value_or(file.c_str()));
    } else {
        Com_Print("...loading '%s' : ^3failed\n", file);
    }
    return library != nullptr;
}

template <typename Function>
bool Bind(Function*& function, const char* name) {
    function = reinterpret_cast<Function*>(GLW_GetProcAddress(name));
    return function != nullptr;
}

}  // namespace

void* GLW_GetProcAddress(const char* name) {
    void* const exported = Sys_LookupSymbol(library, name);
    // The library's exports come first, since wglGetProcAddress serves extensions and does not
    // return the oldest OpenGL functions. While that pointer is itself being looked up the table
    // has none, and a missing export gives null.
    return exported || !wgl.wglGetProcAddress ? exported : reinterpret_cast<void*>(wgl.wglGetProcAddress(name));
}

bool GLW_BindDriver(std::string_view name) {
    if (libraryName != name) GLW_UnbindDriver(true);
    if (!library && !LoadDriverLibrary(name)) return false;
    Sys_TakeSymbolFailures();
    const bool bound =
        Bind(wgl.wglGetProcAddress, "wglGetProcAddress") && Bind(wgl.wglCreateContext, "wglCreateContext") &&
        Bind(wgl.wglDeleteContext, "wglDeleteContext") && Bind(wgl.wglGetCurrentContext, "wglGetCurrentContext") &&
        Bind(wgl.wglMakeCurrent, "wglMakeCurrent");
    if (!bound) Com_Print("Error resolving core Win32 functions\n");
    return bound;
}

void GLW_UnbindDriver(bool unload) {
    if (unload && library) {
        Com_Print("...unloading OpenGL DLL\n");
        Sys_UnloadLibrary(std::exchange(library, nullptr));
    }
    wgl = {};
}

// The last pointer that `GLW_BindDriver` fills, so starting from an empty table it is set only if
// the others were found.
bool GLW_IsDriverBound() { return wgl.wglMakeCurrent != nullptr; }

// Needs a current context, without which wglGetProcAddress finds no extension.
bool GLW_BindSwapControl() { return Bind(wgl.wglSwapIntervalEXT, "wglSwapIntervalEXT"); }

void GLW_SetSwapInterval(int interval) {
    if (wgl.wglSwapIntervalEXT) wgl.wglSwapIntervalEXT(interval);
}
