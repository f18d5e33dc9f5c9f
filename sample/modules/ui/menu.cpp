/*
 * Runs the menus as pages of labelled choices, with at most one page open. Show switches pages and
 * takes or gives up the key capture with them. Keys and the mouse move the chosen row, and
 * Activate runs its function, which may open another page or send the engine a command. InitMenus
 * must run first, once the canvas has its width, since it attaches the variables and registers the
 * pictures and sounds that the rest uses.
 */
#include "ui/menu.h"

#include <algorithm>
#include <span>
#include <string_view>

#include "api/client_records.h"
#include "api/keys.h"
#include "api/services.h"
#include "base/text.h"
#include "canvas/canvas.h"
#include "shared/engine.h"
#include "shared/player_slots.h"

namespace {

struct Choice {
    const char* label;
    void (*act)();
};
using Page = std::span<const Choice>;

constexpr float FIRST_ROW = 230;
constexpr float ROW_HEIGHT = 36;
constexpr float ROW_WIDTH = 260;
constexpr int SOUND_CHANNEL = 6;

// Views one of the constant arrays below, so its data pointer also tells which page is open.
constinit Page page;  // Empty while no menu is open.
int chosen = 0;
float pointerX = 0;
float pointerY = 0;
constinit Variable address;
constinit Variable errorMessage;
constinit Text joinFailure;  // The engine tells its console alone why a join went nowhere.
shaderHandle_t backdrop = 0;
shaderHandle_t glow = 0;
int32_t moveSound = 0;
int32_t selectSound = 0;

// Queues the command behind those already waiting, and clears the old error so that Problem stops
// showing it.
void Run(const char* command) {
    SetVariable("com_errorMessage", "");
    Syscall(uiTrap_t::CommandText, EXEC_APPEND, command);
}

void Show(Page next) {
    page = next;
    joinFailure.clear();
    chosen = 0;
    // Only the menu's own bit changes, so other holders of the key capture keep theirs.
    const int32_t others = Syscall(uiTrap_t::GetKeyCapture) & ~KEYCAPTURE_UI;
    Syscall(uiTrap_t::SetKeyCapture, page.empty() ? others : others | KEYCAPTURE_UI);
}

clConnState_t ConnectionState() {
    static constinit uiClientState_t client{};
    Syscall(uiTrap_t::GetClientState, &client);
    return client.connState;
}

void Connect() {
    const Text server(address.read().string);
    SetVariable("com_errorMessage", "");
    // Run at once, so that the state that follows is this join's. Every join that starts leaves the disconnected
    // state, and the only one that does not start is one to an address that the engine cannot make out.
    Syscall(uiTrap_t::CommandText, EXEC_NOW, Join("connect \"", server, "\"\n").c_str());
    if (ConnectionState() == CONNSTATE_DISCONNECTED) joinFailure = Join("Bad server address - ", server);
}
void Quit() { Run("quit\n"); }

constexpr Choice JOIN_PAGE[]{{"Connect", Connect}, {"Back", [] { OpenMenu(UIMENU_MAIN); }}};
constexpr Choice MAIN_PAGE[]{
    {"Play",
     [] {
         RaiseMaxClients();
         Run("exec match.cfg\n");
     }},
    {"Join a server", [] { Show(JOIN_PAGE); }},
    {"Quit", Quit},
};
constexpr Choice GAME_PAGE[]{
    {"Resume", [] { Show({}); }},
    {"Leave the game", [] { Run("disconnect\n"); }},
    {"Quit", Quit},
};

Rect RowOf(int index) {
    // Row 1 starts at 230 + 36 = 266 and is 32 high, which leaves a gap of 4 where the pointer
    // hits no row.
    return {(canvas.width - ROW_WIDTH) / 2, FIRST_ROW + ROW_HEIGHT * static_cast<float>(index), ROW_WIDTH,
            ROW_HEIGHT - 4};
}

int RowCount() { return static_cast<int>(page.size()); }

void Choose(int index) {
    // MenuMouse calls this on every move over a row, so only a change makes a sound.
    if (index != chosen) Syscall(uiTrap_t::StartLocalSound, moveSound, SOUND_CHANNEL);
    chosen = index;
}

void Activate() {
    Syscall(uiTrap_t::StartLocalSound, selectSound, SOUND_CHANNEL);
    page[chosen].act();
}

void EditAddress(char typed) {
    FixedString<40> text(address.read().string);
    if (typed == '\b' && !text.empty()) text.truncate(text.length() - 1);
    if (IsDigit(typed) || IsLetter(typed) || Contains(".:-[]", typed)) text += typed;
    if (text.view() == address.read().string.view()) return;  // Enter comes as a character too.
    SetVariable("ui_address", text.c_str());
    joinFailure.clear();
}

// A failed join outranks the engine's message until Show or an edit of the address clears it.
std::string_view Problem() { return joinFailure.empty() ? errorMessage.read().string.view() : joinFailure.view(); }

}  // namespace

