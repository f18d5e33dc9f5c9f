#include "core/command_buffer.h"

#include <array>

#include "base/limits.h"
#include "base/text.h"
#include "core/command.h"
#include "core/error.h"

namespace {

struct cmdBuffer_t {
    std::array<char, 65536> data;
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

/// Drops a line, the character that ended it and the empty lines after it.
void RemoveLine(std::size_t length) {
    const std::string_view rest = Com_SkipOverSet(TextFrom(buffer.pending(), length + 1), "\n\r;");
    buffer.consoleEnd -= std::min(buffer.consoleEnd, buffer.cursize - rest.size());
    std::ranges::copy(rest, buffer.data.begin());
    buffer.cursize = rest.size();
}

/// Text is refused when it would leave no byte free.
bool Fits(std::size_t length) { return buffer.cursize + length < buffer.data.size(); }

}  // namespace

void Cbuf_Reset() { buffer.cursize = buffer.consoleEnd = 0; }
bool Cbuf_IsEmpty() { return buffer.cursize == 0; }

void Cbuf_AddText(std::string_view text) {
    text = TerminatedText(text);
    if (!Fits(text.size())) return Com_Print("Cbuf_AddText: overflow\n");
    buffer.cursize += text.copy(&buffer.data[buffer.cursize], text.size());
}

void Cbuf_AddConsoleText(std::string_view text) {
    text = TerminatedText(text);
    if (!Fits(text.size() + 1)) return Com_Print("Cbuf_AddText: overflow\n");
    Cbuf_AddText(text);
    Cbuf_AddText("\n");
    buffer.consoleEnd = buffer.cursize;
}

bool Cbuf_TakesConsoleText(std::size_t length) { return buffer.consoleEnd == 0 && Fits(length + 1); }

void Cbuf_InsertText(std::string_view text) {
    text = TerminatedText(text);
    const std::size_t newSize = buffer.cursize + text.size() + 1;
    if (newSize > buffer.data.size()) return Com_Print("Cbuf_InsertText overflowed\n");
    std::ranges::copy_backward(buffer.pending(), buffer.data.begin() + newSize);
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
        const FixedString<MAX_STRING_CHARS> line(buffer.pending().substr(0, splitter.lineLength(buffer.pending())));
        RemoveLine(line.length());
        Cmd_ExecuteLine(line);
    }
}

void Cbuf_Wait(int runs) { buffer.wait = runs; }
