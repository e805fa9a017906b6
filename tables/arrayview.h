// How a caller's array of doubles reaches the lookup operations: a base
// address and, per dimension, an extent and a signed byte stride. Element
// (i, j) lies (i - 1) * stride1 + (j - 1) * stride2 bytes after the base.
#pragma once

#include <cstdint>
#include <cstring>

namespace zantrix {

struct arraydim {
    int32_t extent; // elements; 0 or less describes an empty dimension
    int32_t stride; // byte distance between neighbours, any sign
};

template <class T, int Rank> struct arrayview {
    T* base;
    arraydim dim[Rank];
};

using vectorview = arrayview<const double, 1>;
using matrixview = arrayview<const double, 2>;
using outputview = arrayview<double, 2>;

// Extent as a count: negative extents describe nothing.
inline int32_t count(arraydim d) {
    return d.extent > 0 ? d.extent : 0;
}

// Byte offset of 0-based index i along a dimension, in 64 bits so that no
// product of an index and a stride wraps before it meets the address.
inline int64_t offset(arraydim d, int32_t i) {
    return int64_t{i} * d.stride;
}

// Address arithmetic in uintptr_t: strides may point anywhere, including
// below the base, and unsigned wrap-around is well defined.
template <class T> inline T* at(T* base, int64_t bytes) {
    return reinterpret_cast<T*>(reinterpret_cast<uintptr_t>(base) + static_cast<uintptr_t>(bytes));
}

// Doubles cross the boundary as 8-byte patterns; memcpy keeps unaligned
// caller arrays safe and NaN payloads intact.
inline uint64_t loadbits(const void* p) {
    uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline double loaddouble(const void* p) {
    double v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline void storedouble(void* p, double v) {
    std::memcpy(p, &v, sizeof v);
}

} // namespace zantrix
