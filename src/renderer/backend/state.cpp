/*
 * Brings the state that the batch and stage code share to its starting point.
 */
#include "renderer/backend/state.h"

#include "renderer/backend/frame/commands.h"
#include "renderer/backend/sky/sky.h"
#include "renderer/backend/stage/waves.h"
#include "renderer/backend/surfaces/tessellate.h"
#include "renderer/shader/registry.h"

void RB_InitBackEnd() {
    backEnd = {};
    tess = {};
    // Has to follow the reset of `tess`. A stage with TEXGEN_NONE reads through these pointers.
    tess.stageTexCoordPtr.fill(tess.texCoords[TEXCOORDS_IDENTITY].data());
    R_InitNoise();
    R_InitCommandList();

    viewHooks.queueDrawSurfaces = R_QueueDrawSurfaces;
    viewHooks.probeSurface = RB_ProbeSurface;
    shaderHooks.skyParsed = R_BuildSkyCoordTables;
}
