/*
 * Reads the first line of the clipboard's text and puts bitmaps onto the clipboard. Each transfer
 * opens the clipboard, works on a global memory block and closes it again, as no other program can
 * open it in between.
 */
#include "platform/clipboard.h"

#include <windows.h>

#include <algorithm>

#include "base/scope_guard.h"
#include "base/text.h"
#include "platform/input/key_map.h"
#include "platform/win32/window/game_window.h"

namespace {

/// A movable block with a copy of `bytes`, as the clipboard takes it over; null without memory.
HGLOBAL GlobalCopy(Bytes bytes) {
    const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    auto* const copy = block ? static_cast<uint8_t*>(GlobalLock(block)) : nullptr;
    // `GlobalFree` returns null both for a null block and after freeing one, so either failure
    // ends in null.
    if (!copy) return GlobalFree(block);
    std::ranges::copy(bytes, copy);
    GlobalUnlock(block);
    return block;
}

}  // namespace

std::string Sys_GetClipboardText() {
    if (!OpenClipboard(nullptr)) return {};
    const ScopeGuard close([] { CloseClipboard(); });
    const HANDLE block = GetClipboardData(CF_TEXT);
    const auto* const text = block ? static_cast<const char*>(GlobalLock(block)) : nullptr;
    if (!text) return {};
    const ScopeGuard unlock([&] { GlobalUnlock(block); });

    // The block's size bounds the search for the terminator. The string is built before the guards
    // unlock the block and then close the clipboard.
    return std::string(IN_FirstClipboardLine(TerminatedText({text, GlobalSize(block)})));
}

void Sys_SetClipboardBitmap(Bytes bitmap) {
    if (!GameWindow() || !OpenClipboard(GameWindow())) return;
    // Makes the game window the owner, which `SetClipboardData` needs.
    EmptyClipboard();
    const HGLOBAL block = GlobalCopy(bitmap);
    // Once accepted, the block belongs to the system. Only a refused one is freed here.
    if (block && !SetClipboardData(CF_DIB, block)) GlobalFree(block);
    CloseClipboard();
}
