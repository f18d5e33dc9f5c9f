// What the client asks of the subsystems beside it, and of those that it knows only by their function tables.
#pragma once

#include <string_view>

#include "base/function.h"

struct botlib_api_t;
struct refFunctions_t;
struct refServices_t;

struct ClientHooks {
    /// The renderer's entry. Null when it speaks another version.
    Hook<const refFunctions_t*(int version, const refServices_t& services)> connectRenderer;
    /// Whose precompiler reads the modules' scripts.
    Hook<const botlib_api_t*()> botLibrary;
    Hook<void(std::string_view reason)> stopLocalServer;
    Hook<void(int msec)> runLocalServerFrame;
};
inline ClientHooks clientHooks;
