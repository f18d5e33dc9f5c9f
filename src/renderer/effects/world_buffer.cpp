// The world vertex buffer. Each shader's surfaces form one block of structure-of-arrays data: positions, normals,
// then every stage's colours and texture coordinates; the indexes of each block count from its first vertex.

#include "renderer/effects/world_buffer.h"

#include <algorithm>
#include <vector>

#include "api/trace.h"

#include "renderer/backend/batch.h"
#include "renderer/backend/draw.h"
#include "renderer/backend/stage/colors.h"
#include "renderer/backend/stage/fog.h"
#include "renderer/backend/stage/tex_coords.h"
#include "renderer/backend/state.h"
#include "renderer/backend/surfaces/tessellate.h"
#include "renderer/effects/programs.h"
#include "renderer/gl/driver.h"
#include "renderer/gl/functions.h"
#include "renderer/gl/state_cache.h"
#include "renderer/image/registry.h"
#include "renderer/services.h"
#include "renderer/variables.h"
#include "renderer/world/surfaces.h"
#include "renderer/world/world.h"

namespace {

// Stores the world's unchanging surfaces in one vertex and one index buffer when a map loads, then
// draws queued surfaces from there, a shader at a time. R_BuildWorldVBO first accepts shaders and
// adds up their sizes, then tessellates each surface through `tess`, from where
// RB_StoreBatchInWorldBuffer copies it into the shader's block, and finally uploads both arrays.
// When drawing, item numbers gather in a queue, and RB_DrawWorldBatch joins neighbouring items
// into runs and repeats those for each stage. Stages go through generated ARB programs, cached by
// key, or through the texture units. The global `buffer` carries all of this state from loading to
// drawing, until R_FreeWorldVBO resets it.
constexpr int POSITION_BYTES = 16;
// Positions and normals are copied as whole BatchVec3 elements, so both sizes must equal that
// type's. GL reads three floats of each and steps over the rest.
constexpr int NORMAL_BYTES = 16;
constexpr int COLOR_BYTES = 4;
constexpr int TEXCOORD_BYTES = 8;
constexpr int MAX_BUFFER_STAGES = 8;
constexpr int SHORT_RUN = 320;  // Runs of fewer indexes are copied into one list of the client's.
// Both kinds of key end at 63: a vertex key is at most 3 + 12 + 48, a fragment key at most 1 + 2 +
// 4 * (3 + 12). A further fog, alpha or texture code needs more room here.
constexpr int PROGRAM_KEYS = 64;
constexpr int MIN_TEXTURE_UNITS = 3;
// The program texts name this unit literally as texture[2], so the two must change together. It is
// also why three texture units are the minimum.
constexpr int FOG_UNIT = 2;

// These two bits join the BUNDLE_TEXTURE bits in a stage's bundleMask. A set bit means that the
// vertex program computes the coordinates of that texture, so no array is stored for it.
constexpr uint32_t BUNDLE_ENVIRONMENT0 = 0x4;
constexpr uint32_t BUNDLE_ENVIRONMENT1 = 0x8;

// Where one surface lies in the index data. A firstIndex of -1 marks an item with nothing stored
// yet; the first stored batch sets the place, and further batches of the same surface only raise
// the counts.
struct WorldItem {
    int firstIndex = -1;  // In its shader's block of indexes.
    int indexOffset = 0;  // In bytes, in the index data.
    int indexCount = 0;
    int vertexCount = 0;
};
static_assert(sizeof(WorldItem) == 16);

struct IndexRange {
    int offset;  // Bytes.
    int count;
};

// The buffers, the lists used to draw from them and the program cache. The spans do not own their
// memory, so assigning an empty WorldBuffer only forgets it; GL names must be deleted before that.
struct WorldBuffer {
    GLuint vertexBuffer = 0;
    GLuint indexBuffer = 0;
    // boundArray and boundElements record which buffers this code has left bound, 0 for none. They
    // spare repeated binds and tell ReleaseBindings what to undo.
    GLuint boundArray = 0;
    GLuint boundElements = 0;
    std::span<WorldItem> items;  // From 1.
    std::span<int> queue;
    int queued = 0;
    std::span<uint32_t> indexData;
    // As long as indexData, because every queued run may turn out to be short.
    std::span<uint32_t> clientIndexes;
    std::span<IndexRange> ranges;
    std::span<uint8_t> vertexData;  // Only while the map loads.
    int vertexOffset = 0;
    int indexOffset = 0;
    // Keys start at 1, so slot 0 of both caches stays 0. A stage key of 0 therefore means that no
    // program was made.
    std::array<GLuint, PROGRAM_KEYS> vertexPrograms{};
    std::array<GLuint, PROGRAM_KEYS> fragmentPrograms{};
    std::vector<shader_t*> shaders;  // In the buffer.
};
WorldBuffer buffer;

// Program keys.
enum FragmentFog { FP_NO_FOG, FP_FOG, FP_FOG_ONLY };

// The codes go up in fours, which leaves 0 to 3 free for the alpha code that FragmentKey adds.
int TextureCode(GLenum mtEnv) {
    switch (mtEnv) {
        case 0: return 0;
        case GL_ADD: return 4;
        case GL_MODULATE: return 8;
        case GL_REPLACE: return 12;
        default: R_RaiseError(ERR_DROP, "Invalid multitexture mode %04x", mtEnv);
    }
}

// Gives 0, 16, 32 or 48, leaving the low four bits for the coordinate source (0, 4, 8 or 12) plus
// the fog variant (1 to 3). A GL_MODULATE stage whose first texture is environment-mapped gets 4 +
// 32, so its vertex keys are 37, 38 and 39.
int EnvironmentCode(GLenum mtEnv) { return TextureCode(mtEnv) * 4; }

int AlphaCode(glStateBits bits) {
    switch (bits & GSB_ALPHA_TEST_BITS) {
        case GSB_ALPHA_GT0: return 1;
        case GSB_ALPHA_LT80: return 2;
        case GSB_ALPHA_GE80: return 3;
        default: return 0;
    }
}

// Zero means that both textures take their coordinates from arrays, which PrepareStagePrograms
// reads as needing no program unless fog is folded in.
int CoordinateSource(uint32_t mask) {
    const bool first = mask & BUNDLE_ENVIRONMENT0;
    const bool second = mask & BUNDLE_ENVIRONMENT1;
    if (first && second) return 12;
    if (first) return 4;
    return second ? 8 : 0;
}

// `fog` is 0 for none, or 1 or 2 for the two variants between which UseFogPrograms chooses by
// eyeOutside. Of the mask only the environment bits change the text, so stages that differ in
// other bits can share a key.
std::string VertexProgramText(int fog, uint32_t mask, GLenum mtEnv) {
    std::string text = "!!ARBvp1.0 \nOPTION ARB_position_invariant; \n";
    if (fog != 0) text += ARB_FogVertexLines(fog == 2);
    if (mask & (BUNDLE_ENVIRONMENT0 | BUNDLE_ENVIRONMENT1)) {
        // Reflects the direction to the viewer about the normal, d = 2(n.v)n - v, then maps y to
        // 0.5 + 0.5y and z to 0.5 - 0.5z. The swizzle d.yzwx moves these two into s and t: a
        // reflection of (0, 0, 1) gives s = 0.5, t = 0.
        text +=
            "TEMP viewer, d; \nSUB viewer, program.local[0], vertex.position;\nDP3 viewer.w, viewer, viewer; \n"
            "RSQ viewer.w, viewer.w; \nMUL viewer.xyz, viewer.w, viewer; \nDP3 d, vertex.normal, viewer; \n"
            "MUL d, d, 2.0; \nMAD d, vertex.normal, d, -viewer; \nPARAM m = { 0.0, 0.5, -0.5, 0.0 }; \n"
            "MAD d, d, m, 0.5; \n";
    }
    const std::string_view first = mask & BUNDLE_ENVIRONMENT0 ? "d.yzwx" : "vertex.texcoord[0]";
    const std::string_view second = mask & BUNDLE_ENVIRONMENT1 ? "d.yzwx" : "vertex.texcoord[1]";
    // A replacing stage shows its second texture alone, and the matching fragment program reads
    // only texcoord[1].
    if (mtEnv == GL_REPLACE) {
        text += Com_FormatTemp("MOV result.texcoord[1], %s; \n", second);
    } else if (mtEnv == GL_MODULATE || mtEnv == GL_ADD) {
        text += Com_FormatTemp("MOV result.texcoord[0], %s; \nMOV result.texcoord[1], %s; \n", first, second);
    } else {
        text += Com_FormatTemp("MOV result.texcoord[0], %s; \n", first);
    }
    return text + "MOV result.color, vertex.color; \nEND \n";
}

// KIL drops a fragment whose operand is negative, so each test is turned into a sign. For code 1,
// alpha 0 gives 0 - 0.5 and is dropped, while alpha 0.2 gives 1 - 0.5 and stays. For code 2, alpha
// 0.5 gives -1 and is dropped, while anything lower gives 0 and stays. Code 3 keeps 0.5 and above.
std::string_view AlphaTestLines(int alpha) {
    switch (alpha) {
        case 1: return "MOV t.x, -base.a; \nSLT t.x, t.x, 0.0; \nSUB t.x, t.x, 0.5; \nKIL t.x;\n ";
        case 2: return "SGE t.x, base.a, 0.5; \nMOV t.x, -t.x; \nKIL t.x;\n ";
        case 3: return "SGE t.x, base.a, 0.5; \nSUB t.x, t.x, {0.5}; \nKIL t.x;\n";
        default: return "";
    }
}

/// Combines as the fixed-function units do: the colour modulates texture 0 before texture 1 joins, an added texture
/// saturates and multiplies alpha, a replacing one shows alone, and the alpha test sees the combined colour.
std::string FragmentProgramText(int fog, int alpha, GLenum mtEnv) {
    std::string text = "!!ARBfp1.0 \nOPTION ARB_precision_hint_fastest; \nTEMP base; \n";
    if (fog == FP_FOG_ONLY) {
        return text +
               "TEX base, fragment.texcoord[4], texture[2], 2D; \nMUL result.color, base, program.local[0]; \nEND \n";
    }
    text += "TEMP t; \n";
    if (mtEnv == GL_REPLACE) {
        text += "TEX base, fragment.texcoord[1], texture[1], 2D; \n";
    } else {
        text += "TEX base, fragment.texcoord[0], texture[0], 2D; \nMUL base, base, fragment.color; \n";
        if (mtEnv == GL_ADD || mtEnv == GL_MODULATE) {
            text += "TEMP second; \nTEX second, fragment.texcoord[1], texture[1], 2D; \n";
            text += mtEnv == GL_ADD ? "ADD_SAT base.rgb, base, second; \nMUL base.a, base.a, second.a; \n"
                                    : "MUL base, base, second; \n";
        }
    }
    text += AlphaTestLines(alpha);
    if (fog == FP_NO_FOG) return text + "MOV result.color, base; \nEND \n";
    // The fog's alpha blends its colour over the stage's, while the stage's own alpha is passed on
    // untouched, so the blend mode of the stage still works from it.
    return text +
           "TEMP fog; \nTEX fog, fragment.texcoord[4], texture[2], 2D; \n"
           "MUL fog, fog, program.local[0]; \nLRP_SAT result.color.rgb, fog.a, fog, base; \n"
           "MOV result.color.a, base.a; \nEND \n";
}

/// Builds the program of that key, unless it is there. False when the driver refused it.
bool EnsureProgram(bool fragment, int key, const std::string& text) {
    // A reference into the cache, so that GenProgramsARB writes the new name straight into its
    // slot.
    GLuint& program = (fragment ? buffer.fragmentPrograms : buffer.vertexPrograms)[key];
    if (program != 0) return true;
    gl.GenProgramsARB(1, &program);
    return ARB_CompileProgram(fragment, text, program);
}

// Fog takes 0 to 2, alpha 0 to 3 and the texture code multiples of 4, so no two combinations
// collide. Fog 1, alpha 2 and GL_MODULATE give 1 + 1 + 4 * (2 + 8) = 42.
int FragmentKey(int fog, int alpha, int textureCode) { return 1 + fog + 4 * (alpha + textureCode); }

// Builds what DrawStage may ask for. A stage with array coordinates in a shader of several stages
// needs nothing, because the texture units draw it and fog comes as a pass of its own. A shader's
// only stage gets fogged programs, and an environment-mapped stage gets plain ones as well. vpKey
// and fpKey are set only for the latter, and DrawStage takes them as the sign to use programs.
bool PrepareStagePrograms(shaderStage_t& stage, bool onlyStage) {
    const int s = CoordinateSource(stage.bundleMask);
    if (s == 0 && !onlyStage) return true;
    const int e = EnvironmentCode(stage.mtEnv);
    const int alpha = AlphaCode(stage.stateBits);
    const int textures = TextureCode(stage.mtEnv);
    stage.vpFogKeyA = static_cast<uint16_t>(2 + s + e);
    stage.vpFogKeyB = static_cast<uint16_t>(3 + s + e);
    stage.fpFogKey = static_cast<uint16_t>(FragmentKey(FP_FOG, alpha, textures));
    bool built = EnsureProgram(false, stage.vpFogKeyA, VertexProgramText(1, stage.bundleMask, stage.mtEnv)) &&
                 EnsureProgram(false, stage.vpFogKeyB, VertexProgramText(2, stage.bundleMask, stage.mtEnv)) &&
                 EnsureProgram(true, stage.fpFogKey, FragmentProgramText(FP_FOG, alpha, stage.mtEnv));
    if (s != 0 && built) {
        stage.vpKey = static_cast<uint16_t>(1 + s + e);
        stage.fpKey = static_cast<uint16_t>(FragmentKey(FP_NO_FOG, alpha, textures));
        built = EnsureProgram(false, stage.vpKey, VertexProgramText(0, stage.bundleMask, stage.mtEnv)) &&
                EnsureProgram(true, stage.fpKey, FragmentProgramText(FP_NO_FOG, alpha, stage.mtEnv));
    }
    return built;
}

// These kinds give the same result at any time, so the coordinates can be computed once while
// loading. A texture without modifiers passes too.
bool ModifiersAreFixed(const stageTexture_t& texture) {
    return std::ranges::all_of(texture.texMods, [](const texCoordMod_t& mod) {
        return mod.kind == TEXMOD_TRANSFORM || mod.kind == TEXMOD_SCALE;
    });
}

/// Colours that depend on no entity, light or time.
bool ColorsAreFixed(const shaderStage_t& stage) {
    switch (stage.rgbGen) {
        case RGBGEN_NONE:
        case RGBGEN_IDENTITY_LIGHTING:
        case RGBGEN_IDENTITY:
        case RGBGEN_EXACT_VERTEX:
        case RGBGEN_VERTEX:
        case RGBGEN_ONE_MINUS_VERTEX:
        case RGBGEN_CONST: break;
        default: return false;
    }
    switch (stage.alphaGen) {
        case ALPHAGEN_IDENTITY:
        case ALPHAGEN_SKIP:
        case ALPHAGEN_VERTEX:
        case ALPHAGEN_ONE_MINUS_VERTEX:
        case ALPHAGEN_CONST: return true;
        default: return false;
    }
}

/// Marks `environment` when the texture is mapped by the viewer, which only a program can do from the buffer.
bool TextureFits(const stageTexture_t& texture, uint32_t environment, uint32_t& mask) {
    switch (texture.texGen) {
        case TEXGEN_NONE:
        case TEXGEN_IDENTITY:
        case TEXGEN_LIGHTMAP:
        case TEXGEN_TEXTURE:
        case TEXGEN_VECTOR: return ModifiersAreFixed(texture);
        case TEXGEN_ENVIRONMENT:
            // The vertex program writes the reflected coordinates as they are and has no step for
            // modifiers.
            if (!texture.texMods.empty() || (texture.isLightmap && r_mergeLightmaps->enabled())) return false;
            mask |= environment;
            return true;
        default: return false;
    }
}

// Puts the stage's future bundleMask into `mask` without touching the stage, so a shader refused
// because of a later stage keeps its earlier masks. The second texture counts only when the stage
// has an mtEnv.
bool StageFits(shaderStage_t& stage, uint32_t& mask) {
    mask = stage.bundleMask & (BUNDLE_TEXTURE0 | BUNDLE_TEXTURE1);
    if (stage.depthFragment || stage.fogAdjust != FOGADJ_NONE || !ColorsAreFixed(stage)) return false;
    if (!TextureFits(stage.bundle[0], BUNDLE_ENVIRONMENT0, mask)) return false;
    return !stage.mtEnv || TextureFits(stage.bundle[1], BUNDLE_ENVIRONMENT1, mask);
}

// Bytes per vertex beyond position and normal: 4 + 8 + 8 = 20 for two textures with array
// coordinates, 12 when one of them is environment-mapped. PlaceShader lays out the same arrays and
// must agree with this sum.
int StageBytes(uint32_t mask, bool merged) {
    int bytes = COLOR_BYTES;
    if (!(mask & BUNDLE_ENVIRONMENT0)) bytes += TEXCOORD_BYTES;
    if (merged && !(mask & BUNDLE_ENVIRONMENT1)) bytes += TEXCOORD_BYTES;
    return bytes;
}

bool R_ShaderFitsWorldBuffer(shader_t& shader) {
    // Many surfaces share a shader. Returning here keeps the totals already counted for it, which
    // the end of this function would set back to zero.
    if (shader.inWorldBuffer) return true;
    if (shader.isSky || (shader.surfaceFlags & SFLAG_SKY) != 0 || shader.remappedShader || shader.deformCount > 0 ||
        shader.stageCount() > MAX_BUFFER_STAGES) {
        return false;
    }
    std::array<uint32_t, MAX_BUFFER_STAGES> masks{};
    for (int i = 0; i < shader.stageCount(); ++i) {
        if (!StageFits(shader.stages[i], masks[i])) return false;
    }
    // Only now that every stage fits are the masks written to the stages, and the programs are
    // built from them.
    int stageBytes = 0;
    for (int i = 0; i < shader.stageCount(); ++i) {
        shaderStage_t& stage = shader.stages[i];
        stage.bundleMask = masks[i];
        stageBytes += StageBytes(masks[i], stage.mtEnv != 0);
        if (!PrepareStagePrograms(stage, shader.stageCount() == 1)) return false;
    }
    // The separate fog pass uses fixed keys: vertex 2 and 3, which are also those of a plain
    // single-texture stage and have the same text, and fragment 3, which is
    // FragmentKey(FP_FOG_ONLY, 0, 0). DrawFogPass relies on these numbers.
    const bool fogPass = EnsureProgram(false, 2, VertexProgramText(1, 0, 0)) &&
                         EnsureProgram(false, 3, VertexProgramText(2, 0, 0)) &&
                         EnsureProgram(true, 3, FragmentProgramText(FP_FOG_ONLY, 0, 0));
    if (!fogPass) return false;
    shader.inWorldBuffer = true;
    shader.stageBytes = stageBytes;
    // -1 means that the shader has no place in the buffers yet; RB_StoreBatchInWorldBuffer gives
    // it one when its first batch arrives.
    shader.indexBase = -1;
    shader.totalIndexes = shader.totalVertexes = 0;
    buffer.shaders.push_back(&shader);
    return true;
}

/// What the grid handler stores of a grid while the map loads.
std::pair<int, int> R_EstimateGridBuffer(const gridSurface_t& grid) {
    const float threshold = r_lodCurveError->value;
    const auto lines = [threshold](std::span<const float> errors) {
        // The first and last lines are always counted; those between only if their error is within
        // the threshold.
        int count = 2;
        for (std::size_t i = 1; i + 1 < errors.size(); ++i) count += errors[i] <= threshold ? 1 : 0;
        return count;
    };
    const int columns = lines(grid.columnLodError);
    int rowsLeft = lines(grid.rowLodError);
    int vertexes = 0;
    int indexes = 0;
    int totalVertexes = 0;
    int totalIndexes = 0;
    while (rowsLeft > 1) {
        const int fitting = RB_GridRowsThatFit(vertexes, indexes, columns);
        // Zero means that the current batch is full. Its counts go to the totals, and the same
        // rows are tried again with an empty one.
        if (fitting == 0) {
            totalVertexes += vertexes;
            totalIndexes += indexes;
            vertexes = indexes = 0;
            continue;
        }
        const int taken = std::min(fitting, rowsLeft);
        vertexes += columns * taken;
        indexes += (columns - 1) * (taken - 1) * 6;
        // The last row taken is repeated as the first of the next batch. With 5 columns, 9 rows
        // and room for 6, the first batch takes 6 rows (30 vertexes, 120 indexes) and leaves 4;
        // these add 20 and 72, and the single row then left ends the loop.
        rowsLeft -= taken - 1;
    }
    return {totalVertexes + vertexes, totalIndexes + indexes};
}

// Returns null for a surface without data or of a kind that is not stored, and R_BuildWorldVBO
// passes over it.
WorldMesh* BufferedMesh(const worldSurface_t& surface) {
    Surface* data = surface.data;
    if (!data) return nullptr;
    if (auto* face = data->as<faceSurface_t>()) return face;
    if (auto* soup = data->as<triSurface_t>()) return soup;
    if (auto* grid = data->as<gridSurface_t>()) return grid;
    return nullptr;
}

/// The vertexes and indexes that the surface puts in the buffer.
std::pair<int, int> CountsOf(WorldMesh& mesh) {
    if (auto* face = mesh.as<faceSurface_t>())
        return {static_cast<int>(face->verts.size()), static_cast<int>(face->indexes.size())};
    if (auto* soup = mesh.as<triSurface_t>())
        return {static_cast<int>(soup->verts.size()), static_cast<int>(soup->indexes.size())};
    auto& grid = *mesh.as<gridSurface_t>();
    const auto [vertexes, indexes] = R_EstimateGridBuffer(grid);
    // Kept in the grid so that StoreSurface can compare the estimate with what the tessellation
    // really produced.
    grid.worldBufferVertexes = vertexes;
    grid.worldBufferIndexes = indexes;
    return {vertexes, indexes};
}

struct Candidate {
    worldSurface_t* surface;
    WorldMesh* mesh;
};

// While a buffer is bound, GL reads the pointers given to it as offsets into that buffer, so code
// that draws from client memory needs both bindings gone.
void ReleaseBindings() {
    if (buffer.boundElements != 0) gl.BindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
    if (buffer.boundArray != 0) gl.BindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
    buffer.boundElements = buffer.boundArray = 0;
}

// Item numbers start at 1, so 0 marks a mesh that is not in the buffer.
void ForgetItems(std::span<const Candidate> taken) {
    for (const Candidate& candidate : taken) candidate.mesh->worldBufferItem = 0;
}

// Copies to byte `at` of the vertex data. `size` is the room left in the shader's own array: going
// past it would overwrite the neighbouring array even where the whole data still has space.
template <typename T>
void CopyBytes(std::span<const T> from, int at, int size, const char* overflow) {
    const auto bytes = static_cast<int>(from.size_bytes());
    if (at < 0 || at + bytes > std::ssize(buffer.vertexData) || bytes > size) R_RaiseError(ERR_DROP, "%s", overflow);
    std::memcpy(buffer.vertexData.data() + at, from.data(), from.size_bytes());
}

bool UploadBuffers(std::span<const Candidate> taken) {
    // Clears errors left by earlier calls, so that the check after the uploads sees only its own.
    while (gl.GetError() != GL_NO_ERROR) {
    }
    gl.GenBuffersARB(1, &buffer.vertexBuffer);
    gl.BindBufferARB(GL_ARRAY_BUFFER_ARB, buffer.vertexBuffer);
    gl.BufferDataARB(GL_ARRAY_BUFFER_ARB, std::ssize(buffer.vertexData), buffer.vertexData.data(), GL_STATIC_DRAW_ARB);
    gl.GenBuffersARB(1, &buffer.indexBuffer);
    gl.BindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, buffer.indexBuffer);
    gl.BufferDataARB(GL_ELEMENT_ARRAY_BUFFER_ARB, static_cast<GLsizeiptr>(buffer.indexData.size_bytes()),
                     buffer.indexData.data(), GL_STATIC_DRAW_ARB);
    gl.BindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
    gl.BindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
    const GLenum error = gl.GetError();
    if (error == GL_NO_ERROR) return true;
    if (error == GL_OUT_OF_MEMORY) {
        R_PrintWarning("%s: out of memory\n", "R_BuildWorldVBO");
    } else {
        R_PrintError("%s: error %i\n", "R_BuildWorldVBO", static_cast<int>(error));
    }
    ForgetItems(taken);
    return false;
}

