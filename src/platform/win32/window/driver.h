// The OpenGL library's calls that connect it to a window.
#pragma once

#include <windows.h>

/// All null while no driver is bound.
struct WglFunctions {
    PROC(WINAPI* wglGetProcAddress)(const char* name);
    HGLRC(WINAPI* wglCreateContext)(HDC device);
    BOOL(WINAPI* wglDeleteContext)(HGLRC context);
    HGLRC(WINAPI* wglGetCurrentContext)();
    BOOL(WINAPI* wglMakeCurrent)(HDC device, HGLRC context);
    BOOL(WINAPI* wglSwapIntervalEXT)(int interval);  // Optional.
};
inline WglFunctions wgl{};
