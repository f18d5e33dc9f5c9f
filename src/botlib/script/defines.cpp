/*
 * Turns the text after a "#define" into a name, parameters and body tokens, and keeps the result
 * in a table. Precomp_Define reads the name and has ReadDefinition fill the source's entry, with
 * ReadParameters for a list in parentheses. Precomp_DefineGlobal takes the same path with a
 * temporary source made from a string, then moves the define into the table shared by the whole
 * process. Failures are reported where they are found and passed up as false.
 */
#include "botlib/script/defines.h"

#include <algorithm>

namespace {

DefineTable globalDefines;

/// Reads on from the opening parenthesis.
bool ReadParameters(precompSource_t& source, std::vector<std::string>& parameters) {
    for (;;) {
        auto name = Precomp_ReadLineToken(source);
        if (!name) return Precomp_Error(source, "expected define parameter");
        // Accepted only before the first name, so "()" is a valid empty list, while the
        // parenthesis in "(a,)" is an invalid parameter.
        if (parameters.empty() && name->punctuation() == PUNCT_CLOSE_PAREN) return true;
        if (name->type != TOKEN_NAME) return Precomp_Error(source, "invalid define parameter");
        if (std::ranges::count(parameters, name->text) > 0)
            return Precomp_Error(source, "two the same define parameters");
        parameters.push_back(std::move(name->text));

        const auto separator = Precomp_ReadLineToken(source);
        if (!separator) return Precomp_Error(source, "define parameters not terminated");
        if (separator->punctuation() == PUNCT_CLOSE_PAREN) return true;
        if (separator->punctuation() != PUNCT_COMMA) return Precomp_Error(source, "define not terminated");
    }
}

bool ReadDefinition(precompSource_t& source, std::string_view name, precompDefine_t& define) {
    auto token = Precomp_ReadLineToken(source);
    // The parenthesis must touch the name: "#define A(x) x" has a parameter, but "#define A (1)"
    // has the body "( 1 )".
    if (token && token->punctuation() == PUNCT_OPEN_PAREN && !token->followsWhitespace) {
        if (!ReadParameters(source, define.parameters)) return false;
        token = Precomp_ReadLineToken(source);
    }
    for (; token; token = Precomp_ReadLineToken(source)) {
        // The error drops the token, not the define: "#define A A + 1" leaves the body "+ 1".
        if (token->text == name) {
            Precomp_Error(source, "recursive define (removed recursion)");
            continue;
        }
        // An expansion stands on the line where it is used, however the define was laid out.
        token->linesCrossed = 0;
        token->followsWhitespace = false;
        define.body.push_back(std::move(*token));
    }

    const TokenList& body = define.body;
    if (!body.empty() && (body.front().punctuation() == PUNCT_MERGE || body.back().punctuation() == PUNCT_MERGE)) {
        return Precomp_Error(source, "define with misplaced ##");
    }
    return true;
}

}  // namespace

const precompDefine_t* Precomp_FindDefine(const precompSource_t& source, std::string_view name) {
    const auto found = source.defines.find(name);
    // The pointer leads into the source's own table, so it is dead once the define is removed or
    // redefined.
    return found != source.defines.end() ? &found->second : nullptr;
}

bool Precomp_Define(precompSource_t& source) {
    const auto name = Precomp_ReadLineToken(source);
    if (!name) return Precomp_Error(source, "#define without name");
    if (name->type != TOKEN_NAME) {
        Precomp_UnreadToken(source, *name);
        return Precomp_Error(source, "expected name after #define, found %s", name->text);
    }
    // The old entry has to go first, because ReadDefinition appends to the lists it is given and
    // would join the new body to the old one.
    if (source.defines.erase(name->text) > 0) Precomp_Warning(source, "redefinition of %s", name->text);
    return ReadDefinition(source, name->text, source.defines[name->text]);
}

bool Precomp_Undefine(precompSource_t& source) {
    const auto name = Precomp_ReadLineToken(source);
    if (!name) return Precomp_Error(source, "undef without name");
    if (name->type != TOKEN_NAME) {
        Precomp_UnreadToken(source, *name);
        return Precomp_Error(source, "expected name, found %s", name->text);
    }
    source.defines.erase(name->text);
    return true;
}

bool Precomp_DefineGlobal(std::string_view definition) {
    precompSource_t source = Precomp_MakeSource(Lex_LoadScriptMemory(definition, "*extern"));
    if (!Precomp_Define(source)) return false;
    // Taking the first entry relies on the temporary source having started with an empty table.
    auto& [name, define] = *source.defines.begin();
    globalDefines[name] = std::move(define);
    return true;
}

const DefineTable& Precomp_GlobalDefines() { return globalDefines; }

void Precomp_RemoveAllGlobalDefines() { globalDefines.clear(); }