// Runs one surface through the ordinary tessellation and stores the batch instead of drawing it.
// The item's number must already be set, and surfaces must come in item order, since each one is
// appended to its shader's block.
void StoreSurface(const Candidate& candidate) {
    WorldMesh& mesh = *candidate.mesh;
    buffer.items[mesh.worldBufferItem] = {};
    RB_StartBatch(*candidate.surface->shader, 0);
    tess.worldBufferCandidate = false;
    tess.worldBufferBatch = 0;
    // RB_StoreBatchInWorldBuffer copies a normal for each vertex, so they must be filled in
    // whatever the shader itself needs.
    tess.copyNormals = true;
    RB_TessSurface(mesh);
    RB_StoreBatchInWorldBuffer(mesh.worldBufferItem);
    tess.clear();
    if (auto* grid = mesh.as<gridSurface_t>()) {
        const WorldItem& item = buffer.items[mesh.worldBufferItem];
        // The shader's block was sized from the estimate; a grid of another size would leave a gap
        // or take the room of later surfaces.
        if (item.vertexCount != grid->worldBufferVertexes || item.indexCount != grid->worldBufferIndexes) {
            R_RaiseError(ERR_DROP, "Unexpected grid vertexes/indexes count");
        }
    }
}

/// Runs of adjacent items in the index data; short ones are gathered into the client's list.
void GatherRuns(const shader_t& shader, int& rangeCount, int& clientCount) {
    // The surfaces of a shader mostly come in the order of their items, which a sort would only confirm slowly.
    const auto queued = buffer.queue.first(buffer.queued);
    if (!std::ranges::is_sorted(queued)) std::ranges::sort(queued);
    rangeCount = clientCount = 0;
    for (int i = 0; i < buffer.queued;) {
        // A run goes on while the numbers rise by one: a queue of 4, 5, 6, 9 gives the runs 4 to 6
        // and 9. A repeated number starts a new run.
        int end = i + 1;
        while (end < buffer.queued && buffer.queue[end] == buffer.queue[end - 1] + 1) ++end;
        const WorldItem& first = buffer.items[buffer.queue[i]];
        const WorldItem& last = buffer.items[buffer.queue[end - 1]];
        // Items numbered in a row lie one after another in the index data, so the run reaches from
        // the first item's start to the last one's end. Starts of 600 and 900 with 90 indexes in
        // the last give 390, enough for a range of its own. This holds only while the whole queue
        // belongs to one shader.
        const int count = last.firstIndex + last.indexCount - first.firstIndex;
        if (count < SHORT_RUN) {
            // indexOffset is in bytes and indexData holds 4-byte indexes, hence the division.
            const auto from = buffer.indexData.subspan(first.indexOffset / 4, count);
            std::ranges::copy(from, buffer.clientIndexes.begin() + clientCount);
            clientCount += count;
        } else {
            buffer.ranges[rangeCount++] = {shader.indexBase + 4 * first.firstIndex, count};
        }
        i = end;
    }
}

