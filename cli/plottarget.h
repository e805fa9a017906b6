// Where the picture may go: never onto a table being read, a standard
// stream in use, or a file that is not a picture of this program's.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zantrixcli {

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

} // namespace zantrixcli
