// Works the console window whose title is the argument, as a user would. It reads one request a line:
//   type TEXT | burst TEXT | key VIRTUAL-KEY | read CONTROL | click BUTTON | visible | close
// and answers each with a line that holds a length, followed by that many bytes. A burst is typed while the window's
// thread is stopped, so that it finds all of the text queued at once.

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <iostream>
#include <string>

namespace {

constexpr int STATUS_BAR = 2;
constexpr int INPUT_FIELD = 101;

LRESULT Send(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    DWORD_PTR result = 0;
    SendMessageTimeoutA(window, message, wParam, lParam, SMTO_NORMAL, 60000, &result);
    return static_cast<LRESULT>(result);
}

std::string TextOf(HWND control) {
    std::string text(1 << 17, '\0');
    text.resize(control ? Send(control, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data())) : 0);
    return text;
}

void Type(HWND input, const std::string& text) {
    for (const unsigned char character : text) PostMessageA(input, WM_CHAR, character, 0);
}

void TypeAtOnce(HWND input, const std::string& text) {
    const HANDLE thread = OpenThread(THREAD_SUSPEND_RESUME, FALSE, GetWindowThreadProcessId(input, nullptr));
    SuspendThread(thread);
    Type(input, text);
    ResumeThread(thread);
    CloseHandle(thread);
}

std::string Serve(HWND console, const std::string& verb, const std::string& argument) {
    const HWND input = GetDlgItem(console, INPUT_FIELD);
    if (verb == "read") return TextOf(GetDlgItem(console, std::stoi(argument)));
    if (verb == "visible") return IsWindowVisible(console) ? "yes" : "no";
    if (verb == "click") Send(GetDlgItem(GetDlgItem(console, STATUS_BAR), std::stoi(argument)), BM_CLICK);
    if (verb == "close") PostMessageA(console, WM_CLOSE, 0, 0);
    if (verb == "key") Send(input, WM_KEYDOWN, std::stoi(argument));
    if (verb == "type") Type(input, argument);
    if (verb == "burst") TypeAtOnce(input, argument);
    return "";
}

}  // namespace

int main(int, char** arguments) {
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    for (std::string request; std::getline(std::cin, request);) {
        const HWND console = FindWindowA("Vx WinConsole", arguments[1]);
        const std::string verb = request.substr(0, request.find(' '));
        const std::string answer = console ? Serve(console, verb, request.erase(0, verb.size() + 1)) : "";
        std::cout << answer.size() << '\n' << answer << std::flush;
    }
}
