#include "patch/crc32.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

namespace patch {

std::uint32_t Crc32(ByteView bytes) {
    uLong crc = crc32(0L, Z_NULL, 0);
    // zlib takes at most a uInt at a time.
    constexpr std::size_t kChunk = std::numeric_limits<uInt>::max();
    for (std::size_t done = 0; done < bytes.size();) {
        const std::size_t chunk = std::min(kChunk, bytes.size() - done);
        crc = crc32(crc, bytes.data() + done, static_cast<uInt>(chunk));
        done += chunk;
    }
    return static_cast<std::uint32_t>(crc);
}

}  // namespace patch