void InitMenus() {
    address.attach("ui_address", "localhost", CVAR_SETTING);
    errorMessage.attach("com_errorMessage", "");
    backdrop = RegisterPicture("gfx/2d/backdrop");
    glow = RegisterPicture("gfx/effects/glow");
    moveSound = Syscall(uiTrap_t::RegisterSound, "sound/menu/move.wav", 0);
    selectSound = Syscall(uiTrap_t::RegisterSound, "sound/menu/select.wav", 0);
    pointerX = canvas.width * 0.75f;
    pointerY = FIRST_ROW;
}

void OpenMenu(uiMenu_t menu) {
    // A menu number other than these two gives an empty page, which closes the menu.
    Show(menu == UIMENU_MAIN ? Page(MAIN_PAGE) : menu == UIMENU_IN_GAME ? GAME_PAGE : Page());
}

bool MenuIsFullscreen() {
    return !page.empty() && page.data() != GAME_PAGE && (Syscall(uiTrap_t::GetKeyCapture) & KEYCAPTURE_UI);
}

void MenuKey(int key) {
    if (page.empty()) return;
    // Up adds one less than the row count instead of subtracting 1, so the remainder is never
    // negative: on three rows, 0 goes to (0 + 2) % 3 = 2.
    if (key == K_UPARROW || key == K_DOWNARROW) Choose((chosen + (key == K_UPARROW ? RowCount() - 1 : 1)) % RowCount());
    // A click counts only on the chosen row, since the pointer may have left it without choosing
    // another.
    if (key == K_ENTER || key == K_KP_ENTER || (key == K_MOUSE1 && RowOf(chosen).contains(pointerX, pointerY)))
        Activate();
    if (key == K_ESCAPE) OpenMenu(page.data() == GAME_PAGE ? UIMENU_NONE : UIMENU_MAIN);
    if ((key & KEY_CHARACTER_FLAG) && page.data() == JOIN_PAGE) EditAddress(static_cast<char>(key));
}

void MenuMouse(int dx, int dy) {
    pointerX = std::clamp(pointerX + static_cast<float>(dx), 0.0f, canvas.width);
    pointerY = std::clamp(pointerY + static_cast<float>(dy), 0.0f, Canvas::HEIGHT);
    for (int row = 0; row < RowCount(); ++row) {
        if (RowOf(row).contains(pointerX, pointerY)) Choose(row);
    }
}

void DrawBackdrop() {
    DrawPicture({0, 0, canvas.width, Canvas::HEIGHT}, backdrop, WHITE);
    DrawPicture({canvas.width / 2 - 330, -40, 660, 320}, glow, {0.4f, 0.2f, 0.05f, 1});
    DrawCentered(84, 72, "VEXOR", WHITE);
}

void DrawMenu() {
    if (page.empty()) return;
    page.data() == GAME_PAGE ? FillCanvas(SHADE) : DrawBackdrop();
    if (page.data() == JOIN_PAGE)
        DrawCentered(FIRST_ROW - 40, 18, Join("Address: ", address.read().string, "_"), WHITE);
    if (page.data() != GAME_PAGE) DrawCentered(400, 12, Problem(), ACCENT);
    for (int row = 0; row < RowCount(); ++row) {
        Fill(RowOf(row), row == chosen ? Faded(ACCENT, 0.85f) : SHADE);
        DrawCentered(RowOf(row).y + 6, 20, page[row].label, row == chosen ? WHITE : GREY);
    }
    // Drawn last, over the rows, and shifted by half its size so that the pointer is its centre.
    DrawPicture({pointerX - 12, pointerY - 12, 24, 24}, glow, WHITE);
}
