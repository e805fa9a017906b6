/*
 * Opens, sizes, reads, writes and closes raw descriptors on POSIX systems. Inputs that are
 * directories are refused, outputs are created or truncated, and reads and writes retry only while
 * a signal interrupts them.
 */
#include "rawio.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zantrixcli {

int open_input(const std::string& path, std::string& error) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return -1;
    }
    struct stat info {};
    // A failed fstat does not refuse the file; only a known directory is closed again.
    if (fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        close(fd);
        error = "is a directory";
        return -1;
    }
    return fd;
}

int open_output(const std::string& path, std::string& error) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) error = std::strerror(errno);
    return fd;
}

std::size_t input_size(int fd) {
    struct stat info {};
    // Pipes, devices and unknown sizes all give 0.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0) return 0;
    return static_cast<std::size_t>(info.st_size);
}

long read_some(int fd, char* data, std::size_t size) {
    for (;;) {
        const ssize_t n = read(fd, data, size);
        // The result is a byte count, 0 at end of input, or -1 with errno set.
        if (n >= 0 || errno != EINTR) return static_cast<long>(n);
    }
}

long write_some(int fd, const char* data, std::size_t size) {
    for (;;) {
        const ssize_t n = write(fd, data, size);
        if (n >= 0 || errno != EINTR) return static_cast<long>(n);
    }
}

bool close_fd(int fd) {
    // An interrupted close still counts as closed, so it is not retried.
    return close(fd) == 0 || errno == EINTR;
}

bool is_terminal(int fd) {
    return isatty(fd) == 1;
}

// POSIX reads bytes unchanged, so there is no mode to set.
void binary_standard_input() {}

} // namespace zantrixcli
