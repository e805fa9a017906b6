// The fatal storage diagnostic: one line on the process's console screen
// (never its standard output or error), then the process ends with exit
// code 16 through the platform's normal exit.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zantrix {

constexpr int fatal_exit_code = 16;

[[noreturn]] void fatal_storage(const char* place, int64_t used, int64_t required);

// The diagnostic line without a line break, into buf (NUL-terminated,
// truncated to size); returns its length. Sizes are shown in kilobytes,
// rounded up, as eight digits.
size_t fatal_line(char* buf, size_t size, const char* place, int64_t used, int64_t required);

// Platform seam: write bytes to the console screen if the process has one
// (and nothing otherwise), and end the process.
void console_write_line(const char* text, size_t length);
[[noreturn]] void process_exit(int code);

} // namespace zantrix
