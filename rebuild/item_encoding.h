// An item's stored bytes from its raw bytes, in its own type, proven by the extraction's own
// decoders before anyone keeps them.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace rebuild {

// "stored", "pixel runs", "LZ", or "type N" for a type the extraction does not read.
std::string ItemTypeName(std::uint32_t type);

// Encodes raw bytes as an item of the type: 0 and 1 as they are, 2 as pixel runs of the original's
// width and height (the raw bytes must hold exactly its pixels), 3 as LZ. The header bytes the
// decoders do not use keep the original's values. The result is decoded again and compared with
// raw. Throws PackError (worded without a file name; the caller adds the file) when the type
// cannot hold the bytes.
std::vector<std::uint8_t> EncodeItem(std::uint32_t type, std::span<const std::uint8_t> original,
                                     std::span<const std::uint8_t> raw);

// The raw bytes of stored bytes, decoded as the extraction decodes the type, from a zeroed buffer.
std::vector<std::uint8_t> DecodeItemBytes(std::uint32_t type, std::span<const std::uint8_t> stored);

}  // namespace rebuild
