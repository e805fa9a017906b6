// Windows only: text inside the host is UTF-8; the system's wide (UTF-16)
// functions take and give file names, arguments and console text, so that
// no character is lost to the ANSI code page.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zantrixcli {

// `text` in UTF-16; a byte that is not part of valid UTF-8 becomes U+FFFD.
std::wstring to_wide(std::string_view text);

// `text` in UTF-8; an unpaired surrogate becomes U+FFFD.
std::string to_utf8(std::wstring_view text);

// The length of the longest start of `text` that does not end inside a
// UTF-8 sequence cut short: what can be converted now, while the rest
// waits for the bytes that complete it.
std::size_t complete_utf8(std::string_view text);

} // namespace zantrixcli
