// Decoding a fuzzer's input into the arguments of calls. Every byte string
// is a valid input: reading past the end gives zero bytes, so a run simply
// ends when its ops are exhausted. fuzz/seeds.py writes seed inputs in the
// same encoding.
#pragma once

#include "fpu.h"
#include "reference.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace zantrixfuzz {

using zantrixtest::bits;
using zantrixtest::frombits;
using zantrixtest::same_bits;

// Values a double code 0..15 stands for: zeros of both signs, ones,
// infinities, NaNs (quiet of both signs, and signalling with a payload),
// the extremes of the range, and two inexact constants.
inline constexpr uint64_t edgevalues[16] = {
    0x0000000000000000, // +0
    0x8000000000000000, // -0
    0x3FF0000000000000, // 1
    0xBFF0000000000000, // -1
    0x7FF0000000000000, // +inf
    0xFFF0000000000000, // -inf
    0x7FF8000000000000, // quiet NaN
    0xFFF8000000000000, // negative quiet NaN
    0x7FF0000000000001, // signalling NaN with a payload
    0x7FEFFFFFFFFFFFFF, // largest finite
    0xFFEFFFFFFFFFFFFF, // most negative finite
    0x0010000000000000, // smallest normal
    0x0000000000000001, // smallest subnormal
    0x7E37E43C8800759C, // 1e300
    0x3FB999999999999A, // 0.1
    0x4340000000000000, // 2^53
};

class fuzzinput {
  public:
    fuzzinput(const uint8_t* data, size_t size) : p_(data), left_(size) {}

    bool empty() const { return left_ == 0; }
    size_t left() const { return left_; }

    uint8_t byte() {
        if (left_ == 0) return 0;
        --left_;
        return *p_++;
    }
    int8_t sbyte() { return static_cast<int8_t>(byte()); }

    uint64_t word(int bytes) { // little-endian
        uint64_t v = 0;
        for (int k = 0; k < bytes; ++k)
            v |= uint64_t{byte()} << (8 * k);
        return v;
    }

    // A double from one code byte: 0..15 an edge value, 240..255 followed by
    // its 8-byte bit pattern, anything else (code - 128) / 4, so that small
    // steps, repeats and signs are common.
    double value() {
        const uint8_t code = byte();
        if (code < 16) return frombits(edgevalues[code]);
        if (code >= 240) return frombits(word(8));
        return (code - 128) * 0.25;
    }

  private:
    const uint8_t* p_;
    size_t left_;
};

// A count that may be negative or the most negative int32: -128 stands
// for INT32_MIN, other negative bytes for themselves, non-negative bytes
// up to `most`.
inline int32_t count_from(int8_t b, int32_t most) {
    if (b == -128) return INT32_MIN;
    if (b < 0) return b;
    return b % (most + 1);
}

// The caller's MXCSR modes for one op: when bit 7 of the op byte is set, a
// mode byte follows it, whose low four bits choose a combination of
// rounding, flush-to-zero and denormals-are-zero (zantrixtest::mxcsr_mode);
// otherwise the default modes, 0. The op's calls into the library, and the
// reference values they are checked against, run under these modes.
inline int callmode(fuzzinput& in, uint8_t op) {
    return (op & 0x80) != 0 ? in.byte() % zantrixtest::mxcsr_modes : 0;
}

using zantrixtest::undermode;

[[noreturn]] inline void mismatch(const char* what) {
    std::fprintf(stderr, "zantrix fuzz: %s\n", what);
    std::abort();
}

inline void require(bool ok, const char* what) {
    if (!ok) mismatch(what);
}

} // namespace zantrixfuzz
