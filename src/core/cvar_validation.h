// Applying a variable's rule to a value.
#pragma once

#include <string_view>

#include "api/cvar.h"

/// The value to use in place of `value`, with a warning when they differ and `warn` is set.
/// It may be a view of one of the variable's own texts, or last only until the next call.
std::string_view Cvar_Validate(const cvar_t& variable, std::string_view value, bool warn);
