// The text of all shader scripts, read once at the renderer's start and indexed by name.
#pragma once

#include <string_view>

struct ShaderDefinition {
    std::string_view name;
    std::string_view body;  // From after the name to the end of its file.
    bool extended;
};

/// A listed file that cannot be read is a drop error; a damaged one is left out.
void R_ScanShaderScripts();

/// Null when no script has the name. Of several, an extended script's wins, then that of the file listed first, and
/// then the last in that file: archives override shaders by this order.
const ShaderDefinition* R_FindShaderDefinition(std::string_view name);