// Draws the long runs from the index buffer and the gathered short ones with a single call from
// client memory. Called once per stage and pass with the same lists.
void DrawRuns(int rangeCount, int clientCount) {
    if (rangeCount > 0) {
        if (buffer.boundElements != buffer.indexBuffer) {
            gl.BindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, buffer.indexBuffer);
            buffer.boundElements = buffer.indexBuffer;
        }
        for (int i = 0; i < rangeCount; ++i) {
            gl.DrawElements(GL_TRIANGLES, buffer.ranges[i].count, GL_UNSIGNED_INT,
                            reinterpret_cast<const void*>(static_cast<intptr_t>(buffer.ranges[i].offset)));
        }
    }
    if (clientCount > 0) {
        // With an element buffer bound, the address of clientIndexes would be taken for an offset
        // into it.
        if (buffer.boundElements != 0) {
            gl.BindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
            buffer.boundElements = 0;
        }
        gl.DrawElements(GL_TRIANGLES, clientCount, GL_UNSIGNED_INT, buffer.clientIndexes.data());
    }
}

const void* At(int offset) { return reinterpret_cast<const void*>(static_cast<intptr_t>(offset)); }

// Sets up either a stage with folded fog or the separate fog pass. Vertex parameter 0 stays free
// for the viewer's origin, which DrawStage sets. Unit 0 is selected again at the end because the
// stage's first texture is bound next.
void UseFogPrograms(GLuint vertexKeyA, GLuint vertexKeyB, GLuint fragmentKey) {
    const fogProgramParams_t fog = RB_FogProgramParams();
    ARB_ProgramsOn(buffer.vertexPrograms[fog.eyeOutside ? vertexKeyB : vertexKeyA],
                   buffer.fragmentPrograms[fragmentKey]);
    gl.ProgramLocalParameter4fvARB(GL_VERTEX_PROGRAM_ARB, 2, fog.distanceVector.data());
    gl.ProgramLocalParameter4fvARB(GL_VERTEX_PROGRAM_ARB, 3, fog.depthVector.data());
    gl.ProgramLocalParameter4fARB(GL_VERTEX_PROGRAM_ARB, 4, fog.eyeT, 0, 0, 0);
    gl.ProgramLocalParameter4fvARB(GL_FRAGMENT_PROGRAM_ARB, 0, fog.fogColor->data());
    GL_SelectTexture(FOG_UNIT);
    GL_Bind(standardImages.fog);
    GL_SelectTexture(0);
}

