// "deformVertexes" and "tcMod": what moves a surface's vertexes and its texture.
// A bad one (a value missing, or a wave that has no table) keeps its place in the list, with no kind; one past the
// list's room is left out.
#include "renderer/shader/script/parser.h"

namespace {

// Used in place of 1 / div when a script gives a div of 0.
constexpr float SPREAD_FOR_ZERO_DIV = 100;

/// Reads the arguments of one kind. False, with a warning, when some are missing.
template <typename Record, typename Kind>
struct KindParser {
    // Kinds that take no arguments leave `parse` out and get the default, which reads nothing and
    // succeeds.
    std::string_view name;
    Kind kind;
    bool (*parse)(ShaderReader& in, Record& record) = [](ShaderReader&, Record&) { return true; };
};

bool DeformNumbers(ShaderReader& in, std::initializer_list<float*> targets) {
    return in.numbers(targets) || in.warn("WARNING: missing deformVertexes parm in shader '%s'\n");
}

bool ParseBulge(ShaderReader& in, vertexDeform_t& deform) {
    return in.numbers({&deform.bulgeWidth, &deform.bulgeHeight, &deform.bulgeSpeed}) ||
           in.warn("WARNING: missing deformVertexes bulge parm in shader '%s'\n");
}

// The script gives a divisor and the deform keeps its inverse: a div of 100 becomes a spread of
// 0.01. A div of 0 draws a warning but does not make the deform a bad one.
bool ParseWaveDeform(ShaderReader& in, vertexDeform_t& deform) {
    float div = 0;
    if (!DeformNumbers(in, {&div})) return false;
    if (div == 0) in.warn("WARNING: illegal div value of 0 in deformVertexes command for shader '%s'\n");
    deform.spread = div == 0 ? SPREAD_FOR_ZERO_DIV : 1 / div;
    return in.wave(deform.wave) && in.hasTable(deform.wave, "deformVertexes wave");
}

// Of the wave just amplitude and frequency are given here, so there is no table to check.
bool ParseNormalDeform(ShaderReader& in, vertexDeform_t& deform) {
    return DeformNumbers(in, {&deform.wave.amplitude, &deform.wave.frequency});
}

// Three numbers for the direction, then a wave. The `&&` keeps the reads in that order and checks
// the table once the wave is known.
bool ParseMove(ShaderReader& in, vertexDeform_t& deform) {
    Vec3& move = deform.moveVector;
    return DeformNumbers(in, {&move.x, &move.y, &move.z}) && in.wave(deform.wave) &&
           in.hasTable(deform.wave, "deformVertexes move");
}

constexpr KindParser<vertexDeform_t, deformKind_t> DEFORMS[] = {
    {"projectionShadow", DEFORMV_PROJECTION_SHADOW},
    {"autosprite", DEFORMV_AUTOSPRITE},
    {"autosprite2", DEFORMV_AUTOSPRITE2},
    {"bulge", DEFORMV_BULGE, ParseBulge},
    {"wave", DEFORMV_WAVE, ParseWaveDeform},
    {"normal", DEFORMV_NORMALS, ParseNormalDeform},
    {"move", DEFORMV_MOVE, ParseMove},
};

void ParseDeformKind(ShaderReader& in, std::string_view word, vertexDeform_t& deform) {
    constexpr std::string_view TEXT = "text";
    if (StartsWithNoCase(word, TEXT)) {
        const int line = CharAt(word, TEXT.size()) - '0';
        deform.kind = static_cast<deformKind_t>(DEFORMV_TEXT0 + (IsIndex(line, SCENE_TEXT_LINES) ? line : 0));
    } else if (const auto* row = FindNamed(DEFORMS, word)) {
        // The kind is set last, after the arguments have proved complete.
        if (row->parse(in, deform)) deform.kind = row->kind;
    } else {
        in.warn("WARNING: unknown deformVertexes subtype '%s' found in shader '%s'\n", word);
    }
}

// The order is base, amplitude, phase, frequency. The base is read apart from the rest so that a
// line without values gets its own warning.
bool ParseTurbulence(ShaderReader& in, texCoordMod_t& mod) {
    if (!in.numbers({&mod.wave.base})) return in.warn("WARNING: missing tcMod turb parms in shader '%s'\n");
    return in.numbers({&mod.wave.amplitude, &mod.wave.phase, &mod.wave.frequency}) ||
           in.warn("WARNING: missing tcMod turb in shader '%s'\n");
}

bool ReadPair(ShaderReader& in, TexCoord& pair) { return in.numbers({&pair.front(), &pair.back()}); }

bool ParseScale(ShaderReader& in, texCoordMod_t& mod) {
    return ReadPair(in, mod.scale) || in.warn("WARNING: missing scale parms in shader '%s'\n");
}

bool ParseScroll(ShaderReader& in, texCoordMod_t& mod) {
    return ReadPair(in, mod.scroll) || in.warn("WARNING: missing scale scroll parms in shader '%s'\n");
}

// The table is looked at once the wave has been read; a missing value is reported as missing parms
// instead.
bool ParseStretch(ShaderReader& in, texCoordMod_t& mod) {
    return (in.tryWave(mod.wave) || in.warn("WARNING: missing stretch parms in shader '%s'\n")) &&
           in.hasTable(mod.wave, "tcMod stretch");
}

// Six numbers: the two pairs of the matrix, then the shift. "1 0 0 1 0.5 0" leaves the coordinates
// unturned and moves the first by 0.5.
bool ParseTransform(ShaderReader& in, texCoordMod_t& mod) {
    return (ReadPair(in, mod.matrix[0]) && ReadPair(in, mod.matrix[1]) && ReadPair(in, mod.translate)) ||
           in.warn("WARNING: missing transform parms in shader '%s'\n");
}

bool ParseRotate(ShaderReader& in, texCoordMod_t& mod) {
    return in.numbers({&mod.rotateSpeed}) || in.warn("WARNING: missing tcMod rotate parms in shader '%s'\n");
}

constexpr KindParser<texCoordMod_t, texModKind_t> TEXMODS[] = {
    {"turb", TEXMOD_TURB, ParseTurbulence},          {"scale", TEXMOD_SCALE, ParseScale},
    {"scroll", TEXMOD_SCROLL, ParseScroll},          {"stretch", TEXMOD_STRETCH, ParseStretch},
    {"transform", TEXMOD_TRANSFORM, ParseTransform}, {"rotate", TEXMOD_ROTATE, ParseRotate},
    {"entityTranslate", TEXMOD_ENTITY_TRANSLATE},
};

/// With its quotes gone, so that a quoted group of values counts as several.
FixedString<MAX_STRING_CHARS> TakeRestOfLine(ShaderReader& in) {
    // Turns scroll "0.1 0.2" into the plain words scroll 0.1 0.2. The space added after each word
    // keeps neighbours apart.
    FixedString<MAX_STRING_CHARS> line;
    for (std::string_view word = in.argument(); !word.empty(); word = in.argument()) {
        line += word;
        line += ' ';
    }
    return line;
}

}  // namespace

