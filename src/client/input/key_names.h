// The names by which users and scripts refer to keys.
#pragma once

#include <string_view>

#include "base/function.h"

/// Takes a character, a name of any case, or "0x" and two digits; -1 for anything else.
int Key_StringToKeynum(std::string_view name);

/// The view lasts until the next call.
std::string_view Key_KeynumToString(int key);

void Key_ForEachKeyName(FunctionRef<void(std::string_view name)> visit);
