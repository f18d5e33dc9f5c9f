// "surfaceParm": the flags that the map compiler gives a shader's surfaces and brushes.
#include "api/trace.h"
#include "renderer/shader/script/parser.h"

namespace {

// Names that set bits in contentFlags. These are separate from the surface bits below, so a row
// must stand in the table that matches its flag word.
constexpr Named<int32_t> CONTENT_PARMS[] = {
    {"water", CFLAG_WATER},
    {"slime", CFLAG_SLIME},
    {"lava", CFLAG_LAVA},
    {"playerclip", CFLAG_PLAYERCLIP},
    {"monsterclip", CFLAG_MONSTERCLIP},
    {"nodrop", CFLAG_NODROP},
    {"origin", CFLAG_ORIGIN},
    {"trans", CFLAG_TRANS},
    {"detail", CFLAG_DETAIL},
    {"structural", CFLAG_STRUCTURAL},
    {"areaportal", CFLAG_AREAPORTAL},
    {"clusterportal", CFLAG_CLUSTERPORTAL},
    {"donotenter", CFLAG_DONOTENTER},
    {"fog", CFLAG_FOG},
};

constexpr Named<int32_t> SURFACE_PARMS[] = {
    {"nonsolid", SFLAG_NONSOLID},
    {"sky", SFLAG_SKY},
    {"lightfilter", SFLAG_LIGHTFILTER},
    {"alphashadow", SFLAG_ALPHASHADOW},
    {"hint", SFLAG_HINT},
    {"slick", SFLAG_SLICK},
    {"noimpact", SFLAG_NOIMPACT},
    {"nomarks", SFLAG_NOMARKS},
    {"ladder", SFLAG_LADDER},
    {"nodamage", SFLAG_NODAMAGE},
    {"metalsteps", SFLAG_METALSTEPS},
    {"flesh", SFLAG_FLESH},
    {"nosteps", SFLAG_NOSTEPS},
    {"nodraw", SFLAG_NODRAW},
    {"pointlight", SFLAG_POINTLIGHT},
    {"nolightmap", SFLAG_NOLIGHTMAP},
    {"nodlight", SFLAG_NODLIGHT},
    {"dust", SFLAG_DUST},
};

}  // namespace

// Reads one name per keyword and adds its bit to those already set, so several lines add up:
// "trans" on one and "nomarks" on another leave CFLAG_TRANS in contentFlags and SFLAG_NOMARKS in
// surfaceFlags. A name found in neither table is passed over without a warning.
void R_ParseSurfaceParm(ShaderReader& in) {
    const std::string_view name = in.argument();
    if (const auto* parm = FindNamed(CONTENT_PARMS, name)) in.shader.contentFlags |= parm->value;
    // Not an else: a name listed in both tables would set both flags.
    if (const auto* parm = FindNamed(SURFACE_PARMS, name)) in.shader.surfaceFlags |= parm->value;
}
