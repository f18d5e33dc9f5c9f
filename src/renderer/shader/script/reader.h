// Reading the words, numbers, vectors and waves of one shader's text.
#pragma once

#include <initializer_list>
#include <optional>
#include <string_view>

#include "base/script_tokenizer.h"
#include "base/text.h"
#include "renderer/services.h"
#include "renderer/shader/draft.h"

/// One row of a table of words.
template <typename Value>
struct Named {
    std::string_view name;
    Value value;
};

/// Keywords may stand anywhere; their arguments only on the same line.
class ShaderReader {
public:
    ShaderReader(std::string_view text, bool isExtended, ShaderDraft& target)
        : extended(isExtended), draft(target), shader(target.shader), cursor(Com_ParseBegin(shader.name, text)) {}

    /// Empty at the end of the text.
    std::string_view keyword() { return Com_ScanToken(cursor); }

    /// Empty, without moving on, at the end of the line or before a brace: a block may open or close on the line of
    /// the keyword before it, and no argument is a brace.
    std::string_view argument();

    /// Takes the next argument only if it is this word.
    bool accept(std::string_view word);

    /// What is missing or no number reads as 0.
    float number() { return Zx_atofFinite(argument()); }

    /// Fills the targets in order. False as soon as a value is missing.
    bool numbers(std::initializer_list<float*> targets);

    /// "( x y z )". False, with a warning, when it is malformed.
    bool vector(Vec3& vector);

    /// "function base amplitude phase frequency". False when a value is missing, which `tryWave` leaves unsaid.
    bool wave(shaderWave_t& wave);
    bool tryWave(shaderWave_t& wave);

    /// Whether the wave can be drawn from a table; else false, with a warning that names its keywords (`user`).
    bool hasTable(const shaderWave_t& wave, std::string_view user) const;

    /// Passes over the arguments left on the line.
    void skipLine();

    /// The shader's name is the format's last argument. Returns false, for callers that fail with the warning.
    template <typename... Args>
    bool warn(FormatString<Args..., GamePath> format, const Args&... args) const {
        R_PrintFormatted(PrintLevel::Warning, {format.text, {FormatArg(args)..., FormatArg(shader.name)}});
        return false;
    }

    const bool extended;  // The text is from a ".shaderx" file, which has more keywords.
    ShaderDraft& draft;
    shader_t& shader;
    comParseState cursor;
};
