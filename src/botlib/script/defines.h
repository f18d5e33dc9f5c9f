// Making and removing defines, in one source or for all.
#pragma once

#include <string_view>

#include "botlib/script/source.h"

/// Null when the source has no such define.
const precompDefine_t* Precomp_FindDefine(const precompSource_t& source, std::string_view name);

/// Each reads the rest of its directive's line; false after reporting an error.
bool Precomp_Define(precompSource_t& source);
bool Precomp_Undefine(precompSource_t& source);

/// Takes what would follow "#define" and gives that define to every source opened from now on.
bool Precomp_DefineGlobal(std::string_view definition);

const DefineTable& Precomp_GlobalDefines();
void Precomp_RemoveAllGlobalDefines();
