/*
 * Prints the statistics that the number in `r_speeds` selects, and nothing for a number without a
 * report. The figures are read from counters in `backEnd` and `frontEnd`, and none is changed or
 * reset here.
 */
#include "renderer/backend/frame/speeds.h"

#include "renderer/backend/state.h"
#include "renderer/gl/driver.h"
#include "renderer/image/registry.h"
#include "renderer/scene/cull.h"
#include "renderer/scene/front_end.h"
#include "renderer/services.h"
#include "renderer/variables.h"
#include "renderer/world/visibility.h"

namespace {

// These are the numbers a user gives to `r_speeds`, so their order is fixed. They start at 1,
// which leaves 0 without a report.
enum SpeedsReport {
    SPEEDS_TOTALS = 1,
    SPEEDS_CULLING,
    SPEEDS_CLUSTER,
    SPEEDS_DLIGHTS,
    SPEEDS_FAR_PLANE,
    SPEEDS_FLARES
};

void PrintTotals(const BackEndCounters& drawn) {
    // In floating point, so that the overdraw below keeps its fraction: 460800 over 640 by 480
    // pixels prints as 1.50.
    const double pixels = static_cast<double>(glConfig.vidWidth) * glConfig.vidHeight;
    R_Print("%i/%i shaders/surfs %i leafs %i verts %i/%i tris %.2f mtex %.2f dc\n", drawn.ordinary.batches,
            drawn.surfaces, frontEnd.counters.leaves, drawn.ordinary.vertexes, drawn.ordinary.indexes / 3,
            drawn.totalIndexes / 3, R_CountUsedTexels(backEnd.lastFrameDrawn) * 1e-6, drawn.overdraw / pixels);
}

// Sphere tests come first, then box tests, each as the numbers found inside, cut and outside.
void PrintCulling(std::string_view kind, const CullCounters& tests) {
    R_Print("(%s) %i sin %i sclip  %i sout %i bin %i bclip %i bout\n", kind, tests.sphere[CULLED_NOT],
            tests.sphere[CULLED_PARTLY], tests.sphere[CULLED_WHOLLY], tests.box[CULLED_NOT], tests.box[CULLED_PARTLY],
            tests.box[CULLED_WHOLLY]);
}

void PrintDlights(const BackEndCounters& drawn) {
    // The back end's count decides for the whole line, so the front end's surface figures go
    // unprinted too while no dlight vertexes were drawn.
    if (drawn.dlightVertexes == 0) return;
    R_Print("dlight srf:%i  culled:%i  verts:%i  tris:%i\n", frontEnd.counters.dlightSurfaces,
            frontEnd.counters.dlightSurfacesCulled, drawn.dlightVertexes, drawn.dlightIndexes / 3);
}

}  // namespace

void R_PrintSpeeds() {
    const BackEndCounters& drawn = backEnd.counters;
    switch (r_speeds->integer) {
        case SPEEDS_TOTALS: return PrintTotals(drawn);
        case SPEEDS_CULLING:
            PrintCulling("patch", frontEnd.counters.patches);
            return PrintCulling("md3", frontEnd.counters.md3);
        case SPEEDS_CLUSTER: return R_Print("viewcluster: %i\n", R_ViewCluster());
        case SPEEDS_DLIGHTS: return PrintDlights(drawn);
        case SPEEDS_FAR_PLANE: return R_Print("zFar: %.0f\n", frontEnd.view.farPlane);
        case SPEEDS_FLARES:
            return R_Print("flare adds:%i tests:%i renders:%i\n", drawn.flareAdds, drawn.flareTests,
                           drawn.flareRenders);
        default: return;
    }
}
