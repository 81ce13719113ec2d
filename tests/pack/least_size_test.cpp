// The packers against a brute-force search for the shortest stream: on small inputs, every command
// byte the decoder knows, with every argument, is tried at every position.
//
// The search walks output positions in order. After any command the decoder's state is the output
// so far (distance 0, the one command that would read older leftovers in the item buffer, is not
// allowed), and every command that produces something moves forward; so the cheapest stream
// reaching each position, extended by every command from there, gives the least size over all
// command sequences.
#include "pack/lz_packer.h"
#include "pack/pixel_run_packer.h"

#include "archive/byte_stream.h"
#include "archive/decompress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The extraction's decoder over a buffer full of a foreign byte; the output, or nothing when the
// decoder left part of the stream unread.
template <typename Decoder>
std::optional<Bytes> Decode(Decoder decoder, Bytes stream) {
    Bytes buffer(kItemBufferSize, 0xA5);
    MemoryByteStream input(stream.data(), static_cast<std::int32_t>(stream.size()));
    MemoryByteStream output(buffer.data(), kItemBufferSize);
    decoder(input, output);
    if (input.position != static_cast<std::int32_t>(stream.size())) return std::nullopt;
    buffer.resize(static_cast<std::size_t>(output.position));
    return buffer;
}

// The cheapest stream found to each position; a command from one position is offered to the one
// it reaches.
class Search {
public:
    Search(std::size_t positions, Bytes header) : cheapest_(positions + 1) {
        cheapest_[0] = std::move(header);
    }
    const std::optional<Bytes>& At(std::size_t position) const { return cheapest_[position]; }
    void Offer(std::size_t from, std::size_t to, const Bytes& command) {
        std::optional<Bytes>& target = cheapest_[to];
        if (target && target->size() <= cheapest_[from]->size() + command.size()) return;
        target = *cheapest_[from];
        target->insert(target->end(), command.begin(), command.end());
    }

private:
    std::vector<std::optional<Bytes>> cheapest_;
};

// ---- LZ (type 3) ----

Bytes CheapestLzStream(const Bytes& bytes) {
    const std::size_t n = bytes.size();
    Search search(n, {0, 0, static_cast<std::uint8_t>(n >> 8), static_cast<std::uint8_t>(n)});
    for (std::size_t p = 0; p < n; ++p) {
        for (int control = 1; control < 0x80; ++control) {
            // A literal run of the input's own bytes, ending at the input's end at the latest.
            const auto count = static_cast<std::size_t>(control);
            if (p + count > n) break;
            Bytes command = {static_cast<std::uint8_t>(control)};
            command.insert(command.end(), bytes.begin() + p, bytes.begin() + p + count);
            search.Offer(p, p + count, command);
        }
        for (int control = 0x80; control < 0x100; ++control)
            for (int low = 0; low < 0x100; ++low) {
                const auto distance = static_cast<std::size_t>((control & 1) * 256 + low);
                const auto count = static_cast<std::size_t>((control >> 1) & 0x3F);
                // The decoder refuses a source before the output's start.
                if (distance == 0 || distance > p || count == 0 || p + count > n) continue;
                bool same = true;
                for (std::size_t i = 0; same && i < count; ++i)
                    same = bytes[p + i] == bytes[p + i - distance];
                if (same)
                    search.Offer(
                        p, p + count,
                        {static_cast<std::uint8_t>(control), static_cast<std::uint8_t>(low)});
            }
    }
    return *search.At(n);
}

void ExpectLeastLz(const Bytes& bytes, const std::string& label) {
    const Bytes cheapest = CheapestLzStream(bytes);
    ASSERT_EQ(Decode(DecodeLz, cheapest), bytes) << label << ": the search's own stream";
    const Bytes packed = pack::PackLz(bytes);
    EXPECT_EQ(Decode(DecodeLz, packed), bytes) << label;
    EXPECT_EQ(packed.size(), cheapest.size()) << label;
}

std::string Label(const char* what, const Bytes& bytes) {
    std::string label = what;
    label += " {";
    for (std::uint8_t b : bytes) label += std::to_string(b) + ",";
    return label + "}";
}

TEST(PackLzLeastSize, EveryTwoSymbolInputUpToEightBytes) {
    for (std::size_t length = 0; length <= 8; ++length)
        for (std::uint32_t bits = 0; bits < (1u << length); ++bits) {
            Bytes bytes(length);
            for (std::size_t i = 0; i < length; ++i)
                bytes[i] = static_cast<std::uint8_t>((bits >> i) & 1);
            ExpectLeastLz(bytes, Label("binary", bytes));
        }
}

