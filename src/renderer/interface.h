// The renderer's one entry point.
#pragma once

#include "api/renderer.h"
#include "api/renderer_services.h"

/// Keeps a copy of the services and returns the renderer's functions; null when the versions differ.
/// Nothing is started until `StartRegistration`.
const refFunctions_t* R_GetInterface(int apiVersion, const refServices_t& services);
