// Platform seam for the host's input and output: files by descriptor, read
// and written in large blocks without the C library's buffering, so that
// standard input can be served as it arrives and every failed write is seen.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zantrixcli {

constexpr int stdin_fd = 0;
constexpr int stdout_fd = 1;
constexpr int stderr_fd = 2;

// Paths are UTF-8.

// Opens `path` for reading; -1 with the reason ("is a directory", "No such
// file or directory", ...) in `error`.
int open_input(const std::string& path, std::string& error);

// Creates `path`, or empties it, for writing; -1 with the reason in
// `error`.
int open_output(const std::string& path, std::string& error);

// Writes `data` to a new file at `path` (or in place of one): false with
// the reason in `error`.
bool write_file(const std::string& path, std::string_view data, std::string& error);

// The size of the file open as `fd` in bytes; 0 when it is not a regular
// file or its size is unknown.
std::size_t input_size(int fd);

// Reads at most `size` bytes, as many as are there without waiting for
// more: the count, 0 at the end, -1 on failure with errno set.
long read_some(int fd, char* data, std::size_t size);

// Writes some of `data`, at least one byte unless it fails: the count, or
// 0 or -1 on failure (errno set for -1). Text is UTF-8: a Windows console
// is given it as characters; files and pipes get the bytes.
long write_some(int fd, const char* data, std::size_t size);

// Writes all of `data`; false on failure with errno set.
bool write_all(int fd, const char* data, std::size_t size);

// Closes `fd`; false on failure (a write the system had deferred) with
// errno set.
bool close_fd(int fd);

// Whether `fd` is a terminal (or a console).
bool is_terminal(int fd);

// Standard input is read as the bytes it carries (line ends are handled by
// the reader). Standard output keeps the platform's line ends.
void binary_standard_input();

} // namespace zantrixcli
