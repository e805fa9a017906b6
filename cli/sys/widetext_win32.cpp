#include "widetext.h"

#include <cstdint>
#include <windows.h>

namespace zantrixcli {

// Both conversions take texts of the sizes the host has at hand (paths,
// arguments, output in blocks), far below the 2^31 units an int counts.

std::wstring to_wide(std::string_view text) {
    if (text.empty()) return {};
    const int n = static_cast<int>(text.size());
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), n, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), n, wide.data(), length);
    return wide;
}

std::string to_utf8(std::wstring_view text) {
    if (text.empty()) return {};
    const int n = static_cast<int>(text.size());
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), n, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), n, utf8.data(), length, nullptr, nullptr);
    return utf8;
}

std::size_t complete_utf8(std::string_view text) {
    // Look back over at most three continuation bytes for the lead byte of
    // the last sequence: it is cut short when it wants more bytes than
    // follow it.
    const std::size_t size = text.size();
    for (std::size_t back = 1; back <= 4 && back <= size; ++back) {
        const auto b = static_cast<uint8_t>(text[size - back]);
        if ((b & 0xC0) == 0x80) continue;
        const std::size_t wanted = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
        return wanted > back ? size - back : size;
    }
    return size;
}

} // namespace zantrixcli
