/*
 * Turns one shader's text into words, numbers, vectors and waves for the keyword parsers.
 * Everything longer than a word is built on argument(), so a number list, vector or wave ends with
 * its line too. After a failure, the words already read stay consumed and the values already
 * stored stay stored.
 */
#include "renderer/shader/script/reader.h"

namespace {

constexpr Named<waveFunc_t> WAVE_FUNCTIONS[] = {
    {"sin", WAVE_SIN},
    {"square", WAVE_SQUARE},
    {"triangle", WAVE_TRIANGLE},
    {"sawtooth", WAVE_SAWTOOTH},
    {"inversesawtooth", WAVE_INVERSE_SAWTOOTH},
    {"noise", WAVE_NOISE},
};

}  // namespace

std::string_view ShaderReader::argument() {
    comParseState ahead = cursor;
    // The scan runs on a copy, and the cursor follows only once the word is accepted, so a refused
    // brace is still there for keyword().
    const std::string_view word = Com_ScanTokenEx(ahead, false);
    if (ahead.tokenLine == 0 || word == "{" || word == "}") return {};
    cursor = ahead;
    return word;
}

void ShaderReader::skipLine() {
    while (!argument().empty()) continue;
}

bool ShaderReader::accept(std::string_view word) {
    const comParseState before = cursor;
    if (EqualsNoCase(argument(), word)) return true;
    cursor = before;
    return false;
}

bool ShaderReader::numbers(std::initializer_list<float*> targets) {
    for (float* target : targets) {
        const std::string_view word = argument();
        // Targets from the missing value on keep what they held: two numbers for a wave set base
        // and amplitude, and leave phase and frequency alone.
        if (word.empty()) return false;
        *target = Zx_atofFinite(word);
    }
    return true;
}

bool ShaderReader::vector(Vec3& vector) {
    const auto parenthesis = [this](std::string_view expected) {
        return argument() == expected || warn("WARNING: missing parenthesis in shader '%s'\n");
    };
    if (!parenthesis("(")) return false;
    if (!numbers({&vector.x, &vector.y, &vector.z})) return warn("WARNING: missing vector element in shader '%s'\n");
    return parenthesis(")");
}

bool ShaderReader::wave(shaderWave_t& wave) {
    return tryWave(wave) || warn("WARNING: missing waveform parm in shader '%s'\n");
}

bool ShaderReader::tryWave(shaderWave_t& wave) {
    const std::string_view name = argument();
    if (name.empty()) return false;
    const auto* function = FindNamed(WAVE_FUNCTIONS, name);
    if (!function) warn("WARNING: invalid genfunc name '%s' in shader '%s'\n", name);
    // An unknown name becomes a sine, so its four numbers are still read and do not turn up as
    // keywords.
    wave.func = function ? function->value : WAVE_SIN;
    return numbers({&wave.base, &wave.amplitude, &wave.phase, &wave.frequency});
}

bool ShaderReader::hasTable(const shaderWave_t& wave, std::string_view user) const {
    return HasWaveTable(wave.func) || warn("WARNING: invalid waveform function for '%s' in shader '%s'\n", user);
}
