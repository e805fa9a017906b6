#include "rawio.h"

#include "widetext.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

namespace zantrixcli {

namespace {

// The console behind `fd`, or null for a file, a pipe or another device
// (NUL is a character device too, but has no console mode).
HANDLE console_of(int fd) {
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    DWORD mode = 0;
    if (handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode)) return nullptr;
    return handle;
}

// The start of a UTF-8 sequence that a write to the console ended in: it
// is shown once the rest of it comes with the next write.
struct pending {
    char bytes[4];
    std::size_t size = 0;
};

bool put_console(HANDLE console, std::string_view text) {
    const std::wstring wide = to_wide(text);
    for (std::size_t done = 0; done < wide.size();) {
        DWORD written = 0;
        const auto count = static_cast<DWORD>(wide.size() - done);
        if (!WriteConsoleW(console, wide.data() + done, count, &written, nullptr) || written == 0)
            return false;
        done += written;
    }
    return true;
}

// Writes UTF-8 text to a console as characters, so that it shows them
// whatever its code page: the count of bytes taken, or -1.
long write_console(HANDLE console, pending& tail, const char* data, std::size_t size) {
    // In blocks that every version of the console takes in one call.
    constexpr std::size_t block = 8192;
    char text[sizeof tail.bytes + block];
    std::size_t taken = 0;
    while (taken < size) {
        const std::size_t n = std::min(block, size - taken);
        std::memcpy(text, tail.bytes, tail.size);
        std::memcpy(text + tail.size, data + taken, n);
        const std::size_t length = tail.size + n;
        const std::size_t whole = complete_utf8({text, length});
        tail.size = length - whole;
        std::memcpy(tail.bytes, text + whole, tail.size);
        if (!put_console(console, {text, whole})) {
            errno = EIO;
            return taken > 0 ? static_cast<long>(taken) : -1;
        }
        taken += n;
    }
    return static_cast<long>(size);
}

// What standard input, output and error are, asked at their first write:
// they stay what they are until they are closed.
struct stream {
    bool asked = false;
    HANDLE console = nullptr;
    pending tail;
};
constexpr int standard_streams = 3;
stream standard[standard_streams];

} // namespace

int open_input(const std::string& path, std::string& error) {
    const std::wstring name = to_wide(path);
    // Windows refuses to open a directory with a permission error: ask
    // first what the path is.
    struct _stat64 info {};
    if (_wstat64(name.c_str(), &info) == 0 && (info.st_mode & _S_IFDIR) != 0) {
        error = "is a directory";
        return -1;
    }
    const int fd = _wopen(name.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
    if (fd < 0) error = std::strerror(errno);
    return fd;
}

int open_output(const std::string& path, std::string& error) {
    const int fd =
        _wopen(to_wide(path).c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY | _O_NOINHERIT,
               _S_IREAD | _S_IWRITE);
    if (fd < 0) error = std::strerror(errno);
    return fd;
}

std::size_t input_size(int fd) {
    struct _stat64 info {};
    if (_fstat64(fd, &info) != 0 || (info.st_mode & _S_IFREG) == 0 || info.st_size < 0) return 0;
    return static_cast<std::size_t>(info.st_size);
}

long read_some(int fd, char* data, std::size_t size) {
    const auto chunk = static_cast<unsigned>(size < INT_MAX ? size : INT_MAX);
    return _read(fd, data, chunk);
}

long write_some(int fd, const char* data, std::size_t size) {
    // A console is given characters; a file or a pipe the UTF-8 bytes (in
    // the C library's text mode on standard output and error: LF as CRLF).
    if (fd >= 0 && fd < standard_streams) {
        stream& s = standard[fd];
        if (!s.asked) s = {true, console_of(fd), {}};
        if (s.console != nullptr) return write_console(s.console, s.tail, data, size);
    } else if (const HANDLE console = console_of(fd)) {
        pending tail;
        return write_console(console, tail, data, size);
    }
    const auto chunk = static_cast<unsigned>(size < INT_MAX ? size : INT_MAX);
    return _write(fd, data, chunk);
}

bool close_fd(int fd) {
    // The number may now be given to a file opened next.
    if (fd >= 0 && fd < standard_streams) standard[fd] = {};
    return _close(fd) == 0;
}

bool is_terminal(int fd) {
    return _isatty(fd) != 0;
}

void binary_standard_input() {
    _setmode(stdin_fd, _O_BINARY);
}

} // namespace zantrixcli
