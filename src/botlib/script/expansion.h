// Replacing the use of a define by its tokens.
#pragma once

#include <string_view>

#include "botlib/script/source.h"

/// Reads the arguments of the define whose name was just read, and makes its expansion the next tokens to be read.
/// False after reporting why not.
bool Precomp_ExpandDefine(precompSource_t& source, std::string_view name, const precompDefine_t& define);
