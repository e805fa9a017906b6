// Numbers as text, read and written in one place: std::from_chars and
// std::to_chars, exact both ways. Every double is printed in the shortest
// form that reads back as the same double.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zantrixcli {

enum class numparse {
    ok,
    not_a_number, // empty, or not wholly a number
    out_of_range, // a number, but beyond a double: it would read as an infinity or zero
};

// Reads a whole field as a double: blanks (space, tab) around it, an
// optional sign, decimal or scientific notation, hexadecimal ("0x1.8p3"),
// and the words "inf", "infinity" and "nan" in any case. `decimal` is the
// decimal mark (',' for European exports: "1,5").
numparse parse_number(std::string_view field, double& value, char decimal = '.');

// Whether `field` is a number written with digit grouping, which
// parse_number does not read: "1,234.5", "1.234,5", "1,234,567",
// "1 234,5", "1'234". A lone group ("1,234") is left out: it may be a
// decimal comma.
bool digit_grouped(std::string_view field);

// What to say of such a field, after its message.
constexpr char digit_grouping_note[] =
    "; digit grouping (1,234.5 or 1.234,5) is not read: write the numbers without it";

// The longest text format_number writes, with room to spare.
constexpr std::size_t number_chars = 32;

// Writes v in its shortest round-trip form ("288.15", "1e-310", "-inf";
// every NaN "nan") at out, which has room for number_chars; returns the end.
char* format_number(double v, char* out);
std::string number_text(double v);

// v with `decimals` digits after the point ("%.2f"), and v with `digits`
// significant digits in the shorter of fixed and scientific form ("%.6g"),
// for drawings and their labels, where a few digits are enough.
std::string fixed_text(double v, int decimals);
std::string general_text(double v, int digits);

} // namespace zantrixcli
