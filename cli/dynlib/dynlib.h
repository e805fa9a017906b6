// Loading the Zantrix library at run time, as hosts do: by path, with the
// exports found by name.
#pragma once

#include "zantrix.h"

#include <string>

namespace zantrixcli {

struct library {
    void* handle = nullptr;
    zantrix_newtable_fn newtable = nullptr;
    zantrix_ytable_fn ytable = nullptr;
    zantrix_ytablearray_fn ytablearray = nullptr;         // null when not exported
    zantrix_newtablecolumns_fn newtablecolumns = nullptr; // likewise
    zantrix_ytablecolumns_fn ytablecolumns = nullptr;     // likewise
};

// Loads the library at `path` and finds its exports; on failure (NewTable
// or yTable missing) returns false with a readable reason in `error`.
bool load(const std::string& path, library& lib, std::string& error);
void unload(library& lib);

// Finds any exported symbol by name (null when absent).
void* symbol(const library& lib, const char* name);

// Platform seam: open a library by path (null with a reason on failure),
// look up a symbol in an open library, close it.
void* open_library(const std::string& path, std::string& error);
void* find_symbol(void* handle, const char* name);
void close_library(void* handle);

// The library's file name on this platform, and the default path: the file
// of that name in the directory of the running program or, for an installed
// program with no library beside it, in the installed library directory.
const char* library_file_name();
std::string default_library_path(const char* argv0);

} // namespace zantrixcli
