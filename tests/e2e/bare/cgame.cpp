// A client-game module that draws nothing, and shows the view of the newest user command in two variables.

#include "api/cgame_calls.h"
#include "api/game_state.h"
#include "runtime/module.h"
#include "shared/text.h"

namespace {

void PublishDegrees(const char* variable, int32_t angle) {
    Syscall(cgameTrap_t::SetCvar, variable, Join(static_cast<int16_t>(angle) * 360 / 65536).c_str());
}

}  // namespace

intptr_t ModuleMain(int32_t call, int32_t, int32_t, int32_t) {
    if (call != CGAMEVM_DRAW_FRAME) return 0;
    Syscall(cgameTrap_t::SetUserCmdValues, 0, 1.0f);
    usercmd_t command{};
    Syscall(cgameTrap_t::GetUserCmd, Syscall(cgameTrap_t::NewestUserCmd), &command);
    PublishDegrees("bare_pitch", command.angles[0]);
    PublishDegrees("bare_yaw", command.angles[1]);
    return 0;
}
