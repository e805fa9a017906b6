// Windows console: the console screen buffer through CONOUT$, which stays
// the console even when standard output and error are redirected.
#include "fatal.h"

#include <windows.h>

namespace zantrix {

void console_write_line(const char* text, size_t length) {
    HANDLE console =
        CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (console == INVALID_HANDLE_VALUE) return; // no console: the line is seen nowhere
    DWORD written = 0;
    WriteConsoleA(console, text, static_cast<DWORD>(length), &written, nullptr);
    WriteConsoleA(console, "\r\n", 2, &written, nullptr);
    CloseHandle(console);
}

void process_exit(int code) {
    ExitProcess(static_cast<UINT>(code));
}

} // namespace zantrix