void R_ParseDeform(ShaderReader& in) {
    const std::string_view word = in.argument();
    // The slot is claimed before the word is checked, so a line without a kind uses one up too.
    // Null means that the list is full.
    vertexDeform_t* deform =
        in.shader.deformCount < MAX_SHADER_DEFORMS ? &in.shader.deforms[in.shader.deformCount++] : nullptr;
    if (word.empty()) {
        in.warn("WARNING: missing deform parm in shader '%s'\n");
    } else if (!deform) {
        in.warn("WARNING: MAX_SHADER_DEFORMS in '%s'\n");
        vertexDeform_t leftOut{};  // Read for its arguments alone, which are no keywords.
        ParseDeformKind(in, word, leftOut);
    } else {
        ParseDeformKind(in, word, *deform);
    }
}

// Adds one modifier to the texture. The line is joined first and then read by a reader of its own,
// so that the parsers see quoted values as single numbers.
void R_ParseTexMod(ShaderReader& in, stageTexture_t& texture) {
    const std::size_t index = texture.texMods.size();
    // Taken before the limit is checked, or the arguments of a surplus tcMod would be read as
    // keywords of the stage.
    const auto text = TakeRestOfLine(in);
    if (index == SHADER_TEXMOD_LIMIT) {
        R_PrintWarning("WARNING: too many tcMod stages in shader '%s' (max is %i)\n", in.shader.name,
                       SHADER_TEXMOD_LIMIT);
        return;
    }
    // The modifiers lie in the draft, in the row of the stage now being read, whose index is the
    // count of finished stages. With two present, the view grows to three over the same row and
    // `back()` is the new one.
    const std::span<texCoordMod_t> mods = std::span(in.draft.texMods[in.shader.stageCount()]).first(index + 1);
    texture.texMods = mods;

    // Works on the joined text but shares the draft, so warnings still name the right shader.
    ShaderReader line(text, in.extended, in.draft);
    const std::string_view word = line.argument();
    if (const auto* row = FindNamed(TEXMODS, word)) {
        if (row->parse(line, mods.back())) mods.back().kind = row->kind;
    } else {
        in.warn("WARNING: unknown tcMod '%s' in shader '%s'\n", word);
    }
}
