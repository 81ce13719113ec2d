// Inputs the patch tests share: random bytes, and images laid out like a cartridge's data (items
// of different kinds, fills) that an edit then changes, moves or grows.
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <random>
#include <string_view>
#include <vector>

namespace test {

using Bytes = std::vector<std::uint8_t>;

inline Bytes BytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }

inline Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

inline Bytes RandomBytes(std::mt19937& random, std::size_t size) {
    Bytes bytes(size);
    std::uniform_int_distribution<int> anyByte(0, 255);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(anyByte(random));
    return bytes;
}

// Blocks of noise, of a few symbols, of one repeated byte and of a short pattern.
inline Bytes StructuredBytes(std::mt19937& random, std::size_t size) {
    Bytes bytes;
    std::uniform_int_distribution<int> anyByte(0, 255);
    while (bytes.size() < size) {
        const std::size_t length = std::min(
            size - bytes.size(), std::uniform_int_distribution<std::size_t>(1, 3000)(random));
        const int kind = std::uniform_int_distribution<int>(0, 3)(random);
        const auto value = static_cast<std::uint8_t>(anyByte(random));
        const std::size_t period = std::uniform_int_distribution<std::size_t>(1, 40)(random);
        for (std::size_t i = 0; i < length; ++i) {
            switch (kind) {
            case 0:
                bytes.push_back(static_cast<std::uint8_t>(anyByte(random)));
                break;
            case 1:
                bytes.push_back(static_cast<std::uint8_t>(value + anyByte(random) % 3));
                break;
            case 2:
                bytes.push_back(value);
                break;
            default:
                bytes.push_back(i < period ? static_cast<std::uint8_t>(anyByte(random))
                                           : bytes[bytes.size() - period]);
            }
        }
    }
    return bytes;
}

// The source with edits an image goes through: bytes changed in place, a block moved elsewhere,
// a block grown. With sameSize the result is cut or filled to the source's size, as an image that
// never changes size.
inline Bytes EditedBytes(std::mt19937& random, const Bytes& source, bool sameSize) {
    Bytes target = source;
    const auto position = [&](std::size_t size) {
        return std::uniform_int_distribution<std::size_t>(0, size)(random);
    };
    const int edits = std::uniform_int_distribution<int>(0, 6)(random);
    for (int e = 0; e < edits && !target.empty(); ++e) {
        const std::size_t at = position(target.size() - 1);
        const std::size_t length = std::min(target.size() - at, position(600));
        switch (std::uniform_int_distribution<int>(0, 3)(random)) {
        case 0:  // bytes changed in place
            for (std::size_t i = at; i < at + length; ++i) target[i] ^= 0x5A;
            break;
        case 1: {  // a block moved
            const Bytes block(target.begin() + static_cast<std::ptrdiff_t>(at),
                              target.begin() + static_cast<std::ptrdiff_t>(at + length));
            target.erase(target.begin() + static_cast<std::ptrdiff_t>(at),
                         target.begin() + static_cast<std::ptrdiff_t>(at + length));
            target.insert(target.begin() + static_cast<std::ptrdiff_t>(position(target.size())),
                          block.begin(), block.end());
            break;
        }
        case 2: {  // a block grown by new bytes
            const Bytes grown = RandomBytes(random, length);
            target.insert(target.begin() + static_cast<std::ptrdiff_t>(at), grown.begin(),
                          grown.end());
            break;
        }
        default:  // a fill
            std::fill_n(target.begin() + static_cast<std::ptrdiff_t>(at), length,
                        std::uint8_t{0xFF});
        }
    }
    if (sameSize) target.resize(source.size(), 0xFF);
    return target;
}

}  // namespace test
