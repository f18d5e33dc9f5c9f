#include "client/capture/encoder.h"

#include "base/text.h"
#include "client/variables.h"
#include "core/cvar.h"
#include "core/print.h"
#include "filesystem/file.h"
#include "filesystem/locations.h"
#include "filesystem/names.h"

namespace {

constexpr std::size_t MAX_COMMAND_LENGTH = 1039;

/// Blanks separate words, except between double quotes.
std::vector<std::string> WordsOf(std::string_view text) {
    std::vector<std::string> words;
    while (!(text = Com_SkipOverSet(text, " \t\r\n")).empty()) {
        std::string& word = words.emplace_back();
        for (bool quoted = false; !text.empty() && (quoted || !Contains(" \t\r\n", text[0])); text.remove_prefix(1)) {
            if (text[0] == '"') quoted = !quoted;
            if (text[0] != '"') word += text[0];
        }
    }
    return words;
}

}  // namespace

fsHandle_t CL_StartEncoder(std::string_view name) {
    const std::string_view options = clVars.aviPipeFormat->string;
    const OSPath output = FS_MakeOSPath(Cvar_StringByName("fs_homepath"), "", name);
    const std::string command = "ffmpeg -f avi -i - -threads 0 -y " + std::string(options);
    if (ContainsAnyOf(options, "&>|") || FS_HasTraversal(options) ||
        command.size() + output.length() > MAX_COMMAND_LENGTH) {
        Com_Print("^3Invalid pipe format: %s\n", options);
        return 0;
    }
    return FS_PipeOpenWrite({WordsOf(command), std::string(output), std::string(output) + "-log.txt"}, name);
}
