#include "numtext.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <system_error>

namespace zantrixcli {

namespace {

std::string_view trim_blanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

bool is_sign(char c) {
    return c == '+' || c == '-';
}

// Whether the binary exponent of hexadecimal digits, if they have one, is
// one sign at most and then a digit. from_chars's hexadecimal reading takes
// "1p+-1" as 2^-1, where every other reader stops at the second sign; its
// decimal reading stops there itself ("1e+-1" leaves "e+-1" unread), so
// decimal digits need no look.
bool hex_exponent_well_formed(std::string_view digits) {
    // A plain loop: find_first_of calls memchr on its set for every
    // character.
    std::size_t mark = 0;
    while (mark < digits.size() && digits[mark] != 'p' && digits[mark] != 'P')
        ++mark;
    if (mark == digits.size()) return true;
    std::string_view exponent = digits.substr(mark + 1);
    if (!exponent.empty() && is_sign(exponent.front())) exponent.remove_prefix(1);
    return !exponent.empty() && exponent.front() >= '0' && exponent.front() <= '9';
}

numparse parse_unsigned(std::string_view text, double& value) {
    if (text.empty() || is_sign(text.front())) return numparse::not_a_number;
    auto format = std::chars_format::general;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2); // from_chars reads hexadecimal without its prefix
        format = std::chars_format::hex;
        // Digits must follow the prefix: from_chars would read a sign, or
        // "nan" and "inf" ("0xinf" as infinity).
        if (!std::isxdigit(static_cast<unsigned char>(text.front())) && text.front() != '.')
            return numparse::not_a_number;
        if (!hex_exponent_well_formed(text)) return numparse::not_a_number;
    }
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value, format);
    if (ptr != end) return numparse::not_a_number;
    if (ec == std::errc::result_out_of_range) return numparse::out_of_range;
    return ec == std::errc{} ? numparse::ok : numparse::not_a_number;
}

// The count of decimal digits `text` starts with.
std::size_t leading_digits(std::string_view text) {
    std::size_t n = 0;
    while (n < text.size() && text[n] >= '0' && text[n] <= '9')
        ++n;
    return n;
}

} // namespace

bool digit_grouped(std::string_view field) {
    std::string_view text = trim_blanks(field);
    if (!text.empty() && is_sign(text.front())) text.remove_prefix(1);
    const std::size_t lead = leading_digits(text);
    if (lead == 0 || lead > 3) return false;
    text.remove_prefix(lead);
    // Groups of three digits, each after the same mark.
    char mark = '\0';
    int groups = 0;
    while (text.size() >= 4 &&
           (groups == 0 ? std::string_view(",. '").find(text[0]) != std::string_view::npos
                        : text[0] == mark)) {
        if (leading_digits(text.substr(1)) != 3) break;
        mark = text[0];
        ++groups;
        text.remove_prefix(4);
    }
    if (groups == 0) return false;
    if (text.empty()) return groups > 1 || mark == '\'';
    // Then the decimal part, after the other mark.
    if ((text[0] != '.' && text[0] != ',') || text[0] == mark) return false;
    return leading_digits(text.substr(1)) == text.size() - 1;
}

numparse parse_number(std::string_view field, double& value, char decimal) {
    std::string_view text = trim_blanks(field);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    numparse status;
    if (decimal == '.' || text.find(decimal) == std::string_view::npos) {
        status = parse_unsigned(text, value);
    } else {
        // A decimal comma becomes a point in a copy, however long the field
        // (a number may carry any count of digits). With both marks the
        // field is no number.
        if (text.find('.') != std::string_view::npos) return numparse::not_a_number;
        std::string copy(text);
        for (char& c : copy)
            if (c == decimal) c = '.';
        status = parse_unsigned(copy, value);
    }
    if (status == numparse::ok && negative) value = -value;
    return status;
}

char* format_number(double v, char* out) {
    // to_chars spells the special values "inf" and "-inf" on every
    // platform, as printf does not; a NaN is "nan" whatever its sign bit.
    if (std::isnan(v)) {
        std::memcpy(out, "nan", 3);
        return out + 3;
    }
    return std::to_chars(out, out + number_chars, v).ptr;
}

std::string number_text(double v) {
    char text[number_chars];
    return {text, format_number(v, text)};
}

std::string fixed_text(double v, int decimals) {
    char text[400]; // the largest double has 309 digits before the point
    return {text,
            std::to_chars(text, text + sizeof text, v, std::chars_format::fixed, decimals).ptr};
}

std::string general_text(double v, int digits) {
    char text[number_chars + 40];
    return {text,
            std::to_chars(text, text + sizeof text, v, std::chars_format::general, digits).ptr};
}

} // namespace zantrixcli
