// A user-interface module without menus, which leaves the keys to the console and the bindings.

#include "api/ui_calls.h"
#include "runtime/module.h"

intptr_t ModuleMain(int32_t call, int32_t, int32_t, int32_t) { return call == UIVM_API_VERSION ? UI_API_VERSION : 0; }
