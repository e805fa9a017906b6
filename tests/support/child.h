// Running a helper program as a child process, with its standard output and
// error captured in files and, on request, a terminal (console) of its own
// whose screen is captured too.
#pragma once

#include <string>
#include <vector>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace zantrixtest {

struct childresult {
    bool exited = false;  // ended normally (not by a signal or crash)
    int code = -1;        // exit code when exited
    std::string out;      // what it wrote to standard output
    std::string err;      // ... and to standard error
    std::string terminal; // what appeared on its terminal / console screen
};

enum class console { none, terminal };

// On POSIX several threads may run children at once; on Windows a child
// with console::terminal shares the test's one console, so those run one
// at a time.
childresult run_child(const std::vector<std::string>& args, console mode);

// Whether console::terminal can be honoured here (on POSIX always: a
// pseudo-terminal is made; on Windows only inside a console).
bool have_console();

inline std::string read_whole_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Terminal text with line breaks as "\n" (a terminal shows "\r\n").
inline std::string lines_of(std::string terminal) {
    terminal.erase(std::remove(terminal.begin(), terminal.end(), '\r'), terminal.end());
    return terminal;
}

// The directory of the running test program (where the library and the
// helper programs are built).
std::string program_dir();

} // namespace zantrixtest
