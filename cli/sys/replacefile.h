// Platform seam: writing a file so that a run that stops half way (a full
// disk, an interrupt, a crash) leaves the old file whole. The new bytes
// go to a hidden file beside it, which then takes the old one's place in
// one step; on failure it is removed again.
#pragma once

#include <string>
#include <string_view>

namespace zantrixcli {

// Writes `data` as the file `path` (UTF-8), in place of one that is there.
// A regular file keeps its permissions (on POSIX also its owner where the
// system allows); through a symbolic link the file it names is replaced.
// A device or a pipe is written straight. False with the reason in
// `error`; a read-only file is refused as opening it for writing would be.
bool replace_file(const std::string& path, std::string_view data, std::string& error);

} // namespace zantrixcli
