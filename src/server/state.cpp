/*
 * Tells whether a server runs, and empties the level's record between levels.
 */
#include "server/state.h"

#include <memory>

#include "core/engine_state.h"
#include "core/zone.h"
#include "server/variables.h"
#include "server/world/sectors.h"

bool SV_IsRunning() { return IsEnabled(comVars.svRunning); }

void SV_ClearLevel() {
    for (const std::string_view text : svLevel.configStrings) {
        if (text.data()) Z_Free(text.data());
    }
    // Read before the record is built anew, which sets its time to 0.
    const int32_t keptTime = svVars.levelTimeReset->enabled() ? 0 : svLevel.levelTime;
    std::construct_at(&svLevel);
    svLevel.levelTime = keptTime;
    SV_ClearWorld();
}
