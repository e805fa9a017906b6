// Bytes from files and the command line made fit to show: on a terminal,
// where a control byte would act instead of being seen, and in XML, which
// takes only valid UTF-8 and no control characters.
#pragma once

#include <string>
#include <string_view>

namespace zantrixcli {

// `text` with every byte that is a control character or not part of valid
// UTF-8 written as \xNN, so that a NUL cannot cut a message short and no
// escape sequence reaches the terminal.
std::string printable(std::string_view text);

// `text` as valid UTF-8 for XML: well-formed UTF-8 sequences are kept, any
// other byte is read as Latin-1 (0xB0 is the degree sign) and control
// characters other than tab become blanks. The XML specials are escaped.
std::string xml_text(std::string_view text);

// Whether `text` starts with a UTF-16 byte order mark (FF FE or FE FF).
bool starts_utf16(std::string_view text);

} // namespace zantrixcli