TEST(PackLzLeastSize, RandomSmallInputs) {
    std::mt19937 random(7101);
    for (int round = 0; round < 300; ++round) {
        const std::size_t length = std::uniform_int_distribution<std::size_t>(0, 12)(random);
        // Alphabets from three symbols (matches everywhere) to all 256 (none).
        const int symbols = std::array{3, 4, 16, 256}[static_cast<std::size_t>(round % 4)];
        Bytes bytes(length);
        for (std::uint8_t& b : bytes)
            b = static_cast<std::uint8_t>(
                std::uniform_int_distribution<int>(0, symbols - 1)(random));
        ExpectLeastLz(bytes, Label("random", bytes));
    }
}

// Inputs long enough to meet the format's limits: 127 literals, 63 copied bytes, distance 511.
TEST(PackLzLeastSize, InputsAtTheFormatsLimits) {
    std::mt19937 random(7102);
    auto noise = [&](std::size_t length) {
        Bytes bytes(length);
        for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(random());
        return bytes;
    };
    struct Case {
        const char* name;
        Bytes bytes;
    };
    std::vector<Case> cases;
    for (std::size_t length : {127u, 128u, 254u, 300u}) cases.push_back({"noise", noise(length)});
    // One byte repeated, 63 and 126 times after its first, and three-byte words repeated past
    // 63 bytes.
    for (std::size_t length : {64u, 127u, 200u}) cases.push_back({"one run", Bytes(length, 7)});
    Bytes words;
    for (int i = 0; i < 70; ++i) words.insert(words.end(), {1, 2, 3});
    cases.push_back({"repeated words", words});
    // Blocks repeated from just within and just beyond the reach of a back-reference.
    for (std::size_t gap : {509u, 510u, 511u, 512u}) {
        Bytes bytes = noise(gap);
        bytes.insert(bytes.end(), bytes.begin(), bytes.begin() + 70);
        cases.push_back({"repeat at a distance", bytes});
    }
    // Noise with short repeats sprinkled in, where literal runs and copies compete.
    Bytes sprinkled = noise(400);
    for (std::size_t at = 40; at + 6 < sprinkled.size(); at += 37)
        std::copy_n(sprinkled.begin() + static_cast<std::ptrdiff_t>(at - 23), 3 + at % 4,
                    sprinkled.begin() + static_cast<std::ptrdiff_t>(at));
    cases.push_back({"sprinkled repeats", sprinkled});
    for (const Case& c : cases) ExpectLeastLz(c.bytes, c.name);
}

// ---- pixel runs (type 2) ----

// What a pixel-run stream must produce: pixels, of which a free last one (dropped by the decoder)
// may be anything, under a header of width x height.
struct PixelTarget {
    std::vector<std::uint8_t> pixels;
    bool lastIsFree = false;
    int width = 0;
    int height = 0;
};

