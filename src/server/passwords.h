// Keeping passwords out of the console and the log.
#pragma once

#include <string_view>

#include "base/fixed_string.h"
#include "base/limits.h"

/// A command line or an info string to print: it ends at the first name of a password, whose value would follow.
FixedString<MAX_STRING_CHARS> SV_HidePasswords(std::string_view text);
