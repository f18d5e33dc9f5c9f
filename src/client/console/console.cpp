/*
 * Ties the console together: it registers the commands, feeds printed text to the scrollback,
 * moves the panel and decides what is drawn. Text passes the filters in Con_AppendText before it
 * is stored with a time stamp and a notify time. Opening and closing only flip KEYCAPTURE_CONSOLE
 * and choose desiredFrac; Con_RunConsole then brings displayFrac towards its goal frame by frame,
 * and Con_DrawConsole reads the result.
 */
#include "client/console/console.h"

#include <algorithm>
#include <string>

#include "base/path.h"
#include "client/console/chat.h"
#include "client/console/clock.h"
#include "client/console/draw.h"
#include "client/console/filter.h"
#include "client/console/prompt.h"
#include "client/console/scrollback.h"
#include "client/console/variables.h"
#include "client/input/bindings.h"
#include "client/input/key_events.h"
#include "client/state.h"
#include "client/variables.h"
#include "core/command.h"
#include "core/command_args.h"
#include "core/completion.h"
#include "core/engine_state.h"
#include "filesystem/file.h"
#include "filesystem/names.h"

namespace {

constexpr int MAX_CONSOLE_COLUMNS = 120;
constexpr int MARGIN_COLUMNS = 2;
constexpr std::string_view SKIP_NOTIFY = "[skipnotify]";

/// The panel's height as a fraction of the window's: now, and when it is open.
float displayFrac = 0;
float desiredFrac = 0;

// Shift wins over Ctrl, and Ctrl over Alt, when several are held.
float ChosenHeight() {
    if (Key_IsDown(K_SHIFT)) return conVars.heightShift->value;
    if (Key_IsDown(K_CTRL)) return conVars.heightCtrl->value;
    return Key_IsDown(K_ALT) ? conVars.heightAlt->value : conVars.height->value;
}

std::string PlainText() {
    std::string text;
    for (int line = console.oldest(); line <= console.current(); ++line) {
        for (const ConsoleCell& cell : console.line(line)) text += cell.character;
        // Cuts the blanks that pad the row. On an empty row the search stops at the previous
        // line's "\n"; if nothing but blanks has been gathered yet, npos + 1 wraps to 0 and
        // everything goes.
        text.erase(text.find_last_not_of(' ') + 1);
        text += "\r\n";
    }
    return text;
}

void Con_Dump_f() {
    if (Cmd_ArgCount() != 2) return Com_Print("usage: condump <filename>\n");
    FixedString<MAX_OSPATH> name(Cmd_Arg(1));
    Com_PathAddExt(name, ".txt");
    RefusedExtension extension;
    const bool isWritable = FS_GameFileWritable(name, &extension);
    if (!extension.empty()) return Com_Print("%s: Invalid filename extension '%s'.\n", "Con_Dump_f", extension);
    // Handle 0 makes the file test false, so a name that may not be written and a failed open end
    // in the same message.
    const ScopedFile file(isWritable ? FS_FOpenFileWrite(name) : 0);
    if (!file) return Com_Print("ERROR: couldn't open %s.\n", name);
    Com_Print("Dumped console text to %s.\n", name);
    if (FS_Write(AsBytes(PlainText()), file.handle()) == 0) Com_Print("ERROR: couldn't write %s.\n", name);
}

void CompleteDumpName(std::string_view, int argNumber) {
    if (argNumber == 2) EditLine_CompleteFileName("", "txt", false, FSLIST_DIRS | FSLIST_IGNORE_PURE);
}

void Con_Clear_f() { console.clear(); }

constexpr CommandDefinition COMMANDS[]{
    {"clear", Con_Clear_f},
    {"clearnotify", Con_ClearNotify},
    {"condump", Con_Dump_f, CompleteDumpName},
    {"toggleconsole", Con_ToggleConsole_f},
    {"pcre_version", Con_PcreVersion_f},
};

}  // namespace