/// Whether the stage shows only its second texture, as the texture units do when `r_lightmap` replaces with it.
bool ShowsSecondTextureOnly(const shaderStage_t& stage) { return stage.mtEnv && r_lightmap->enabled(); }

void DrawStage(const shader_t& shader, const shaderStage_t& stage, bool foldedFog, int rangeCount, int clientCount) {
    const bool environment = stage.bundleMask & (BUNDLE_ENVIRONMENT0 | BUNDLE_ENVIRONMENT1);
    bool program = false;
    if (foldedFog) {
        UseFogPrograms(stage.vpFogKeyA, stage.vpFogKeyB, stage.fpFogKey);
        program = true;
    } else if (ShowsSecondTextureOnly(stage)) {
        // The vertex program still places an environment-mapped texture; the texture units do the rest.
        ARB_ProgramsOn(buffer.vertexPrograms[stage.vpKey], 0);
    } else if (stage.vpKey != 0 || stage.fpKey != 0) {
        ARB_ProgramsOn(buffer.vertexPrograms[stage.vpKey], buffer.fragmentPrograms[stage.fpKey]);
        program = true;
    } else {
        ARB_ProgramsOffIfOn();
    }
    // A fragment program does the alpha test itself with KIL, so the fixed test is taken out of
    // the state. Without one the test has to stay.
    GL_State(program ? stage.stateBits & ~GSB_ALPHA_TEST_BITS : stage.stateBits);
    ClientArrays unit0 = CLIENT_COLOR_ARRAY;
    if (!(stage.bundleMask & BUNDLE_ENVIRONMENT0)) unit0 |= CLIENT_TEXCOORD_ARRAY;
    if (environment) {
        const Vec3 viewer = backEnd.orientation.viewerOrigin;
        gl.ProgramLocalParameter4fARB(GL_VERTEX_PROGRAM_ARB, 0, viewer.x, viewer.y, viewer.z, 0);
        unit0 |= CLIENT_NORMAL_ARRAY;
    }
    // TexCoordPointer acts on the active client unit, so unit 0 is set up last here, and unit 1
    // gets its array only after the pointers of unit 0 are given.
    GL_SetClientArrays(1, 0);
    GL_SetClientArrays(0, unit0);
    gl.ColorPointer(4, GL_UNSIGNED_BYTE, 0, At(stage.colorBase));
    if (unit0 & CLIENT_TEXCOORD_ARRAY) gl.TexCoordPointer(2, GL_FLOAT, 0, At(stage.tc0Base));
    if (environment) gl.NormalPointer(GL_FLOAT, NORMAL_BYTES, At(shader.normalBase));
    RB_BindStageTexture(stage.bundle[0]);
    if (!stage.mtEnv) {
        DrawRuns(rangeCount, clientCount);
        return;
    }
    const bool secondFromArray = !(stage.bundleMask & BUNDLE_ENVIRONMENT1);
    GL_SetClientArrays(1, secondFromArray ? CLIENT_TEXCOORD_ARRAY : 0);
    if (secondFromArray) gl.TexCoordPointer(2, GL_FLOAT, 0, At(stage.tc1Base));
    GL_SelectTexture(1);
    // Fragment programs sample whichever textures they name; only the fixed-function units need
    // enabling and a combine mode. Both are undone after drawing, so the next stage starts with
    // unit 1 off and unit 0 selected.
    if (!program) gl.Enable(GL_TEXTURE_2D);
    RB_BindStageTexture(stage.bundle[1]);
    if (!program) GL_TexEnv(r_lightmap->enabled() ? GL_REPLACE : stage.mtEnv);
    DrawRuns(rangeCount, clientCount);
    if (!program) gl.Disable(GL_TEXTURE_2D);
    GL_SelectTexture(0);
}

