// Starting and stopping the client as a whole.
#pragma once

#include <string_view>

/// Opens no window yet: starting the modules does.
void CL_Initialize();

/// Does nothing when the client is not running.
void CL_Shutdown(std::string_view reason, bool quitting);
