#include "dynlib.h"

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

namespace zantrixhost {

bool load(const std::string& path, library& lib, std::string& error) {
    lib.handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (lib.handle == nullptr) {
        const char* why = dlerror();
        error = why != nullptr ? why : "cannot load " + path;
        return false;
    }
    lib.newtable = reinterpret_cast<zantrix_newtable_fn>(dlsym(lib.handle, "NewTable"));
    lib.ytable = reinterpret_cast<zantrix_ytable_fn>(dlsym(lib.handle, "yTable"));
    if (lib.newtable == nullptr || lib.ytable == nullptr) {
        error = path + ": NewTable or yTable is not exported";
        unload(lib);
        return false;
    }
    return true;
}

void unload(library& lib) {
    if (lib.handle != nullptr) dlclose(lib.handle);
    lib = library{};
}

void* symbol(const library& lib, const char* name) {
    return dlsym(lib.handle, name);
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

} // namespace zantrixhost
