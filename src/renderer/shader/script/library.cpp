/*
 * Reads the script files, cuts out or rejects damaged text, and keeps a compacted copy in the
 * hunk. The index holds views into that copy, so it is good for as long as the hunk memory is.
 * R_ScanShaderScripts gathers definitions in order of precedence and sorts them by name with a
 * stable sort; R_FindShaderDefinition then takes the first of a name by binary search. Bodies are
 * merely delimited here, not parsed.
 */
#include "renderer/shader/script/library.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/script_tokenizer.h"
#include "base/text.h"
#include "renderer/gl/driver.h"
#include "renderer/services.h"

namespace {

constexpr std::size_t MAX_SCRIPT_FILES = 16384;

/// Sorted by name, and among equal names by precedence.
std::span<const ShaderDefinition> definitions;

/// A stretch of a well-known damaged script that is commented out before it is read.
struct Repair {
    // Name, exact size and signature must all match before anything is changed, as the offsets
    // make sense for that one edition of the file.
    std::string_view fileName;
    std::size_t fileSize;
    std::size_t signatureOffset;
    std::string_view signature;
    std::size_t commentStart;
    std::size_t commentEnd;
};

constexpr Repair REPAIRS[] = {
    {"sky.shader", 35910, 15678, "\tcloudparms ", 10199, 10899},
    {"sky.shader", 35910, 15678, "\tcloudparms ", 15529, 16322},
    {"sfx.shader", 116073, 93457, "textures/sfx/xfinalfog\r\n", 93457, 93663},
};

void RepairKnownDamage(std::string_view fileName, std::string& text) {
    for (const Repair& repair : REPAIRS) {
        if (fileName != repair.fileName || text.size() != repair.fileSize) continue;
        if (!TextFrom(text, repair.signatureOffset).starts_with(repair.signature)) continue;
        // Overwriting two characters, not inserting them, keeps the size and later offsets. The
        // second "sky.shader" row depends on that, as it checks both again after the first row has
        // been applied.
        text.replace(repair.commentStart, 2, "/*");
        text.replace(repair.commentEnd, 2, "*/");
    }
}

void ReportMissingBrace(const comParseState& cursor, std::string_view name, int nameLine, std::string_view found) {
    R_DevPrint("File %s: shader \"%s\" on line %d missing opening brace", cursor.parseName, name, nameLine);
    if (found.empty()) {
        R_DevPrint("\n");
    } else {
        R_DevPrint(" (found \"%s\" on line %d)\n", found, Com_TokenLine(cursor));
    }
}

/// The text without the stray lines before its first definition. Empty when braces do not pair up after that.
std::string_view WellFormedPart(std::string_view path, std::string_view text) {
    comParseState cursor = Com_ParseBegin(path, text);
    std::string_view kept = cursor.rest;
    // Stray text is put up with until the first definition. After that, a missing opening brace
    // discards the file.
    bool hasDefinition = false;
    for (std::string_view name = Com_ScanToken(cursor); !cursor.ended; name = Com_ScanToken(cursor)) {
        const int nameLine = Com_TokenLine(cursor);
        if (const std::string_view brace = Com_ScanToken(cursor); brace != "{") {
            ReportMissingBrace(cursor, name, nameLine, brace);
            if (hasDefinition) {
                R_PrintWarning("Ignoring entire file '%s' due to error.\n", path);
                return {};
            }
            // Drops the stray line and moves the start of the kept text behind it.
            Com_SkipLine(cursor);
            kept = cursor.rest;
        } else if (Com_SkipBlock(cursor, 1)) {
            hasDefinition = true;
        } else {
            R_PrintWarning("WARNING: Ignoring shader file %s. Shader \"%s\" on line %d missing closing brace.\n", path,
                           name, nameLine);
            return {};
        }
    }
    return kept;
}

/// Compacted, in the hunk. Empty, with a warning, when the file cannot be read: a damaged archive is no reason to
/// go without the other scripts.
std::string_view LoadScript(const std::string& fileName) {
    const std::string path = "scripts/" + fileName;
    const FileBuffer file = engine.FileRead(path);
    if (!file) {
        R_PrintWarning("WARNING: Couldn't load %s\n", path);
        return {};
    }
    // A copy of its own, because repair and compaction write into it.
    std::string text(file.text());
    // Must come before the text is cut or compacted, as the offsets count from the start of the
    // raw file.
    RepairKnownDamage(fileName, text);
    // The part is a view into `text`, so it is copied into a new string before `text` is replaced.
    text = std::string(WellFormedPart(path, text));
    const std::span<const char> kept = R_HunkCopy(std::span(text).first(Com_CompactScript(text)));
    return {kept.data(), kept.size()};
}

/// Appends the files' definitions in order of precedence.
void R_LoadShaderScripts(const FileList& fileNames, bool extended, std::vector<ShaderDefinition>& found) {
    for (const std::string& fileName : std::span(fileNames).first(std::min(fileNames.size(), MAX_SCRIPT_FILES))) {
        const std::ptrdiff_t first = std::ssize(found);
        comParseState cursor = Com_ParseBegin(fileName, LoadScript(fileName));
        for (std::string_view name = Com_ScanToken(cursor); !cursor.ended; name = Com_ScanToken(cursor)) {
            // The body starts before its "{", which is where R_ParseShaderBody begins to read. The
            // block is then skipped from depth 0, since that brace is still to come. Braces are
            // not checked here, because WellFormedPart has done so.
            found.push_back({name, cursor.rest, extended});
            Com_SkipBlock(cursor, 0);
        }
        // Puts the last definition in a file first. A file with a, b and a second a becomes second
        // a, b, first a, and after the sort the second a leads.
        std::reverse(found.begin() + first, found.end());
    }
}

}  // namespace

void R_ScanShaderScripts() {
    // Cleared at once, so that no views into earlier script text remain if no files are found.
    definitions = {};
    const FileList ordinary = engine.FileList("scripts", ".shader");
    // Without working programs the extended scripts are not listed at all, and ordinary
    // definitions of the same names take effect.
    const FileList extended = glDriver.programsReady ? engine.FileList("scripts", ".shaderx") : FileList();
    if (ordinary.empty() && extended.empty()) {
        R_PrintWarning("WARNING: no shader files found\n");
        return;
    }
    std::vector<ShaderDefinition> found;
    // Extended scripts go first, which gives them precedence.
    R_LoadShaderScripts(extended, true, found);
    R_LoadShaderScripts(ordinary, false, found);
    // Has to be stable, or the precedence among equal names would be lost.
    std::ranges::stable_sort(found, LessNoCase{}, &ShaderDefinition::name);
    definitions = R_HunkCopy(std::span(found));
}

const ShaderDefinition* R_FindShaderDefinition(std::string_view name) {
    // Needs the same comparison as the sort. On a miss it stops at the next greater name or the
    // end, hence the test below.
    const auto first = std::ranges::lower_bound(definitions, name, LessNoCase{}, &ShaderDefinition::name);
    return first != definitions.end() && EqualsNoCase(first->name, name) ? &*first : nullptr;
}
