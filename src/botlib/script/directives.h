// The precompiler's directives. They look like C's but are not: "#elif" and "#else" know only the branch just before
// them, and a skipped section silences only "#include", "#define" and "#undef". Stored scripts count on that.
#pragma once

#include "botlib/script/source.h"

/// Each runs the directive whose "#" or "$" was just read; false after reporting an error.
bool Precomp_RunHashDirective(precompSource_t& source);
bool Precomp_RunDollarDirective(precompSource_t& source);
