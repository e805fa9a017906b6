/*
 * Writes a whole buffer through repeated partial writes. A write of zero bytes sets errno to EIO,
 * so the caller has a cause to report.
 */
#include "rawio.h"

#include <cerrno>

namespace zantrixhost {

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

} // namespace zantrixhost
