#include "displaytext.h"

#include <cstdint>

namespace zantrixcli {

namespace {

// The length of the valid UTF-8 sequence at the start of `s` (1 to 4), or 0
// when it does not start with one (a stray continuation byte, an overlong
// form, a surrogate, beyond U+10FFFF, or cut short).
std::size_t utf8_length(std::string_view s) {
    const auto byte = [&](std::size_t k) { return static_cast<uint8_t>(s[k]); };
    const uint8_t b0 = byte(0);
    if (b0 < 0x80) return 1;
    std::size_t n = 0;
    uint8_t lo = 0x80, hi = 0xBF; // the range of the second byte
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        n = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        n = 3;
        if (b0 == 0xE0) lo = 0xA0;
        if (b0 == 0xED) hi = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        n = 4;
        if (b0 == 0xF0) lo = 0x90;
        if (b0 == 0xF4) hi = 0x8F;
    } else {
        return 0;
    }
    if (s.size() < n || byte(1) < lo || byte(1) > hi) return 0;
    for (std::size_t k = 2; k < n; ++k)
        if (byte(k) < 0x80 || byte(k) > 0xBF) return 0;
    return n;
}

void append_escaped(std::string& out, uint8_t b) {
    constexpr char hex[] = "0123456789abcdef";
    out += "\\x";
    out += hex[b >> 4];
    out += hex[b & 15];
}

} // namespace

std::string printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        const auto b = static_cast<uint8_t>(text.front());
        const std::size_t n = utf8_length(text);
        if (n == 0 || b < 0x20 || b == 0x7F) {
            append_escaped(out, b);
        } else if (n == 2 && b == 0xC2 && static_cast<uint8_t>(text[1]) < 0xA0) {
            // The C1 controls, U+0080 to U+009F, act on terminals too.
            append_escaped(out, b);
            append_escaped(out, static_cast<uint8_t>(text[1]));
        } else {
            out.append(text.substr(0, n));
        }
        text.remove_prefix(n == 0 ? 1 : n);
    }
    return out;
}

std::string xml_text(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        const auto b = static_cast<uint8_t>(text.front());
        std::size_t n = utf8_length(text);
        switch (b) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&apos;";
            break;
        default:
            if (n == 0) { // Latin-1: U+0080 to U+00FF in two bytes
                out += static_cast<char>(0xC0 | (b >> 6));
                out += static_cast<char>(0x80 | (b & 0x3F));
                n = 1;
            } else if (b < 0x20 || b == 0x7F) {
                out += ' '; // not allowed in XML 1.0, or invisible
            } else {
                out.append(text.substr(0, n));
            }
        }
        text.remove_prefix(n == 0 ? 1 : n);
    }
    return out;
}

bool starts_utf16(std::string_view text) {
    return text.size() >= 2 &&
           ((text[0] == '\xFF' && text[1] == '\xFE') || (text[0] == '\xFE' && text[1] == '\xFF'));
}

} // namespace zantrixcli
