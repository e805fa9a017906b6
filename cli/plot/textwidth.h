// How much room a plot's text takes, estimated before any browser lays it
// out: advance widths of DejaVu Sans, the plots' first font and wider than
// the faces that stand in for it (Arial, Helvetica, Liberation Sans), so an
// estimate errs on the side of room to spare.
#pragma once

#include <string>
#include <string_view>

namespace zantrixcli {

enum class weight { regular, bold };

// The text box's extent above and below the baseline, in ems, as browsers
// measure it (the font's ascender and descender), rounded up.
constexpr double text_ascent = 0.93;
constexpr double text_descent = 0.24;

// The width of `text` at `size` pixels. Bytes are read as xml_text shows
// them: valid UTF-8 as it is, any other byte as one Latin-1 character.
double text_width(std::string_view text, double size, weight w = weight::regular);

// `text` cut at a character boundary so that it fits `width`, with an
// ellipsis where it was cut; "" when not even the ellipsis fits.
std::string fit_text(std::string_view text, double size, double width, weight w = weight::regular);

} // namespace zantrixcli
