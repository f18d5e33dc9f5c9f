// The regular expressions that keep unwanted lines out of the console.
#pragma once

#include <string_view>

/// Registers and compiles "con_filter0" to "con_filter9".
void Con_InitFilters();

/// Whether any pattern matches the text without its colour escapes.
bool Con_IsFiltered(std::string_view text);

/// "pcre_version".
void Con_PcreVersion_f();
