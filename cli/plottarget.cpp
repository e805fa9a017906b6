#include "plottarget.h"

#include "fileid.h"
#include "rawio.h"
#include "svgplot.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace zantrixcli {

namespace {

// Up to plot_head_size bytes from the start of `path`: false with the
// reason in `error` when it cannot be read.
bool read_head(const std::string& path, std::string& head, std::string& error) {
    const int fd = open_input(path, error);
    if (fd < 0) return false;
    head.resize(plot_head_size);
    std::size_t size = 0;
    long n = 0;
    while (size < head.size() && (n = read_some(fd, head.data() + size, head.size() - size)) > 0)
        size += static_cast<std::size_t>(n);
    if (n < 0) error = std::strerror(errno);
    close_fd(fd);
    head.resize(size);
    return n >= 0;
}

std::string quoted(const std::string& text) {
    return "'" + text + "'";
}

// The file in use that `target` is ("" when none): a table's file, or
// standard input or output.
std::string file_in_use(const fileinfo& target, const std::vector<std::string>& inputs,
                        bool reads_stdin) {
    for (const auto& input : inputs)
        if (input != "-" && target.same_file(file_at(input)))
            return "the table file " + quoted(input);
    const bool table_from_stdin = std::find(inputs.begin(), inputs.end(), "-") != inputs.end();
    if ((reads_stdin || table_from_stdin) && target.same_file(file_of(stdin_fd)))
        return "standard input";
    if (target.same_file(file_of(stdout_fd))) return "standard output";
    return {};
}

} // namespace

plottarget check_plot_target(const std::string& target, const std::vector<std::string>& inputs,
                             bool reads_stdin) {
    const std::string name = "--plot: " + quoted(target);
    const fileinfo info = file_at(target);
    if (const auto used = file_in_use(info, inputs, reads_stdin); !used.empty())
        return {plottarget::refused,
                name + " is also " + used + "; the picture needs a file of its own"};
    if (info.kind == filekind::directory) return {plottarget::refused, name + " is a directory"};
    // A device or a pipe is written as it is; an empty file holds nothing.
    if (info.kind != filekind::regular || info.size == 0) return {};
    std::string head, error;
    if (!read_head(target, head, error))
        return {plottarget::unreadable, name + " exists and cannot be read to see whether " +
                                            "zantrix-eval wrote it: " + error};
    if (is_plot_head(head)) return {};
    return {plottarget::refused,
            name + " exists and is not a picture zantrix-eval wrote; it is left as it is (name "
                   "a new FILE.svg after --plot, or remove the file)"};
}

} // namespace zantrixcli
