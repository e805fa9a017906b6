#include "dynlib.h"

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

namespace zantrixcli {

void* open_library(const std::string& path, std::string& error) {
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = dlerror();
        error = why != nullptr ? why : "cannot load " + path;
    }
    return handle;
}

void* find_symbol(void* handle, const char* name) {
    return dlsym(handle, name);
}

void close_library(void* handle) {
    dlclose(handle);
}

const char* library_file_name() {
    return "libzantrix.so";
}

std::string default_library_path(const char* argv0) {
    // The program's own file, wherever it was started from; argv[0] only
    // where /proc is missing (it holds no directory when found on PATH).
    std::string self = argv0 != nullptr ? argv0 : "";
    char link[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", link, sizeof link);
    if (n > 0 && static_cast<size_t>(n) < sizeof link) self.assign(link, static_cast<size_t>(n));
    const auto slash = self.find_last_of('/');
    const std::string dir = slash == std::string::npos ? "." : self.substr(0, slash);
    const std::string beside = dir + "/" + library_file_name();
#ifdef ZANTRIX_RELATIVE_LIBDIR
    // Installed, the program sits in bin/ and the library in lib/.
    if (access(beside.c_str(), F_OK) != 0) {
        const std::string installed = dir + "/" ZANTRIX_RELATIVE_LIBDIR "/" + library_file_name();
        if (access(installed.c_str(), F_OK) == 0) return installed;
    }
#endif
    return beside;
}

} // namespace zantrixcli
