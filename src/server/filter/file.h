// The file of rules by which players are refused.
#pragma once

#include <string_view>

/// Loads the rules unless the file is as it was. An empty name drops them.
void SV_ReloadFilterFile(std::string_view name);
