// The file of rules by which players are refused. It lies in the home path's game directory.
#pragma once

#include <string_view>

#include "server/filter/rule.h"

/// Forgets the rules without freeing them, for a start on fresh zones.
void SV_InitFilter();

/// The rules in force; null for none.
const FilterNode* SV_FilterRules();

/// Loads the rules unless the file is as it was, and saves it when some have expired. An empty name drops them.
void SV_ReloadFilterFile(std::string_view name);

/// The same, putting `newRules` in front and saving them. A file that is not understood is never written.
void SV_UpdateFilterFile(std::string_view name, FilterList newRules);