// Every command byte with every argument whose pixels match, as the decoder's table reads: ops
// 0-7 run op + 1 pixels of v, 8 runs n + 1, 12 runs hi:lo + 1; 9 gives n + 1 literal pixels (v
// first when n is even); 11 copies n + 1 pixels from the row above, then one of v; 15 copies
// hi:lo + 2; 10, 13 and 14 produce nothing, so they never shorten a stream. The decoder stops at
// the first command that reaches width x height pixels. Nothing when no stream decodes to the
// target.
std::optional<Bytes> CheapestPixelRunStream(const PixelTarget& target) {
    const std::vector<std::uint8_t>& pixels = target.pixels;
    const std::size_t size = pixels.size();
    const std::size_t total = static_cast<std::size_t>(target.width * target.height);
    const auto width = static_cast<std::size_t>(target.width);
    auto matches = [&](std::size_t i, int pixel) {
        return i < size && ((target.lastIsFree && i == size - 1) || pixels[i] == pixel);
    };
    // Where the stream stops, at the count or past it, the pixels must be complete or lack only
    // the free one; before the count, the next command must still have pixels to make.
    auto canEnd = [&](std::size_t end) {
        return end == size || (target.lastIsFree && end + 1 == size);
    };
    Search search(size, {static_cast<std::uint8_t>(target.width), 0,
                         static_cast<std::uint8_t>(target.height), 0});
    for (std::size_t p = 0; p < size && p < total; ++p) {
        if (!search.At(p)) continue;
        auto offer = [&](std::size_t count, const Bytes& command) {
            if (p + count >= total ? canEnd(p + count) : p + count < size)
                search.Offer(p, p + count, command);
        };
        const std::size_t room = size - p;
        auto byte = [](std::size_t value) { return static_cast<std::uint8_t>(value); };
        for (std::size_t n = 0; n <= 255 && n + 1 <= room; ++n) {
            // The literal's data bytes carry the target's pixels (a free one as it is stored);
            // v is read only when n is even.
            Bytes literal = {0x90, byte(n)};
            for (std::size_t i = p + (n % 2 == 0 ? 1 : 0); i < p + n + 1; i += 2)
                literal.push_back(byte(pixels[i] << 4 | pixels[i + 1]));
            for (int v = 0; v < 16; ++v) {
                literal[0] = byte(0x90 | v);
                if (n % 2 == 1 || matches(p, v)) offer(n + 1, literal);
            }
        }
        // Runs of v, every length whose pixels all match.
        for (int v = 0; v < 16; ++v)
            for (std::size_t count = 1; count <= room && matches(p + count - 1, v); ++count) {
                if (count <= 8) offer(count, {byte((count - 1) << 4 | v)});
                if (count <= 256) offer(count, {byte(0x80 | v), byte(count - 1)});
                if (count <= 65536)
                    offer(count, {byte(0xC0 | v), byte((count - 1) >> 8), byte(count - 1)});
            }
        // Copies from the row above, every length whose pixels all match: each repeats the pixel
        // a row up, which earlier pixels (the copy's own included) have already matched. The
        // decoder refuses a source before the first pixel.
        for (std::size_t count = 1;
             p >= width && count <= room && matches(p + count - 1, pixels[p + count - 1 - width]);
             ++count)
            for (int v = 0; v < 16; ++v) {
                if (count <= 256 && matches(p + count, v))
                    offer(count + 1, {byte(0xB0 | v), byte(count - 1)});
                if (count >= 2 && count <= 65537)
                    offer(count, {byte(0xF0 | v), byte((count - 2) >> 8), byte(count - 2)});
            }
    }
    std::optional<Bytes> cheapest;
    for (std::size_t end = 0; end <= size; ++end)
        if (end >= total && canEnd(end) && search.At(end) &&
            (!cheapest || search.At(end)->size() < cheapest->size()))
            cheapest = search.At(end);
    return cheapest;
}

Bytes PairsOf(const std::vector<std::uint8_t>& pixels) {
    Bytes bytes;
    for (std::size_t k = 0; 2 * k + 1 < pixels.size(); ++k)
        bytes.push_back(static_cast<std::uint8_t>(pixels[2 * k] << 4 | pixels[2 * k + 1]));
    return bytes;
}

std::string Label(const PixelTarget& target) {
    std::string label = std::to_string(target.width) + " x " + std::to_string(target.height) + " {";
    for (std::uint8_t p : target.pixels) label += std::to_string(p) + ",";
    return label + (target.lastIsFree ? " free}" : "}");
}

// A picture of width x height pixels, drawn from few colours so that runs and row copies occur.
std::vector<std::uint8_t> RandomPicture(std::mt19937& random, int width, int height, int colours) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width * height));
    std::uniform_int_distribution<int> colour(0, colours - 1);
    std::uniform_int_distribution<int> percent(0, 99);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const int roll = percent(random);
        if (i >= static_cast<std::size_t>(width) && roll < 30)
            pixels[i] = pixels[i - static_cast<std::size_t>(width)];
        else if (i > 0 && roll < 55)
            pixels[i] = pixels[i - 1];
        else
            pixels[i] = static_cast<std::uint8_t>(colour(random));
    }
    return pixels;
}

void ExpectLeastPixelRuns(const std::vector<std::uint8_t>& pixels, int width, int height) {
    const PixelTarget target{pixels, false, width, height};
    const std::optional<Bytes> cheapest = CheapestPixelRunStream(target);
    ASSERT_TRUE(cheapest) << Label(target);
    ASSERT_EQ(Decode(DecodePixelRle, *cheapest), PairsOf(pixels)) << Label(target);
    const Bytes packed = pack::PackPixelRuns(pixels, width, height);
    EXPECT_EQ(Decode(DecodePixelRle, packed), PairsOf(pixels)) << Label(target);
    EXPECT_EQ(packed.size(), cheapest->size()) << Label(target);
}

TEST(PackPixelRunsLeastSize, RandomSmallPictures) {
    std::mt19937 random(7201);
    for (int round = 0; round < 400; ++round) {
        const int width = std::uniform_int_distribution<int>(1, 5)(random);
        const int height = std::uniform_int_distribution<int>(1, 12 / width)(random);
        const int colours = std::array{2, 3, 16}[static_cast<std::size_t>(round % 3)];
        ExpectLeastPixelRuns(RandomPicture(random, width, height, colours), width, height);
    }
}

