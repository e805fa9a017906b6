/*
 * Describes a path or descriptor with stat or fstat, passing the result through info_of. A failed
 * call gives the default fileinfo: missing and not known. Device and inode numbers identify the
 * file, and a negative size reads as 0.
 */
#include "fileid.h"

#include <sys/stat.h>

namespace zantrixcli {

namespace {

fileinfo info_of(const struct stat& st) {
    fileinfo info;
    info.kind = S_ISREG(st.st_mode)   ? filekind::regular
                : S_ISDIR(st.st_mode) ? filekind::directory
                                      : filekind::other;
    info.known = true;
    info.volume = static_cast<std::uint64_t>(st.st_dev);
    info.index = static_cast<std::uint64_t>(st.st_ino);
    info.size = st.st_size > 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
    return info;
}

} // namespace

fileinfo file_at(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? info_of(st) : fileinfo{};
}

fileinfo file_of(int fd) {
    struct stat st {};
    return fstat(fd, &st) == 0 ? info_of(st) : fileinfo{};
}

} // namespace zantrixcli
