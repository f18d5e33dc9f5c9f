// Starting the external encoder.
#pragma once

#include <string_view>

#include "api/files.h"

/// A handle to the input of an encoder that writes the game file `name`, as `cl_aviPipeFormat` says; 0 on failure.
fsHandle_t CL_StartEncoder(std::string_view name);
