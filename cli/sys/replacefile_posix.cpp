#include "replacefile.h"

#include "rawio.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zantrixcli {

namespace {

// The file a path names once its links are followed; the path itself
// when there is none yet.
std::string resolved(const std::string& path) {
    char* real = realpath(path.c_str(), nullptr);
    if (real == nullptr) return path;
    std::string file(real);
    std::free(real);
    return file;
}

// A hidden name beside `file` for mkstemp: ".NAME.XXXXXX".
std::string temporary_beside(const std::string& file) {
    const auto slash = file.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "" : file.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
    return folder + "." + name + ".XXXXXX";
}

// Signals that end the process are held while the temporary file exists:
// they arrive once it has been renamed or removed.
class heldsignals {
  public:
    heldsignals() {
        sigset_t held;
        sigemptyset(&held);
        for (const int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
            sigaddset(&held, s);
        sigprocmask(SIG_BLOCK, &held, &before_);
    }
    ~heldsignals() { sigprocmask(SIG_SETMASK, &before_, nullptr); }
    heldsignals(const heldsignals&) = delete;
    heldsignals& operator=(const heldsignals&) = delete;

  private:
    sigset_t before_{};
};

// The mode a new file gets: what the old one had, else 0666 less the umask.
mode_t mode_for(bool exists, const struct stat& old) {
    if (exists) return old.st_mode & 07777;
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// Gives the new file the old one's owner and group where the system lets
// this process do so; elsewhere it stays the writer's, as any new file.
void keep_owner(int fd, const struct stat& old) {
    if (fchown(fd, old.st_uid, old.st_gid) != 0) return;
}

// Writes `data` to the open temporary file and closes it: 0 or errno.
int fill(int fd, std::string_view data) {
    int error = write_all(fd, data.data(), data.size()) && fsync(fd) == 0 ? 0 : errno;
    if (close(fd) != 0 && error == 0 && errno != EINTR) error = errno;
    return error;
}

} // namespace

bool replace_file(const std::string& path, std::string_view data, std::string& error) {
    const std::string file = resolved(path);
    struct stat old {};
    const bool exists = stat(file.c_str(), &old) == 0;
    struct stat link {};
    if ((exists && !S_ISREG(old.st_mode)) || (!exists && lstat(path.c_str(), &link) == 0))
        return write_file(path, data, error); // a device, a pipe, or a link to no file yet
    if (exists && access(file.c_str(), W_OK) != 0) {
        error = std::strerror(errno);
        return false;
    }
    const heldsignals held;
    std::string temporary = temporary_beside(file);
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    if (exists) keep_owner(fd, old);
    int status = fchmod(fd, mode_for(exists, old)) == 0 ? 0 : errno;
    if (const int written = fill(fd, data); status == 0) status = written;
    if (status == 0 && rename(temporary.c_str(), file.c_str()) != 0) status = errno;
    if (status == 0) return true;
    unlink(temporary.c_str());
    error = std::strerror(status);
    return false;
}

} // namespace zantrixcli