// Lays the fog over all stages at once. It needs positions only, as the vertex program derives the
// fog coordinates from them. FOGPASS_EQUAL limits it to fragments at the depth already drawn.
void DrawFogPass(const shader_t& shader, int rangeCount, int clientCount) {
    GL_SetClientArrays(1, 0);
    GL_SetClientArrays(0, 0);
    UseFogPrograms(2, 3, 3);
    GL_State(GSB_BLEND_ALPHA | (shader.fogPassMode == FOGPASS_EQUAL ? GSB_DEPTHFUNC_EQUAL : 0));
    DrawRuns(rangeCount, clientCount);
}

void ShowTriangles(int rangeCount, int clientCount) {
    if (r_showtris->integer == 1 && backEnd.sceneFinished) return;
    // With programs and arrays off, the outline takes its colour from Color4f. The two draws
    // differ in blue, which tells runs from the index buffer apart from those gathered in client
    // memory.
    ARB_ProgramsOff();
    GL_SetClientArrays(1, 0);
    GL_SetClientArrays(0, 0);
    gl.Disable(GL_TEXTURE_2D);
    GL_State(GSB_DEPTHMASK | GSB_WIREFRAME);
    // A depth range of 0 to 0 puts the lines in front of everything.
    const auto range = RB_WithDepthRange(0, 0);
    gl.Color4f(0.25f, 1, 0.25f, 1);
    DrawRuns(rangeCount, 0);
    gl.Color4f(0.25f, 1, 0.55f, 1);
    DrawRuns(0, clientCount);
    gl.Enable(GL_TEXTURE_2D);
}

