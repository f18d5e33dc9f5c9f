// Starting and stopping the renderer, which happens at every change of level.
#pragma once

#include "api/renderer.h"

/// Starts everything afresh. The window and the driver are kept if the last shutdown left them.
void RE_StartRegistration(glDriverConfig_t& config);

/// May follow a start that an error cut short.
void RE_Shutdown(rendererShutdown_t level);
