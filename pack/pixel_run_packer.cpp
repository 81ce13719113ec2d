#include "pack/pixel_run_packer.h"

#include <algorithm>
#include <climits>
#include <stdexcept>
#include <string>

namespace pack {

namespace {

constexpr std::size_t kHeaderBytes = 4;

// Command kinds by what they emit; the byte values are in Emit.
enum class Command : std::uint8_t {
    ShortRun,   // op 0-7: 1..8 pixels of v, one byte
    ByteRun,    // op 8: 1..256 pixels of v, two bytes
    WordRun,    // op 12: 1..65536 pixels of v, three bytes
    Literal,    // op 9: 1..256 pixels, 2 + pixels / 2 bytes
    CopyThenV,  // op 11: 1..256 pixels from the row above, then one of v, two bytes
    WordCopy,   // op 15: 2..65537 pixels from the row above, three bytes
};

// Runs of one colour: the longest each command covers and its size. The literal and copy
// commands' limits follow. Ops 10, 13 and 14 produce nothing and never pay.
struct RunCommand {
    Command command;
    int longest;
    int cost;
};
constexpr RunCommand kRunCommands[] = {
    {Command::ShortRun, 8, 1}, {Command::ByteRun, 256, 2}, {Command::WordRun, 65536, 3}};
constexpr int kLiteralLongest = 256;
constexpr int kCopyThenVLongestCopy = 256;
constexpr int kCopyThenVCost = 2;
constexpr int kWordCopyShortest = 2;
constexpr int kWordCopyLongest = 65537;
constexpr int kWordCopyCost = 3;

int LiteralCost(int pixels) { return 2 + pixels / 2; }

// The cheapest command sequence producing the first pixels up to a position: its cost in stream
// bytes and its last command.
struct Step {
    int cost = INT_MAX;
    int from = 0;
    Command command = Command::ShortRun;
};

// The target of a parse: the pixels the commands produce, and the header's pixel count, before
// which every command but the last must end. When lastIsFree, the last pixel is dropped by the
// decoder and may take any value.
struct Target {
    std::span<const std::uint8_t> pixels;
    int width;
    int total;
    bool lastIsFree;
};

// Cheapest parse by dynamic programming over pixel positions, each position q reached from the
// best start of every command that can end there.
//
// The best cost is never lower at a later position: any command can be cut by its last pixel at
// no more cost (a copy-then-v copies one pixel fewer and ends on that pixel as v; the two
// shortest copies give way to a one-pixel run). So among the starts from which one kind of
// command of one size reaches q, the earliest is the cheapest, and runs and copies need one look
// each. Literals cost by their length, so every start within reach is tried.
std::vector<Step> CheapestParse(const Target& target) {
    const std::span<const std::uint8_t> pixels = target.pixels;
    const int end = static_cast<int>(pixels.size());
    const int width = target.width;
    const int freePixel = target.lastIsFree ? end - 1 : -1;

    // runStart[i]: where the stretch of pixel i's colour that ends at i begins. copyStart[i]: the
    // same for the stretch of pixels equal to the one a row above, or -1 when pixel i is not.
    // The free pixel joins both stretches before it.
    std::vector<int> runStart(end), copyStart(end);
    for (int i = 0; i < end; ++i) {
        const bool sameAsLeft = i > 0 && (i == freePixel || pixels[i] == pixels[i - 1]);
        runStart[i] = sameAsLeft ? runStart[i - 1] : i;
        const bool sameAsAbove = i >= width && (i == freePixel || pixels[i] == pixels[i - width]);
        copyStart[i] = !sameAsAbove ? -1 : (i > 0 && copyStart[i - 1] >= 0) ? copyStart[i - 1] : i;
    }

    std::vector<Step> best(static_cast<std::size_t>(end) + 1);
    best[0].cost = 0;
    for (int q = 1; q <= end; ++q) {
        Step& step = best[q];
        // The decoder stops once the count is reached: a command ending at q must start before
        // it, and by q - 1 at the latest.
        const int latest = std::min(q - 1, target.total - 1);
        auto offer = [&](int from, int cost, Command command) {
            if (from <= latest && best[from].cost + cost < step.cost)
                step = {best[from].cost + cost, from, command};
        };

        for (const RunCommand& run : kRunCommands)
            offer(std::max(runStart[q - 1], q - run.longest), run.cost, run.command);
        for (int from = std::max(0, q - kLiteralLongest); from <= latest; ++from)
            offer(from, LiteralCost(q - from), Command::Literal);
        // Copy-then-v: pixels from..q - 2 as above, then pixel q - 1 as v.
        if (q >= 2 && copyStart[q - 2] >= 0)
            offer(std::max(copyStart[q - 2], q - 1 - kCopyThenVLongestCopy), kCopyThenVCost,
                  Command::CopyThenV);
        if (copyStart[q - 1] >= 0 && copyStart[q - 1] <= q - kWordCopyShortest)
            offer(std::max(copyStart[q - 1], q - kWordCopyLongest), kWordCopyCost,
                  Command::WordCopy);
    }
    return best;
}

void Emit(std::span<const std::uint8_t> pixels, int from, int to, Command command,
          std::vector<std::uint8_t>& out) {
    const int v = pixels[from];
    const int length = to - from;
    auto byte = [&](int value) { out.push_back(static_cast<std::uint8_t>(value)); };
    switch (command) {
    case Command::ShortRun:
        byte(((length - 1) << 4) | v);
        break;
    case Command::ByteRun:
        byte(0x80 | v);
        byte(length - 1);
        break;
    case Command::WordRun:
        byte(0xC0 | v);
        byte((length - 1) >> 8);
        byte((length - 1) & 0xFF);
        break;
    case Command::Literal: {
        // n = length - 1; an even n puts the first pixel in the command's low nibble.
        const int n = length - 1;
        int next = from;
        byte(0x90 | (n % 2 == 0 ? pixels[next++] : 0));
        byte(n);
        for (; next < to; next += 2) byte((pixels[next] << 4) | pixels[next + 1]);
        break;
    }
    case Command::CopyThenV:
        byte(0xB0 | pixels[to - 1]);
        byte(length - 2);
        break;
    case Command::WordCopy:
        byte(0xF0);
        byte((length - 2) >> 8);
        byte((length - 2) & 0xFF);
        break;
    }
}

void CheckSides(int width, int height) {
    if (width < 0 || height < 0 || width > kPixelRunMaxSide || height > kPixelRunMaxSide)
        throw std::invalid_argument("pixel-run picture sides must be 0..255");
}

// The header, then the commands of the parse that ends at end. A free last pixel goes out as the
// pixels hold it wherever a command writes it (runs write their own colour).
std::vector<std::uint8_t> Write(std::span<const std::uint8_t> pixels, int width, int height,
                                const std::vector<Step>& best, int end) {
    std::vector<std::uint8_t> out = {static_cast<std::uint8_t>(width), 0,
                                     static_cast<std::uint8_t>(height), 0};
    out.reserve(kHeaderBytes + static_cast<std::size_t>(best[end].cost));
    std::vector<int> ends;
    for (int q = end; q > 0; q = best[q].from) ends.push_back(q);
    for (auto to = ends.rbegin(); to != ends.rend(); ++to)
        Emit(pixels, best[*to].from, *to, best[*to].command, out);
    if (out.size() != kHeaderBytes + static_cast<std::size_t>(best[end].cost))
        throw std::logic_error("pixel-run packer wrote " + std::to_string(out.size()) +
                               " bytes for a parse of " + std::to_string(best[end].cost));
    return out;
}

}  // namespace

std::vector<std::uint8_t> PackPixelRuns(std::span<const std::uint8_t> pixels, int width,
                                        int height) {
    CheckSides(width, height);
    const int total = width * height;
    if (pixels.size() != static_cast<std::size_t>(total))
        throw std::invalid_argument("pixel count differs from width x height");
    if (std::any_of(pixels.begin(), pixels.end(), [](std::uint8_t p) { return p > 15; }))
        throw std::invalid_argument("pixel value above 15");
    return Write(pixels, width, height, CheapestParse({pixels, width, total, false}), total);
}

std::vector<std::uint8_t> PackPixelRunItem(std::span<const std::uint8_t> bytes, int width,
                                           int height) {
    CheckSides(width, height);
    const int total = width * height;
    if (bytes.size() > static_cast<std::size_t>(kPixelRunMaxPixels / 2))
        throw std::invalid_argument("pixel-run item longer than the decoder's buffer");
    const int pairs = static_cast<int>(bytes.size());

    // Two pixels a byte, and one free pixel after them; the parse can end before or after it.
    std::vector<std::uint8_t> pixels;
    pixels.reserve(2 * bytes.size() + 1);
    for (std::uint8_t b : bytes) {
        pixels.push_back(static_cast<std::uint8_t>(b >> 4));
        pixels.push_back(static_cast<std::uint8_t>(b & 0x0F));
    }
    pixels.push_back(0);
    const std::vector<Step> best = CheapestParse({pixels, width, total, true});

    // A stream ending short of the count would read on into the next item, so both ends must
    // reach it; the even one wins a tie, leaving no pixel the output drops.
    int end = -1;
    for (int candidate : {2 * pairs, 2 * pairs + 1})
        if (candidate >= total && candidate <= kPixelRunMaxPixels &&
            best[candidate].cost != INT_MAX && (end < 0 || best[candidate].cost < best[end].cost))
            end = candidate;
    if (end < 0)
        throw std::invalid_argument("no pixel-run stream for a " + std::to_string(width) + " x " +
                                    std::to_string(height) + " picture decodes to " +
                                    std::to_string(pairs) + " bytes");
    return Write(pixels, width, height, best, end);
}

}  // namespace pack