/// Gives the shader its own stretch of both buffers: its indexes, then its positions, normals and each stage's colours
/// and texture coordinates, one array after another.
void PlaceShader(shader_t& shader) {
    // Needs the shader's final totals, since each array starts where the previous one ends. For
    // 100 vertexes and one stage with two array-mapped textures, from byte 0: normals at 1600,
    // colours at 3200, coordinates at 3600 and 4400, and the next shader at 5200, which is 100 *
    // (16 + 16 + 20).
    shader.indexBase = buffer.indexOffset;
    buffer.indexOffset += shader.totalIndexes * 4;
    shader.positionBase = buffer.vertexOffset;
    shader.normalBase = shader.positionBase + POSITION_BYTES * shader.totalVertexes;
    int offset = shader.normalBase + NORMAL_BYTES * shader.totalVertexes;
    for (shaderStage_t& stage : shader.stages) {
        stage.colorBase = offset;
        offset += COLOR_BYTES * shader.totalVertexes;
        if (!(stage.bundleMask & BUNDLE_ENVIRONMENT0)) {
            stage.tc0Base = offset;
            offset += TEXCOORD_BYTES * shader.totalVertexes;
        }
        if (stage.mtEnv && !(stage.bundleMask & BUNDLE_ENVIRONMENT1)) {
            stage.tc1Base = offset;
            offset += TEXCOORD_BYTES * shader.totalVertexes;
        }
    }
    buffer.vertexOffset += shader.totalVertexes * (POSITION_BYTES + NORMAL_BYTES + shader.stageBytes);
    shader.placedVertexes = shader.placedIndexes = 0;
}

