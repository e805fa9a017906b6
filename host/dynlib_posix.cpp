#include "dynlib.h"

#include <dlfcn.h>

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
    const std::string self = argv0 != nullptr ? argv0 : "";
    const auto slash = self.find_last_of('/');
    const std::string dir = slash == std::string::npos ? "." : self.substr(0, slash);
    return dir + "/" + library_file_name();
}

} // namespace zantrixhost
