#include "child.h"

#include <windows.h>

#include <atomic>

namespace zantrixtest {

namespace {

// Quotes one argument the way the C runtime's command-line parser splits it.
std::string quote(const std::string& arg) {
    if (!arg.empty() && arg.find_first_of(" \t\"") == std::string::npos) return arg;
    std::string q = "\"";
    size_t slashes = 0;
    for (const char c : arg) {
        if (c == '\\') {
            ++slashes;
            continue;
        }
        q.append(c == '"' ? 2 * slashes + 1 : slashes, '\\');
        slashes = 0;
        q += c;
    }
    q.append(2 * slashes, '\\');
    return q + "\"";
}

HANDLE inheritable_file(const std::string& path, DWORD access, DWORD disposition) {
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    return CreateFileA(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa, disposition,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

// The console screen, cleared, with the cursor home: what the child writes
// can then be read back from the top after it ends.
HANDLE clear_console() {
    HANDLE screen =
        CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (screen == INVALID_HANDLE_VALUE || !GetConsoleScreenBufferInfo(screen, &info))
        return INVALID_HANDLE_VALUE;
    DWORD done = 0;
    const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
    FillConsoleOutputCharacterA(screen, ' ', cells, COORD{0, 0}, &done);
    SetConsoleCursorPosition(screen, COORD{0, 0});
    return screen;
}

// The screen's text from the top to the cursor: rows right-trimmed, a full
// row continuing onto the next, others ending in a line break.
std::string read_console(HANDLE screen) {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(screen, &info)) return "";
    const SHORT width = info.dwSize.X;
    std::string text;
    for (SHORT row = 0; row <= info.dwCursorPosition.Y; ++row) {
        std::string cells(static_cast<size_t>(width), ' ');
        DWORD got = 0;
        ReadConsoleOutputCharacterA(screen, cells.data(), static_cast<DWORD>(width), COORD{0, row},
                                    &got);
        cells.resize(got);
        const auto end = cells.find_last_not_of(' ');
        const std::string used = end == std::string::npos ? "" : cells.substr(0, end + 1);
        text += used;
        if (used.size() < static_cast<size_t>(width) && row < info.dwCursorPosition.Y) text += "\n";
    }
    return text;
}

// Numbers the capture files of children started in the same millisecond.
std::atomic<unsigned> children{0};

} // namespace

childresult run_child(const std::vector<std::string>& args, console mode) {
    char dir[MAX_PATH];
    GetTempPathA(MAX_PATH, dir);
    const std::string base =
        std::string(dir) + "zantrix-child-" + std::to_string(GetCurrentProcessId()) + "-" +
        std::to_string(GetTickCount64()) + "-" + std::to_string(children.fetch_add(1));
    const std::string out = base + ".out";
    const std::string err = base + ".err";

    HANDLE in = inheritable_file("NUL", GENERIC_READ, OPEN_EXISTING);
    HANDLE fo = inheritable_file(out, GENERIC_WRITE, CREATE_ALWAYS);
    HANDLE fe = inheritable_file(err, GENERIC_WRITE, CREATE_ALWAYS);

    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = in;
    si.hStdOutput = fo;
    si.hStdError = fe;
    PROCESS_INFORMATION pi{};

    std::string cmdline;
    for (const auto& a : args)
        cmdline += (cmdline.empty() ? "" : " ") + quote(a);

    HANDLE screen = mode == console::terminal ? clear_console() : INVALID_HANDLE_VALUE;
    // Without a terminal the child gets no console at all.
    const DWORD flags = mode == console::none ? DETACHED_PROCESS : 0;
    childresult result;
    if (CreateProcessA(nullptr, cmdline.data(), nullptr, nullptr, TRUE, flags, nullptr, nullptr,
                       &si, &pi)) {
        WaitForSingleObject(pi.hProcess, INFINITE);
        DWORD code = 0;
        GetExitCodeProcess(pi.hProcess, &code);
        // Windows has no signals: a crash shows as an exception code.
        result.exited = code < 0xC0000000u;
        result.code = static_cast<int>(code);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
    CloseHandle(in);
    CloseHandle(fo);
    CloseHandle(fe);
    if (screen != INVALID_HANDLE_VALUE) {
        result.terminal = read_console(screen);
        CloseHandle(screen);
    }
    result.out = read_whole_file(out);
    result.err = read_whole_file(err);
    DeleteFileA(out.c_str());
    DeleteFileA(err.c_str());
    return result;
}

bool have_console() {
    HANDLE screen =
        CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (screen == INVALID_HANDLE_VALUE) return false;
    CloseHandle(screen);
    return true;
}

std::string program_dir() {
    char self[MAX_PATH];
    const DWORD n = GetModuleFileNameA(nullptr, self, MAX_PATH);
    const std::string path(self, n);
    return path.substr(0, path.find_last_of("\\/"));
}

} // namespace zantrixtest
