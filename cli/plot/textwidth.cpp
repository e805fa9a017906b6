/*
 * Estimates how wide text will be drawn by adding up per-character advance widths in font units
 * and scaling them by size over units_per_em. text_width walks the string with char_length, which
 * splits off whole UTF-8 sequences and treats any other byte as one character. char_width then
 * prices each piece: printable ASCII from the weight's table, anything else at the wide em value.
 * fit_text uses the same walk to cut text so that the kept characters plus an ellipsis stay within
 * a width.
 */
#include "textwidth.h"

#include <cstddef>
#include <cstdint>

namespace zantrixcli {

namespace {

// Advance widths of U+0020 to U+007E in font units (2048 to the em).
constexpr uint16_t regular_widths[95] = {
    651,  821,  942,  1716, 1303, 1946, 1597, 563,  799,  799,  1024, 1716, 651,  739,  651,  690,
    1303, 1303, 1303, 1303, 1303, 1303, 1303, 1303, 1303, 1303, 690,  690,  1716, 1716, 1716, 1087,
    2048, 1401, 1405, 1430, 1577, 1294, 1178, 1587, 1540, 604,  604,  1343, 1141, 1767, 1532, 1612,
    1235, 1612, 1423, 1300, 1251, 1499, 1401, 2025, 1403, 1251, 1403, 799,  690,  799,  1716, 1024,
    1024, 1255, 1300, 1126, 1300, 1260, 721,  1300, 1298, 569,  569,  1186, 569,  1995, 1298, 1253,
    1300, 1300, 842,  1067, 803,  1298, 1212, 1675, 1212, 1212, 1075, 1303, 690,  1303, 1716};
constexpr uint16_t bold_widths[95] = {
    713,  934,  1067, 1716, 1425, 2052, 1786, 627,  936,  936,  1071, 1716, 778,  850,  778,  748,
    1425, 1425, 1425, 1425, 1425, 1425, 1425, 1425, 1425, 1425, 819,  819,  1716, 1716, 1716, 1188,
    2048, 1585, 1561, 1503, 1700, 1399, 1399, 1681, 1714, 762,  762,  1587, 1305, 2038, 1714, 1741,
    1501, 1741, 1577, 1475, 1397, 1663, 1585, 2259, 1579, 1483, 1485, 936,  748,  936,  1716, 1024,
    1024, 1382, 1466, 1214, 1466, 1389, 891,  1466, 1458, 702,  702,  1362, 702,  2134, 1458, 1407,
    1466, 1466, 1010, 1219, 979,  1458, 1335, 1892, 1321, 1335, 1192, 1458, 748,  1458, 1716};
constexpr double units_per_em = 2048;

// Characters beyond ASCII: as wide as an em (CJK ideographs are; Latin,
// Greek and Cyrillic letters are narrower), a little more in bold.
constexpr uint16_t wide_regular = 2048;
constexpr uint16_t wide_bold = 2260;

constexpr std::string_view ellipsis = "\xE2\x80\xA6"; // U+2026, one em

// The bytes of the character at the start of `text`: a whole UTF-8
// sequence, or one byte that is not the start of one.
std::size_t char_length(std::string_view text) {
    const auto b = static_cast<uint8_t>(text[0]);
    // Lead bytes 0xC0, 0xC1 and 0xF5 to 0xFF never start a valid sequence, so they count as one
    // byte, as do stray continuation bytes 0x80 to 0xBF.
    const std::size_t n = b < 0x80                 ? 1
                          : b >= 0xC2 && b <= 0xDF ? 2
                          : b >= 0xE0 && b <= 0xEF ? 3
                          : b >= 0xF0 && b <= 0xF4 ? 4
                                                   : 1;
    // A sequence cut off by the end of the text, or one with a following byte that is not
    // 10xxxxxx, is read as its lead byte alone, and the next byte starts a character of its own.
    if (n > text.size()) return 1;
    for (std::size_t k = 1; k < n; ++k)
        if ((static_cast<uint8_t>(text[k]) & 0xC0) != 0x80) return 1;
    return n;
}

double char_width(std::string_view ch, weight w) {
    const auto b = static_cast<uint8_t>(ch[0]);
    const uint16_t* widths = w == weight::bold ? bold_widths : regular_widths;
    // Control bytes and DEL take the table's first entry (U+0020); a lone byte from 0x80 up falls
    // through to the wide width.
    if (ch.size() == 1 && b < 0x80) return widths[b >= 0x20 && b < 0x7F ? b - 0x20 : 0];
    return w == weight::bold ? wide_bold : wide_regular;
}

} // namespace

double text_width(std::string_view text, double size, weight w) {
    double units = 0;
    for (std::size_t k = 0; k < text.size();) {
        const std::size_t n = char_length(text.substr(k));
        units += char_width(text.substr(k, n), w);
        k += n;
    }
    // Example: three non-ASCII characters in regular weight at 12 pixels give 3 × 2048 = 6144
    // units, and 6144 / 2048 × 12 = 36 pixels.
    return units / units_per_em * size;
}

std::string fit_text(std::string_view text, double size, double width, weight w) {
    if (text_width(text, size, w) <= width) return std::string(text);
    // The units left for kept characters once the ellipsis is paid for; char_width prices the
    // ellipsis at the wide value. Example: width 30, size 12, regular gives 30 / 12 × 2048 − 2048
    // = 3072 units.
    const double room =
        width / size * units_per_em - (w == weight::bold ? wide_bold : wide_regular);
    if (room < 0) return "";
    double units = 0;
    std::size_t k = 0;
    while (k < text.size()) {
        const std::size_t n = char_length(text.substr(k));
        const double next = char_width(text.substr(k, n), w);
        // The walk stops at the first character that would overflow, so a multi-byte character is
        // never split.
        if (units + next > room) break;
        units += next;
        k += n;
    }
    return std::string(text.substr(0, k)) + std::string(ellipsis);
}

} // namespace zantrixcli
