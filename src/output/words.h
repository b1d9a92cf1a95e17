// Unaligned little-endian words of a byte buffer, for the encoders' inner loops. Portable.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace velkaro {

// Words are read and written in little-endian order, as on every machine Windows runs on.
static_assert(std::endian::native == std::endian::little);

inline std::uint32_t Load32(const std::uint8_t* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

inline std::uint64_t Load64(const std::uint8_t* p) {
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

}  // namespace velkaro
