// Running a helper program as a child process, with its standard output and
// error captured in files and, on request, a terminal (console) of its own
// whose screen is captured too.
#pragma once

#include <string>
#include <vector>

namespace zantrixtest {

struct childresult {
    bool exited = false;  // ended normally (not by a signal or crash)
    int code = -1;        // exit code when exited
    std::string out;      // what it wrote to standard output
    std::string err;      // ... and to standard error
    std::string terminal; // what appeared on its terminal / console screen
};

enum class console { none, terminal };

childresult run_child(const std::vector<std::string>& args, console mode);

// The directory of the running test program (where the library and the
// helper programs are built).
std::string program_dir();

} // namespace zantrixtest
