// POSIX console: the process's controlling terminal, opened by name so
// that redirected standard streams never see the line.
#include "fatal.h"

#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace zantrix {

void console_write_line(const char* text, size_t length) {
    const int tty = open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (tty < 0) return; // no terminal: the line is seen nowhere
    auto writeall = [tty](const char* p, size_t n) {
        while (n > 0) {
            const ssize_t done = write(tty, p, n);
            if (done <= 0) return;
            p += done;
            n -= static_cast<size_t>(done);
        }
    };
    writeall(text, length);
    writeall("\n", 1);
    close(tty);
}

void process_exit(int code) {
    std::exit(code);
}

} // namespace zantrix
