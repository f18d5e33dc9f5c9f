// The check of freshly read lumps, after which all other code trusts their numbers.
#pragma once

#include <optional>
#include <string_view>

/// The name of the first of the world's lumps that holds a bad number, if there is one.
std::optional<std::string_view> AAS_FindBadLump();