/// The batch's colours and texture coordinates for one stage, after the `placed` vertexes already stored; `room` is
/// how many more the shader's arrays take.
void StoreStageVertexes(const shaderStage_t& stage, int placed, int room) {
    const int vertexes = tess.numVertexes;
    // Fills tess.stageColors for this stage, overwriting those of the previous one, so they must
    // be copied before the next stage is computed.
    RB_ComputeStageColors(stage);
    CopyBytes(std::span<const Rgba>(tess.stageColors.data(), vertexes), stage.colorBase + COLOR_BYTES * placed,
              COLOR_BYTES * room, "Vertex overflow");
    if (!(stage.bundleMask & BUNDLE_ENVIRONMENT0)) {
        CopyBytes(std::span<const TexCoord>(RB_ComputeStageTexCoords(0, stage.bundle[0]), vertexes),
                  stage.tc0Base + TEXCOORD_BYTES * placed, TEXCOORD_BYTES * room, "Vertex overflow");
    }
    if (stage.mtEnv && !(stage.bundleMask & BUNDLE_ENVIRONMENT1)) {
        CopyBytes(std::span<const TexCoord>(RB_ComputeStageTexCoords(1, stage.bundle[1]), vertexes),
                  stage.tc1Base + TEXCOORD_BYTES * placed, TEXCOORD_BYTES * room, "Vertex overflow");
    }
}

}  // namespace

// Works in two rounds: the first counts what each accepted shader will hold, the second stores the
// surfaces. They cannot be merged, because a shader's arrays lie one after another and can be
// placed only when its total is known.
void R_BuildWorldVBO(std::span<worldSurface_t> surfaces) {
    if (!gl.hasBuffers() || !r_vbo->enabled()) return;
    if (glConfig.textureUnits < MIN_TEXTURE_UNITS) {
        R_PrintWarning("... not enough texture units for VBO\n");
        return;
    }
    R_FreeWorldVBO();
    // The stages are drawn by programs of their own; without the set the buffer has no way to show them.
    if (!glDriver.programsReady) return;

    std::vector<Candidate> taken;
    int64_t vertexBytes = 0;
    int64_t vertexCount = 0;
    int64_t indexCount = 0;
    for (worldSurface_t& surface : surfaces) {
        if (!glDriver.programsReady) break;
        WorldMesh* mesh = BufferedMesh(surface);
        if (!mesh || !surface.shader || !R_ShaderFitsWorldBuffer(*surface.shader)) continue;
        const auto [vertexes, indexes] = CountsOf(*mesh);
        shader_t& shader = *surface.shader;
        shader.totalVertexes += vertexes;
        shader.totalIndexes += indexes;
        vertexBytes += int64_t{vertexes} * (POSITION_BYTES + NORMAL_BYTES + shader.stageBytes);
        vertexCount += vertexes;
        indexCount += indexes;
        taken.push_back({&surface, mesh});
    }
    if (!glDriver.programsReady) {
        // A program that the driver refused took the whole set with it.
        R_FreeWorldVBO();
        return;
    }
    if (taken.empty()) return;

    const auto items = static_cast<int>(taken.size());
    // One more than the number of surfaces, because item 0 stands for none and its slot stays
    // unused.
    buffer.items = R_HunkArray<WorldItem>(items + 1);
    buffer.queue = R_HunkArray<int>(items);
    R_Print("...found %i VBO surfaces (%i vertexes, %i indexes)\n", items, static_cast<int>(vertexCount),
            static_cast<int>(indexCount));
    TempArray<uint8_t> vertexData(RoundUp(vertexBytes, 32));
    buffer.vertexData = vertexData;
    buffer.indexData = R_HunkArray<uint32_t>(RoundUp(indexCount * 4, 32) / 4);
    buffer.clientIndexes = R_HunkArray<uint32_t>(RoundUp(indexCount * 4, 32) / 4);
    // A range holds at least SHORT_RUN indexes, so a queue without repeats cannot make more of
    // them than this.
    buffer.ranges = R_HunkArray<IndexRange>(indexCount / SHORT_RUN + 1);
    buffer.vertexOffset = buffer.indexOffset = 0;

    // Brings the surfaces of a shader together, so that their items get consecutive numbers and
    // can be drawn as runs. The stable sort keeps their given order within a shader.
    std::ranges::stable_sort(taken, {}, [](const Candidate& candidate) { return candidate.surface->shader; });
    for (int i = 0; i < items; ++i) taken[i].mesh->worldBufferItem = i + 1;
    for (const Candidate& candidate : taken) StoreSurface(candidate);
    const bool uploaded = UploadBuffers(taken);
    // The span points into the temporary array above, which ends with this function.
    buffer.vertexData = {};
    if (!uploaded) R_FreeWorldVBO();
}

// The order matters: bindings are dropped first, GL names deleted next and shaders unmarked, and
// only then is `buffer` reset, which forgets the names and the list of shaders. With nothing built
// it meets only zero names and empty lists.
void R_FreeWorldVBO() {
    ReleaseBindings();
    if (gl.hasBuffers()) {
        if (buffer.vertexBuffer) gl.DeleteBuffersARB(1, &buffer.vertexBuffer);
        if (buffer.indexBuffer) gl.DeleteBuffersARB(1, &buffer.indexBuffer);
    }
    if (gl.hasPrograms()) {
        for (GLuint& program : buffer.vertexPrograms) {
            if (program) gl.DeleteProgramsARB(1, &program);
        }
        for (GLuint& program : buffer.fragmentPrograms) {
            if (program) gl.DeleteProgramsARB(1, &program);
        }
    }
    for (shader_t* shader : buffer.shaders) {
        // While this is set, R_ShaderFitsWorldBuffer returns early, so the next build would go on
        // adding to the old totals and expect programs that have been deleted.
        shader->inWorldBuffer = false;
        shader->indexBase = -1;
    }
    buffer = {};
    tess.worldBufferBatch = 0;
}