void Con_Init() {
    Con_InitFilters();
    Con_RegisterVariables();
    EditLine_Clear(consoleField);
    // Reads conVars.timeDisplay, so the variables have to be registered before this.
    Con_UpdateInputWidth();
    Cmd_AddCommands(COMMANDS);
    Con_AddChatCommands();
}

void Con_Shutdown() {
    Cmd_DeleteCommands(COMMANDS);
    Con_RemoveChatCommands();
}

void Con_AppendText(std::string_view text) {
    if (IsEnabled(clVars.noPrint) || (IsEnabled(conVars.filter) && Con_IsFiltered(text))) return;
    // With time stamps off the clock stays empty, and append takes an empty time as a request for
    // no stamp.
    const ConsoleClock clock = IsEnabled(conVars.timestamp) ? Con_ReadClock() : ConsoleClock{};
    if (!text.starts_with(SKIP_NOTIFY)) return console.append(text, {clock.timeString, cls.realtime});
    console.append(text.substr(SKIP_NOTIFY.size()), {clock.timeString});
    console.forgetNotifyTime(console.current() - 1);
}

void Con_CheckResize() {
    // Until the renderer has reported a window there is nothing to fit the text to.
    if (cls.glConfig.vidWidth == 0) return;
    // A 640 pixel window with 8 pixel characters gives 80 - 2 = 78 columns, while 1280 pixels
    // would give 158 and is held to 120. A height of 720 with 16 pixel rows gives a page of 720 /
    // 32 - 1 = 21.
    console.resize(std::min(cls.glConfig.vidWidth / consoleFont.charWidth - MARGIN_COLUMNS, MAX_CONSOLE_COLUMNS),
                   cls.glConfig.vidHeight / (2 * consoleFont.charHeight) - 1);
}

void Con_RunConsole() {
    const float finalFrac = Key_IsCaptured(KEYCAPTURE_CONSOLE) ? desiredFrac : 0;
    // A negative speed counts as 0, since std::clamp needs its lower bound not to exceed the upper
    // one.
    const float step = std::max(static_cast<float>(cls.realFrametime) * conVars.toggleSpeed->value * 0.001f, 0.0f);
    // Moves by at most one step and stops exactly at the goal. At speed 3 a frame of 16 ms allows
    // 0.048, so a panel at 0.48 on its way to 0.5 lands on 0.5.
    displayFrac = std::clamp(finalFrac, displayFrac - step, displayFrac + step);
}

void Con_DrawConsole() {
    Con_CheckResize();
    // With no connection and no module holding the keys, the console fills the window whatever
    // displayFrac says.
    if (cls.state == CONNSTATE_DISCONNECTED && !Key_IsCaptured(KEYCAPTURE_UI | KEYCAPTURE_CGAME)) {
        Con_DrawPanel(1);
    } else if (displayFrac != 0) {
        Con_DrawPanel(displayFrac);
    } else if (cls.state == CONNSTATE_IN_GAME) {
        Con_DrawNotify();
    }
}

void Con_ToggleConsole_f() {
    if (cls.state == CONNSTATE_DISCONNECTED && Key_GetCaptureMask() == KEYCAPTURE_CONSOLE)
        return;  // Nothing is behind it.
    EditLine_Clear(consoleField);
    Con_UpdateInputWidth();
    if (!conVars.notifyKeep->enabled()) Con_ClearNotify();
    // Also runs when the panel closes, where it has no effect because Con_RunConsole then aims for
    // 0.
    desiredFrac = ChosenHeight();
    Key_SetCaptureMask(Key_GetCaptureMask() ^ KEYCAPTURE_CONSOLE);
}

void Con_Close() {
    if (!IsEnabled(comVars.clRunning)) return;
    EditLine_Clear(consoleField);
    Con_ClearNotify();
    Key_SetCaptureMask(Key_GetCaptureMask() & ~KEYCAPTURE_CONSOLE);
    // Skips the slide, which clearing the capture bit alone would start.
    displayFrac = 0;
}

void Con_ClearNotify() { console.forgetNotifyTimes(); }
