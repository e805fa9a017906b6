/*
 * Implements the platform seam on Windows: the path is converted to UTF-16 for LoadLibraryW,
 * exports come from GetProcAddress, and the default library sits beside the running executable.
 */
#include "dynlib.h"

#include "widetext.h"

#include <windows.h>

namespace zantrixcli {

void* open_library(const std::string& path, std::string& error) {
    HMODULE module = LoadLibraryW(to_wide(path).c_str());
    if (module == nullptr)
        error = "cannot load " + path + " (error " + std::to_string(GetLastError()) + ")";
    return module;
}

void* find_symbol(void* handle, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle), name));
}

void close_library(void* handle) {
    FreeLibrary(static_cast<HMODULE>(handle));
}

const char* library_file_name() {
    return "zantrix.dll";
}

std::string default_library_path(const char* argv0) {
    wchar_t self[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH);
    // A result of MAX_PATH means the name was cut short, so argv0 (or an empty string) is used
    // instead.
    std::string path = n > 0 && n < MAX_PATH ? to_utf8(std::wstring_view(self, n))
                                             : std::string(argv0 ? argv0 : "");
    // Either separator counts. With none, the current directory "." is used.
    const auto slash = path.find_last_of("\\/");
    const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash);
    return dir + "\\" + library_file_name();
}

} // namespace zantrixcli
