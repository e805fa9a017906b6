// Platform seam for the command line: the arguments as UTF-8, whatever the
// system's code page.
#pragma once

namespace zantrixcli {

// The program's arguments in UTF-8, for main to use instead of its own.
// On Windows they come from the wide command line (the C library's argv
// holds them in the ANSI code page, which turns characters it lacks into
// '?' or a look-alike); elsewhere they are argv as the system passed it.
// The strings live until the program ends.
char** utf8_arguments(int& argc, char** argv);

} // namespace zantrixcli
