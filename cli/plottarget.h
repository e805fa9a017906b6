// Where the picture may go: never onto a table being read, a standard
// stream in use, or a file that is not a picture of this program's.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zantrixhost {

// Whether `head`, the first bytes of a file, is how the pictures this
// program writes begin: the XML declaration, then on the next line the
// <svg> start tag with the SVG namespace, then the title "Zantrix lookup
// tables" on the line after that (indented or not; lines may end in CRLF).
bool is_plot_head(std::string_view head);

// How many bytes of a file is_plot_head needs at most.
constexpr std::size_t plot_head_size = 1024;

struct plottarget {
    enum verdict {
        usable,     // new, empty, or a picture this program wrote
        refused,    // one of the files in use, a folder, or any other file
        unreadable, // a file that cannot be read to tell
    };
    verdict status = usable;
    std::string reason; // for refused and unreadable
};

// Whether the picture may be written to `target`. `inputs` are the tables'
// files ("-" for standard input); standard input is in use too when
// `reads_stdin` (the abscissae come from it), standard output always.
plottarget check_plot_target(const std::string& target, const std::vector<std::string>& inputs,
                             bool reads_stdin);

} // namespace zantrixhost
