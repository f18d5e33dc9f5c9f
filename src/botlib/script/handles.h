// The precompiler as modules use it, by handles. A call with a handle that is not open gives false and does nothing.
#pragma once

#include <span>
#include <string_view>

#include "api/botlib_script.h"

/// Handles run from 1 to this less one.
constexpr int MAX_SOURCE_HANDLES = 64;

/// Takes a whole game path. 0 when the file cannot be opened or no handle is free.
int Precomp_OpenHandle(std::string_view fileName);

bool Precomp_CloseHandle(int handle);

/// False, with a cleared token, when there is none to read.
bool Precomp_HandleToken(int handle, precomp_token_t& token);

/// The name that was opened, in at most `MAX_ZXPATH` bytes, and the line being read, which may be an included file's.
bool Precomp_HandleFileLine(int handle, std::span<char> fileName, int32_t& line);

/// Reports the handles that are open. They stay so: the client's modules outlive the server's use of the library.
void Precomp_CheckOpenHandles();
