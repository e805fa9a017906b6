/*
 * Loads the library on Windows with LoadLibraryA and looks up its two entry points, NewTable and
 * yTable, by name. A library that lacks either one is freed again, so a failed load leaves the
 * library record empty. unload resets the record after FreeLibrary. default_library_path looks for
 * the library beside the running program's own file.
 */
#include "dynlib.h"

#include <windows.h>

namespace zantrixhost {

bool load(const std::string& path, library& lib, std::string& error) {
    HMODULE module = LoadLibraryA(path.c_str());
    if (module == nullptr) {
        error = "cannot load " + path + " (error " + std::to_string(GetLastError()) + ")";
        return false;
    }
    lib.handle = module;
    lib.newtable = reinterpret_cast<zantrix_newtable_fn>(
        reinterpret_cast<void*>(GetProcAddress(module, "NewTable")));
    lib.ytable = reinterpret_cast<zantrix_ytable_fn>(
        reinterpret_cast<void*>(GetProcAddress(module, "yTable")));
    if (lib.newtable == nullptr || lib.ytable == nullptr) {
        error = path + ": NewTable or yTable is not exported";
        unload(lib);
        return false;
    }
    return true;
}

void unload(library& lib) {
    if (lib.handle != nullptr) FreeLibrary(static_cast<HMODULE>(lib.handle));
    lib = library{};
}

void* symbol(const library& lib, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(lib.handle), name));
}

const char* library_file_name() {
    return "zantrix.dll";
}

std::string default_library_path(const char* argv0) {
    char self[MAX_PATH];
    const DWORD n = GetModuleFileNameA(nullptr, self, MAX_PATH);
    // Falls back to argv0 when GetModuleFileNameA fails or fills the whole buffer; a full buffer
    // means the name was cut short.
    std::string path =
        n > 0 && n < MAX_PATH ? std::string(self, n) : std::string(argv0 ? argv0 : "");
    const auto slash = path.find_last_of("\\/");
    const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash);
    return dir + "\\" + library_file_name();
}

} // namespace zantrixhost
