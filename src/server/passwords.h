// Passwords: what a request must give to match one, and keeping them out of the console and the log.
#pragma once

#include <string_view>

#include "base/fixed_string.h"
#include "base/limits.h"

/// Whether `given`, a password as a request carried it, is `password` itself, byte for byte. An empty password, or
/// one that a request cannot carry (`SV_IsCarriable`), matches nothing.
bool SV_IsPassword(std::string_view given, std::string_view password);

/// Whether a request can carry every character of `text`: the packet reader gives '%' and the bytes from 128 on as '.',
/// so a text that holds any of them arrives as another.
bool SV_IsCarriable(std::string_view text);

/// Says of each password that no request can carry (the remote console's two and the private slots') that nothing
/// can match it: once for each value that it takes, and never with the value. Call it wherever a password may have
/// been set or is about to be asked for.
void SV_CheckPasswordsCarriable();

/// Forgets what the check has said, so that it speaks again of the passwords as they are.
void SV_InitPasswordChecks();

/// A command line or an info string to print: it ends at the first name of a password, whose value would follow.
FixedString<MAX_STRING_CHARS> SV_HidePasswords(std::string_view text);