// Pictures long enough to meet the format's limits: runs past 8 and 256 pixels, literals past
// 256, copies past 256 and a copy-then-v that ends on the last pixel.
TEST(PackPixelRunsLeastSize, PicturesAtTheFormatsLimits) {
    std::mt19937 random(7202);
    struct Case {
        int width, height, colours;
    };
    for (const Case& c : {Case{40, 9, 2}, Case{30, 12, 3}, Case{150, 2, 16}, Case{20, 20, 2},
                          Case{1, 255, 2}, Case{7, 45, 16}})
        ExpectLeastPixelRuns(RandomPicture(random, c.width, c.height, c.colours), c.width,
                             c.height);
    // Runs of one colour of 255 to 258 pixels, between two others.
    for (std::size_t run = 255; run <= 258; ++run) {
        std::vector<std::uint8_t> pixels(270, 3);
        std::fill_n(pixels.begin() + 5, run, 9);
        ExpectLeastPixelRuns(pixels, 27, 10);
    }
    // A noise row, then 255 to 258 pixels as the row above, one that is not and a run of a third
    // colour.
    for (std::size_t copied = 255; copied <= 258; ++copied) {
        std::vector<std::uint8_t> pixels = RandomPicture(random, 10, 1, 16);
        for (std::size_t i = 0; i < copied; ++i) pixels.push_back(pixels[i]);
        const auto other = static_cast<std::uint8_t>(pixels[copied] ^ 1);
        pixels.push_back(other);
        pixels.resize(280, static_cast<std::uint8_t>(other ^ 2));
        ExpectLeastPixelRuns(pixels, 10, 28);
    }
}

// From a raw item back: width x height need not be twice the bytes. An odd count leaves a last
// pixel the decoder drops; a smaller one lets the last command run on to the end.
TEST(PackPixelRunItemLeastSize, RandomSmallItems) {
    std::mt19937 random(7203);
    for (int round = 0; round < 400; ++round) {
        const std::size_t length = std::uniform_int_distribution<std::size_t>(0, 6)(random);
        const int colours = std::array{2, 3, 16}[static_cast<std::size_t>(round % 3)];
        const int width = std::uniform_int_distribution<int>(1, 4)(random);
        std::vector<std::uint8_t> pixels =
            RandomPicture(random, width, static_cast<int>(2 * length) / width + 1, colours);
        pixels.resize(2 * length);
        // Heights for counts from short of the pixels to one past their end, and beyond.
        const int height =
            std::uniform_int_distribution<int>(0, static_cast<int>(2 * length + 2) / width)(random);
        const Bytes bytes = PairsOf(pixels);
        pixels.push_back(0);
        const PixelTarget target{pixels, true, width, height};
        const std::optional<Bytes> cheapest = CheapestPixelRunStream(target);
        if (!cheapest) {
            EXPECT_THROW(pack::PackPixelRunItem(bytes, width, height), std::invalid_argument)
                << Label(target);
            continue;
        }
        ASSERT_EQ(Decode(DecodePixelRle, *cheapest), bytes) << Label(target);
        const Bytes packed = pack::PackPixelRunItem(bytes, width, height);
        EXPECT_EQ(Decode(DecodePixelRle, packed), bytes) << Label(target);
        EXPECT_EQ(packed.size(), cheapest->size()) << Label(target);
    }
}

// Raw items whose last pixel the decoder drops, after a long run or row copy that it can join.
TEST(PackPixelRunItemLeastSize, FreePixelAfterLongRunsAndCopies) {
    // The free pixel is stored as 0; the row above has none.
    std::vector<std::uint8_t> copies = {1, 2, 3, 4, 5};
    for (int i = 0; i < 299; ++i) copies.push_back(copies[static_cast<std::size_t>(i)]);
    const std::vector<std::uint8_t> run(304, 6);
    for (const std::vector<std::uint8_t>& pixels : {copies, run})
        for (int lastChanged = 0; lastChanged < 2; ++lastChanged) {
            std::vector<std::uint8_t> even = pixels;
            even.back() = static_cast<std::uint8_t>(even.back() ^ lastChanged);
            const Bytes bytes = PairsOf(even);
            std::vector<std::uint8_t> withFree = even;
            withFree.push_back(0);
            const PixelTarget target{withFree, true, 5, 61};
            const std::optional<Bytes> cheapest = CheapestPixelRunStream(target);
            ASSERT_TRUE(cheapest);
            ASSERT_EQ(Decode(DecodePixelRle, *cheapest), bytes);
            const Bytes packed = pack::PackPixelRunItem(bytes, 5, 61);
            EXPECT_EQ(Decode(DecodePixelRle, packed), bytes);
            EXPECT_EQ(packed.size(), cheapest->size()) << lastChanged;
        }
}

}  // namespace
