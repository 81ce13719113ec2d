// CRC-32 as zlib computes it (the one BPS footers and PNG chunks use).
#pragma once

#include <cstdint>
#include <span>

namespace patch {

using ByteView = std::span<const std::uint8_t>;

std::uint32_t Crc32(ByteView bytes);

}  // namespace patch
