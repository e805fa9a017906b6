/*
 * Wraps the C runtime's low-level file calls on Windows. Files are opened in binary mode and are
 * not inherited by child processes.
 */
#include "rawio.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

namespace zantrixhost {

int open_input(const std::string& path, std::string& error) {
    // Windows refuses to open a directory with a permission error: ask
    // first what the path is.
    struct _stat64 info {};
    if (_stat64(path.c_str(), &info) == 0 && (info.st_mode & _S_IFDIR) != 0) {
        error = "is a directory";
        return -1;
    }
    const int fd = _open(path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
    if (fd < 0) error = std::strerror(errno);
    return fd;
}

std::size_t input_size(int fd) {
    struct _stat64 info {};
    // Anything that is not a regular file, such as a pipe, reports size 0.
    if (_fstat64(fd, &info) != 0 || (info.st_mode & _S_IFREG) == 0 || info.st_size < 0) return 0;
    return static_cast<std::size_t>(info.st_size);
}

long read_some(int fd, char* data, std::size_t size) {
    // _read returns an int, so a request is capped at INT_MAX bytes and callers loop for the rest.
    const auto chunk = static_cast<unsigned>(size < INT_MAX ? size : INT_MAX);
    return _read(fd, data, chunk);
}

long write_some(int fd, const char* data, std::size_t size) {
    const auto chunk = static_cast<unsigned>(size < INT_MAX ? size : INT_MAX);
    return _write(fd, data, chunk);
}

bool close_fd(int fd) {
    return _close(fd) == 0;
}

bool is_terminal(int fd) {
    return _isatty(fd) != 0;
}

void binary_standard_input() {
    // Turns off CRLF translation on standard input, so the bytes arrive exactly as they are in the
    // file.
    _setmode(stdin_fd, _O_BINARY);
}

} // namespace zantrixhost
