/*
 * Rebuilds the arguments as UTF-8 from the wide command line, keeping them in static storage so
 * the returned array outlives the call.
 */
#include "args.h"

#include "widetext.h"

#include <string>
#include <vector>
#include <windows.h>

#include <shellapi.h>

namespace zantrixcli {

char** utf8_arguments(int& argc, char** argv) {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    // If the wide command line cannot be split, the C library's argv is returned as it is.
    if (wide == nullptr) return argv;
    static std::vector<std::string> text;
    static std::vector<char*> pointers;
    for (int k = 0; k < count; ++k)
        text.push_back(to_utf8(wide[k]));
    LocalFree(wide);
    // Pointers are taken only after every string is stored, since growing `text` could move a
    // short string's characters.
    for (auto& arg : text)
        pointers.push_back(arg.data());
    // A null entry ends the array, as it ends argv.
    pointers.push_back(nullptr);
    argc = count;
    return pointers.data();
}

} // namespace zantrixcli
