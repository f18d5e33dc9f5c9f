#include "core/command_buffer.h"

#include <algorithm>
#include <array>
#include <span>

#include "base/limits.h"
#include "base/text.h"
#include "core/command.h"
#include "core/command_args.h"
#include "core/error.h"

namespace {

struct cmdBuffer_t {
    std::array<char, CBUF_SIZE> data;
    std::array<CommandSource, CBUF_SIZE> sources;  // Of each pending character.
    std::size_t cursize = 0;
    int wait = 0;
    std::size_t consoleEnd = 0;  // Where the system console's text ends in what is pending; 0 once all of it ran.

    std::string_view pending() const { return {data.data(), cursize}; }
};

cmdBuffer_t buffer;

/// Finds where lines end. A comment that is open at the end of one line stays open in the next.
class LineSplitter {
public:
    std::size_t lineLength(std::string_view text) {
        bool quoted = false;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const std::string_view rest = text.substr(i);
            if (text[i] == '"') quoted = !quoted;
            if (!quoted && inBlockComment_ && rest.starts_with("*/")) {
                inBlockComment_ = false;
                return i + 1;
            }
            if (!quoted && !inBlockComment_ && !inLineComment_) {
                if (text[i] == ';') return i;
                inLineComment_ = rest.starts_with("//");
                inBlockComment_ = rest.starts_with("/*");
            }
            if (!inBlockComment_ && Contains("\r\n", text[i])) {
                inLineComment_ = false;
                return i;
            }
        }
        return text.size();
    }

private:
    bool inLineComment_ = false;
    bool inBlockComment_ = false;
};

/// What may stand before a command, and counts for nothing.
constexpr std::string_view BLANKS = " \t";

/// The longest command that runs. A longer one is refused whole, since what followed a cut would run as commands.
constexpr std::size_t MAX_COMMAND_LENGTH = MAX_STRING_CHARS - 1;

/// What of a line counts and runs: a comment, however long, is no part of the command.
std::string_view WithoutComment(std::string_view line) {
    const std::size_t comment = Cmd_CommentStart(line);
    if (comment == line.size()) return line;  // The blanks at its end may be inside quotes.
    const std::string_view command = line.substr(0, comment);
    return command.substr(0, command.find_last_not_of(BLANKS) + 1);  // None but blanks gives npos + 1, which is 0.
}

/// A line runs restricted when any of its characters, or the one that ends it, came from a restricted source.
CommandSource SourceOfLine(std::size_t length) {
    const auto sources = std::span(buffer.sources).first(std::min(length + 1, buffer.cursize));
    return std::ranges::find(sources, CommandSource::Restricted) == sources.end() ? CommandSource::Trusted
                                                                                  : CommandSource::Restricted;
}

/// Drops a line, the character that ended it and the empty lines after it.
void RemoveLine(std::size_t length) {
    const std::string_view rest = Com_SkipOverSet(TextFrom(buffer.pending(), length + 1), "\n\r;");
    const std::size_t removed = buffer.cursize - rest.size();
    buffer.consoleEnd -= std::min(buffer.consoleEnd, removed);
    std::ranges::copy(rest, buffer.data.begin());
    std::copy_n(buffer.sources.begin() + removed, rest.size(), buffer.sources.begin());
    buffer.cursize = rest.size();
}

void Append(std::string_view text, CommandSource source) {
    std::fill_n(buffer.sources.begin() + buffer.cursize, text.size(), source);
    buffer.cursize += text.copy(&buffer.data[buffer.cursize], text.size());
}

/// Text is refused when it would leave no byte free.
bool Fits(std::size_t length) { return buffer.cursize + length < buffer.data.size(); }

}  // namespace

void Cbuf_Reset() { buffer.cursize = buffer.consoleEnd = 0; }
bool Cbuf_IsEmpty() { return buffer.cursize == 0; }

void Cbuf_AddText(std::string_view text, CommandSource source) {
    text = TerminatedText(text);
    if (!Fits(text.size())) return Com_Print("Cbuf_AddText: overflow\n");
    Append(text, source);
}

void Cbuf_AddConsoleText(std::string_view text) {
    text = TerminatedText(text);
    if (!Fits(text.size() + 1)) return Com_Print("Cbuf_AddText: overflow\n");
    Append(text, CommandSource::Trusted);
    Append("\n", CommandSource::Trusted);
    buffer.consoleEnd = buffer.cursize;
}

bool Cbuf_TakesConsoleText(std::size_t length) { return buffer.consoleEnd == 0 && Fits(length + 1); }

void Cbuf_InsertText(std::string_view text, CommandSource source) {
    text = TerminatedText(text);
    const std::size_t newSize = buffer.cursize + text.size() + 1;
    if (newSize > buffer.data.size()) return Com_Print("Cbuf_InsertText overflowed\n");
    std::ranges::copy_backward(buffer.pending(), buffer.data.begin() + newSize);
    std::copy_backward(buffer.sources.begin(), buffer.sources.begin() + buffer.cursize,
                       buffer.sources.begin() + newSize);
    std::fill_n(buffer.sources.begin(), text.size() + 1, source);
    buffer.data[text.copy(buffer.data.data(), text.size())] = '\n';
    if (buffer.consoleEnd > 0) buffer.consoleEnd += newSize - buffer.cursize;
    buffer.cursize = newSize;
}

void Cbuf_ExecuteText(execMode_t mode, std::string_view text) {
    switch (mode) {
        case EXEC_NOW:
            if (text.empty()) Cbuf_Run();
            Com_DevPrint("^3EXEC_NOW %s\n", text.empty() ? buffer.pending() : text);
            if (!text.empty()) Cmd_ExecuteLine(text);
            return;
        case EXEC_INSERT: return Cbuf_InsertText(text);
        case EXEC_APPEND: return Cbuf_AddText(text);
    }
    Com_RaiseError(ERR_FATAL, "Cbuf_ExecuteText: bad exec_when");
}

void Cbuf_Run() {
    LineSplitter splitter;
    while (buffer.cursize > 0) {
        if (buffer.wait > 0) {
            --buffer.wait;
            return;
        }
        // The line leaves the buffer before it runs, since it may insert text or run the buffer itself.
        const std::size_t length = splitter.lineLength(buffer.pending());
        const CommandSource source = SourceOfLine(length);
        const std::string_view command = WithoutComment(Com_SkipOverSet(buffer.pending().substr(0, length), BLANKS));
        const FixedString<MAX_STRING_CHARS> line(command.substr(0, MAX_COMMAND_LENGTH));
        RemoveLine(length);
        if (command.size() > MAX_COMMAND_LENGTH) {
            Com_Print("Command not run: it has %i characters, and the limit is %i.\n", command.size(),
                      MAX_COMMAND_LENGTH);
        } else {
            Cmd_ExecuteLine(line, source);
        }
    }
}

void Cbuf_Wait(int runs) { buffer.wait = runs; }
