/*
 * Loads the library by path through the platform seam, then looks up its exports by name into
 * `lib`. NewTable and yTable are required; the other three may stay null. On failure `lib` is left
 * reset, with the reason in `error`.
 */
#include "dynlib.h"

namespace zantrixcli {

bool load(const std::string& path, library& lib, std::string& error) {
    lib.handle = open_library(path, error);
    // open_library has already written the reason into error.
    if (lib.handle == nullptr) return false;
    lib.newtable = reinterpret_cast<zantrix_newtable_fn>(find_symbol(lib.handle, "NewTable"));
    lib.ytable = reinterpret_cast<zantrix_ytable_fn>(find_symbol(lib.handle, "yTable"));
    lib.ytablearray =
        reinterpret_cast<zantrix_ytablearray_fn>(find_symbol(lib.handle, "yTableArray"));
    lib.newtablecolumns =
        reinterpret_cast<zantrix_newtablecolumns_fn>(find_symbol(lib.handle, "NewTableColumns"));
    lib.ytablecolumns =
        reinterpret_cast<zantrix_ytablecolumns_fn>(find_symbol(lib.handle, "yTableColumns"));
    // Only these two are required; missing optional exports stay null without failing.
    if (lib.newtable == nullptr || lib.ytable == nullptr) {
        error = path + ": NewTable or yTable is not exported";
        unload(lib);
        return false;
    }
    return true;
}

void unload(library& lib) {
    if (lib.handle != nullptr) close_library(lib.handle);
    // Resetting leaves handle null, so a second unload closes nothing.
    lib = library{};
}

void* symbol(const library& lib, const char* name) {
    return find_symbol(lib.handle, name);
}

} // namespace zantrixcli
