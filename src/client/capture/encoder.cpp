/*
 * Starts ffmpeg as a separate process that reads an AVI stream from its standard input and writes
 * a file under the home path. CL_StartEncoder splits the configured options into words, refuses
 * them unless each option is on a fixed list, and only then opens the pipe. A refusal prints a
 * warning and gives the handle 0.
 */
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
        // Quotes are dropped but keep blanks together: title="my clip" becomes the single word
        // title=my clip.
        for (bool quoted = false; !text.empty() && (quoted || !Contains(" \t\r\n", text[0])); text.remove_prefix(1)) {
            if (text[0] == '"') quoted = !quoted;
            if (text[0] != '"') word += text[0];
        }
    }
    return words;
}

/// Modules can set the options, and the encoder has many that would read or write a file of their choosing.
bool AreHarmless(const std::vector<std::string>& words) {
    constexpr std::string_view SWITCHES[]{"-an", "-vn", "-shortest"};
    constexpr std::string_view SETTINGS[]{
        "-ac",      "-acodec",   "-ar",      "-aspect", "-b",       "-bf",    "-bufsize", "-c",
        "-codec",   "-cq",       "-crf",     "-flags",  "-g",       "-level", "-maxrate", "-metadata",
        "-minrate", "-movflags", "-pix_fmt", "-preset", "-profile", "-q",     "-qp",      "-r",
        "-rc",      "-s",        "-strict",  "-t",      "-threads", "-tune",  "-vcodec"};
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string_view word = words[i];
        // A stream specifier is cut off before the lookup, so -b:v is checked as -b.
        const std::string_view option = word.substr(0, word.find(':'));
        if (std::ranges::count(SWITCHES, option) > 0) continue;
        // The increment steps over the setting's value, so a setting in last place, without one,
        // is refused. So is a bare word, which ffmpeg would take as another output file.
        if (std::ranges::count(SETTINGS, option) == 0 || ++i == words.size()) return false;
    }
    return true;
}

}  // namespace

fsHandle_t CL_StartEncoder(std::string_view name) {
    const std::string_view options = clVars.aviPipeFormat->string;
    const OSPath output = FS_MakeOSPath(Cvar_StringByName("fs_homepath"), "", name);
    const std::string command = "ffmpeg -f avi -i - -threads 0 -y " + std::string(options);
    if (ContainsAnyOf(options, "&>|") || FS_HasTraversal(options) || !AreHarmless(WordsOf(options)) ||
        command.size() + output.length() > MAX_COMMAND_LENGTH) {
        Com_Print("^3Invalid pipe format: %s\n", options);
        return 0;
    }
    // The output path is passed apart from the command, so blanks in it do not split it.
    return FS_PipeOpenWrite({WordsOf(command), std::string(output), std::string(output) + "-log.txt"}, name);
}
