// Platform seam: what a path or an open descriptor is, and which file, so
// that two names of one file ("a.csv", "./a.csv", a link to it, and on
// Windows "A.CSV") are seen as the one file they are.
#pragma once

#include <cstdint>
#include <string>

namespace zantrixcli {

enum class filekind {
    missing,   // nothing there, or nothing that can be asked about
    regular,   // a file of bytes on a disk
    directory, // a folder
    other,     // a device, a pipe, a console
};

struct fileinfo {
    filekind kind = filekind::missing;
    bool known = false;       // whether volume and index say which file it is
    std::uint64_t volume = 0; // the device or volume the file is on
    std::uint64_t index = 0;  // its number there (inode, file ID)
    std::uint64_t size = 0;   // in bytes, for a regular file

    bool same_file(const fileinfo& other) const {
        return known && other.known && volume == other.volume && index == other.index;
    }
};

// What is at `path` (UTF-8), links followed.
fileinfo file_at(const std::string& path);

// What the open descriptor `fd` is (missing when it is not open).
fileinfo file_of(int fd);

} // namespace zantrixcli