void RB_ResetWorldQueue() { buffer.queued = 0; }

void RB_QueueWorldItem(int item) {
    // The queue has one place for each stored surface, so overflow means that something was queued
    // more than once.
    if (buffer.queued >= std::ssize(buffer.queue)) R_RaiseError(ERR_DROP, "VBO queue overflow");
    buffer.queue[buffer.queued++] = item;
}

void RB_EndWorldBatch() {
    if (tess.worldBufferBatch) {
        // Shader and fog are read out before RB_EndSurface finishes the batch, so that a new batch
        // can start with the same ones.
        shader_t& shader = *tess.shader;
        const int fogNum = tess.fogNum;
        RB_EndSurface();
        RB_StartBatch(shader, fogNum);
    }
    RB_ReleaseWorldBuffers();
}

void RB_ReleaseWorldBuffers() {
    ReleaseBindings();
    tess.worldBufferBatch = 0;
}

bool RB_WorldBufferBound() { return buffer.boundArray != 0; }

// Appends the batch to its shader's block as part of the given item. It may run several times for
// one item; those calls must follow each other, because the item's record describes a single
// unbroken stretch of indexes.
void RB_StoreBatchInWorldBuffer(int item) {
    shader_t& shader = *tess.shader;
    if (shader.indexBase < 0) PlaceShader(shader);
    WorldItem& record = buffer.items[item];
    const int count = tess.numIndexes;
    const int vertexes = tess.numVertexes;
    if (record.firstIndex < 0) {
        record.firstIndex = shader.placedIndexes;
        record.indexOffset = shader.indexBase + 4 * shader.placedIndexes;
    }
    // Counted in indexes, not bytes. The check below covers both the shader's own share and the
    // whole array.
    const int indexAt = shader.indexBase / 4 + shader.placedIndexes;
    if (shader.placedIndexes + count > shader.totalIndexes || indexAt + count > std::ssize(buffer.indexData)) {
        R_RaiseError(ERR_DROP, "Index0 overflow");
    }
    if (shader.placedVertexes + vertexes > shader.totalVertexes) R_RaiseError(ERR_DROP, "Vertex overflow");
    // The vertex pointers are set to the start of the shader's block, so indexes count from there:
    // batch index 5 with 200 vertexes already placed becomes 205.
    for (int i = 0; i < count; ++i) buffer.indexData[indexAt + i] = tess.indexes[i] + shader.placedVertexes;

    const int room = (shader.totalVertexes - shader.placedVertexes);
    CopyBytes(std::span<const BatchVec3>(tess.xyz.data(), vertexes),
              shader.positionBase + POSITION_BYTES * shader.placedVertexes, POSITION_BYTES * room, "Vertex overflow");
    CopyBytes(std::span<const BatchVec3>(tess.normal.data(), vertexes),
              shader.normalBase + NORMAL_BYTES * shader.placedVertexes, NORMAL_BYTES * room, "Normals overflow");
    for (const shaderStage_t& stage : shader.stages) StoreStageVertexes(stage, shader.placedVertexes, room);
    record.indexCount += count;
    record.vertexCount += vertexes;
    // Moved on only after every array is stored, since all the copies above use the old counts as
    // their starting point.
    shader.placedIndexes += count;
    shader.placedVertexes += vertexes;
}

// Draws the queued items, all of the current shader, and leaves the queue empty. The buffers stay
// bound afterwards, so that a following world batch need not bind them again;
// RB_ReleaseWorldBuffers undoes that.
void RB_DrawWorldBatch() {
    const shader_t& shader = *tess.shader;
    GL_SetCullMode(shader.cullMode);
    const auto offset = RB_ApplyPolygonOffset(shader);
    const bool fogged = tess.fogNum != 0 && shader.fogPassMode != FOGPASS_NONE;
    // A single stage can blend the fog in its own fragment program and save a pass. With several
    // stages the fog must come after all of them, and a stage showing only its second texture runs
    // without a fragment program, so both cases use DrawFogPass.
    const bool foldedFog = fogged && shader.stageCount() == 1 && !ShowsSecondTextureOnly(shader.stages[0]);

    int rangeCount = 0;
    int clientCount = 0;
    GatherRuns(shader, rangeCount, clientCount);
    if (buffer.boundArray != buffer.vertexBuffer) {
        gl.BindBufferARB(GL_ARRAY_BUFFER_ARB, buffer.vertexBuffer);
        buffer.boundArray = buffer.vertexBuffer;
    }
    // The array buffer must be bound before this call, because the pointer is a byte offset into
    // it. Positions serve every stage and pass, so they are set once.
    gl.VertexPointer(3, GL_FLOAT, POSITION_BYTES, At(shader.positionBase));
    {
        const auto locked = RB_LockArrays(shader.totalVertexes);
        for (const shaderStage_t& stage : shader.stages) {
            DrawStage(shader, stage, foldedFog, rangeCount, clientCount);
            // Only the lightmap is shown, as it is surface by surface.
            if (r_lightmap->enabled() && (stage.bundle[0].isLightmap || stage.bundle[1].isLightmap)) break;
        }
        if (fogged && !foldedFog) DrawFogPass(shader, rangeCount, clientCount);
        ARB_ProgramsOff();
        if (r_showtris->enabled()) ShowTriangles(rangeCount, clientCount);
    }
    // Nothing passes through the ordinary batch here, so its vertexes and indexes are counted from
    // the item records. This must come before the queue is emptied.
    if (r_speeds->integer == 1) {
        for (int i = 0; i < buffer.queued; ++i) {
            const WorldItem& item = buffer.items[buffer.queue[i]];
            backEnd.counters.ordinary.vertexes += item.vertexCount;
            backEnd.counters.ordinary.indexes += item.indexCount;
        }
    }
    tess.worldBufferBatch = 0;
    buffer.queued = 0;
}
