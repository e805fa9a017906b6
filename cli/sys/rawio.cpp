/*
 * write_all calls write_some until every byte is out, turning a zero-byte write into EIO so that
 * the failure carries an errno. write_file opens, writes and closes, then reports the write's
 * error, or the close's error when the write itself succeeded.
 */
#include "rawio.h"

#include <cerrno>
#include <cstring>

namespace zantrixcli {

bool write_all(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const long n = write_some(fd, data, size);
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool write_file(const std::string& path, std::string_view data, std::string& error) {
    const int fd = open_output(path, error);
    if (fd < 0) return false;
    const bool written = write_all(fd, data.data(), data.size());
    // Saved before close_fd, which can overwrite errno.
    const int write_error = errno;
    // Closing reports a write the system had deferred.
    if (!close_fd(fd) && written) {
        error = std::strerror(errno);
        return false;
    }
    if (!written) error = std::strerror(write_error);
    return written;
}

} // namespace zantrixcli
