// Little-endian integers read out of the bytes of binary file formats. The caller has checked that
// the bytes lie inside `bytes`. Pure functions, safe from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kovra {

// The 16-bit little-endian number at `bytes[at]` and `bytes[at + 1]`.
inline std::uint16_t le_u16_at(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                    static_cast<unsigned char>(bytes[at + 1]) << 8);
}

// The 32-bit little-endian number at `bytes[at]` to `bytes[at + 3]`.
inline std::uint32_t le_u32_at(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint32_t>(le_u16_at(bytes, at)) |
         static_cast<std::uint32_t>(le_u16_at(bytes, at + 2)) << 16;
}

}  // namespace kovra
