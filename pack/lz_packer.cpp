#include "pack/lz_packer.h"

#include <algorithm>
#include <climits>
#include <stdexcept>
#include <string>

namespace pack {

namespace {

constexpr std::size_t kHeaderBytes = 4;
constexpr std::size_t kMaxLiteralRun = 127;
constexpr int kMaxCopyLength = 63;
constexpr std::size_t kMaxDistance = 511;
constexpr int kCopyCost = 2;

int LiteralCost(std::size_t run) { return 1 + static_cast<int>(run); }

// For every position, the longest back-reference the format can express there (capped at 63
// bytes, never past the end) and the nearest distance that gives it; any shorter copy from that
// distance matches too. Positions are walked from the end with, for every distance, the count of
// equal bytes from the position on: one more than at the next position, or zero.
struct Matches {
    std::vector<std::uint8_t> length;
    std::vector<std::uint16_t> distance;
};

Matches LongestMatches(std::span<const std::uint8_t> bytes) {
    const std::size_t n = bytes.size();
    Matches matches{std::vector<std::uint8_t>(n, 0), std::vector<std::uint16_t>(n, 0)};
    std::vector<std::uint8_t> equal(kMaxDistance + 1, 0);  // by distance
    for (std::size_t p = n; p-- > 0;) {
        const std::size_t reach = std::min(kMaxDistance, p);
        std::uint8_t longest = 0;
        for (std::size_t d = 1; d <= reach; ++d) {
            const int count = bytes[p - d] == bytes[p] ? std::min(equal[d] + 1, kMaxCopyLength) : 0;
            equal[d] = static_cast<std::uint8_t>(count);
            longest = std::max(longest, equal[d]);
        }
        if (longest == 0) continue;
        std::size_t nearest = 1;
        while (equal[nearest] != longest) ++nearest;
        matches.length[p] = longest;
        matches.distance[p] = static_cast<std::uint16_t>(nearest);
    }
    return matches;
}

// The cheapest way found so far to produce the first bytes up to a position: its cost in stream
// bytes and the command that ends there.
struct Step {
    int cost = INT_MAX;
    std::uint32_t from = 0;
    std::uint16_t distance = 0;  // 0 for a literal run
};

}  // namespace

std::vector<std::uint8_t> PackLz(std::span<const std::uint8_t> bytes) {
    if (bytes.size() > kLzMaxLength) throw std::length_error("LZ item longer than 65535 bytes");
    const std::size_t n = bytes.size();

    // Every command produces at least one byte and ends at or before n, so the positions form a
    // graph without cycles; walking them in order relaxes every edge once.
    const Matches matches = LongestMatches(bytes);
    std::vector<Step> best(n + 1);
    best[0].cost = 0;
    auto relax = [&](std::size_t from, std::size_t to, int cost, std::uint16_t distance) {
        if (best[from].cost + cost < best[to].cost)
            best[to] = {best[from].cost + cost, static_cast<std::uint32_t>(from), distance};
    };
    for (std::size_t p = 0; p < n; ++p) {
        for (std::size_t run = 1; run <= std::min(kMaxLiteralRun, n - p); ++run)
            relax(p, p + run, LiteralCost(run), 0);
        for (std::size_t length = 1; length <= matches.length[p]; ++length)
            relax(p, p + length, kCopyCost, matches.distance[p]);
    }

    std::vector<std::size_t> ends;
    for (std::size_t q = n; q > 0; q = best[q].from) ends.push_back(q);

    std::vector<std::uint8_t> packed = {0, 0, static_cast<std::uint8_t>(n >> 8),
                                        static_cast<std::uint8_t>(n & 0xFF)};
    packed.reserve(kHeaderBytes + static_cast<std::size_t>(best[n].cost));
    for (auto end = ends.rbegin(); end != ends.rend(); ++end) {
        const Step& step = best[*end];
        const std::size_t length = *end - step.from;
        if (step.distance == 0) {
            packed.push_back(static_cast<std::uint8_t>(length));
            packed.insert(packed.end(), bytes.begin() + step.from, bytes.begin() + *end);
        } else {
            packed.push_back(
                static_cast<std::uint8_t>(0x80 | (length << 1) | (step.distance >> 8)));
            packed.push_back(static_cast<std::uint8_t>(step.distance & 0xFF));
        }
    }
    if (packed.size() != kHeaderBytes + static_cast<std::size_t>(best[n].cost))
        throw std::logic_error("LZ packer wrote " + std::to_string(packed.size()) +
                               " bytes for a parse of " + std::to_string(best[n].cost));
    return packed;
}

}  // namespace pack
