/*
 * EncodeBrr cuts the samples into blocks and, for each block, tries every filter and shift through
 * TryBlock. It keeps the choice with the least squared error and carries that choice's decoder
 * history into the next block. AppendBlock packs each block's header byte and nibble codes, and a
 * silent block with the end flag closes the stream. MakeSoundItem puts the blocks behind an
 * 11-byte header holding the item length and rate.
 */
#include "pack/brr_encoder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace pack {

namespace {

constexpr int kFilterCount = 4;
constexpr std::uint8_t kEndFlag = 0x01;
constexpr std::size_t kSoundHeaderBytes = 11;

// The sample as written to the file: the low 16 bits of the full output.
std::int32_t Stored(std::int32_t out) {
    // The cast wraps instead of clamping: an output of 32768 is stored as -32768.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(out));
}

struct BlockChoice {
    // Starting at the maximum lets the first finished candidate always win.
    std::int64_t error = std::numeric_limits<std::int64_t>::max();
    int shift = 0;
    int filter = 0;
    std::array<int, kBrrBlockSamples> codes{};
    BrrHistory history;
};

// Encodes one block with a given shift and filter, choosing each code for the least error of the
// decoded sample against the input, from the history the decoder will have. Gives up once the
// error reaches limit, the best another choice has reached.
BlockChoice TryBlock(const std::int16_t* input, int shift, int filter, BrrHistory history,
                     std::int64_t limit) {
    BlockChoice choice;
    choice.shift = shift;
    choice.filter = filter;
    choice.error = 0;
    const double step = shift == 0 ? 0.5 : static_cast<double>(1 << (shift - 1));
    for (int k = 0; k < kBrrBlockSamples; ++k) {
        const std::int32_t target = input[k];
        const std::int32_t predicted = BrrPrediction(filter, history.p1, history.p2);
        // The rounded code is only a first guess; it and its neighbours are decoded and compared,
        // e.g. a guess of 7 tries only 6 and 7.
        const int ideal =
            static_cast<int>(std::clamp(std::lround((target / 2.0 - predicted) / step), -8L, 7L));
        std::int64_t bestError = std::numeric_limits<std::int64_t>::max();
        int bestCode = 0;
        BrrHistory bestHistory;
        for (int code = std::max(-8, ideal - 1); code <= std::min(7, ideal + 1); ++code) {
            BrrHistory next = history;
            const std::int64_t diff = Stored(DecodeBrrSample(code, shift, filter, next)) - target;
            // The strict comparison keeps the lowest code on ties.
            if (diff * diff < bestError) {
                bestError = diff * diff;
                bestCode = code;
                bestHistory = next;
            }
        }
        choice.codes[k] = bestCode;
        choice.error += bestError;
        // An early return leaves history unset, but then error is at least limit, the caller's
        // best error, so the caller never keeps it.
        if (choice.error >= limit) return choice;
        history = bestHistory;
    }
    choice.history = history;
    return choice;
}

void AppendBlock(std::vector<std::uint8_t>& out, int shift, int filter, std::uint8_t flags,
                 const std::array<int, kBrrBlockSamples>& codes) {
    // Shift fills the high nibble, filter bits 2 and 3, flags the low bits; each code's low nibble
    // is its two's complement, so -1 packs as 0xF, the first sample in the high nibble.
    out.push_back(static_cast<std::uint8_t>((shift << 4) | (filter << 2) | flags));
    for (int k = 0; k < kBrrBlockSamples; k += 2)
        out.push_back(static_cast<std::uint8_t>(((codes[k] & 0x0F) << 4) | (codes[k + 1] & 0x0F)));
}

}  // namespace

std::vector<std::uint8_t> EncodeBrr(std::span<const std::int16_t> samples) {
    std::vector<std::uint8_t> out;
    // Rounds up; the last partial block is zero-padded because input starts zeroed. No samples
    // gives only the end block.
    const std::size_t blocks = (samples.size() + kBrrBlockSamples - 1) / kBrrBlockSamples;
    // One block more than the data for the end block.
    out.reserve((blocks + 1) * kBrrBlockBytes);
    BrrHistory history;
    for (std::size_t b = 0; b < blocks; ++b) {
        std::array<std::int16_t, kBrrBlockSamples> input{};
        const std::size_t first = b * kBrrBlockSamples;
        std::copy_n(samples.begin() + first,
                    std::min<std::size_t>(kBrrBlockSamples, samples.size() - first), input.begin());
        BlockChoice best;
        for (int filter = 0; filter < kFilterCount; ++filter)
            for (int shift = 0; shift <= kBrrMaxShift; ++shift) {
                // Passing the best error so far lets later candidates stop early.
                BlockChoice candidate = TryBlock(input.data(), shift, filter, history, best.error);
                if (candidate.error < best.error) best = candidate;
            }
        AppendBlock(out, best.shift, best.filter, 0, best.codes);
        history = best.history;
    }
    AppendBlock(out, 0, 0, kEndFlag, {});
    return out;
}

std::vector<std::uint8_t> MakeSoundItem(std::span<const std::int16_t> samples,
                                        std::uint16_t rateValue) {
    const std::vector<std::uint8_t> blocks = EncodeBrr(samples);
    const std::size_t length = kSoundHeaderBytes + blocks.size();
    // The length must fit the 16-bit field at bytes 0 and 1, stored low byte first; the rate goes
    // at bytes 7 and 8, high byte first, and the other header bytes stay zero.
    if (length > 0xFFFF) throw std::length_error("sound item longer than 65535 bytes");

    std::vector<std::uint8_t> item(length, 0);
    item[0] = static_cast<std::uint8_t>(length & 0xFF);
    item[1] = static_cast<std::uint8_t>(length >> 8);
    item[7] = static_cast<std::uint8_t>(rateValue >> 8);
    item[8] = static_cast<std::uint8_t>(rateValue & 0xFF);
    std::copy(blocks.begin(), blocks.end(), item.begin() + kSoundHeaderBytes);
    return item;
}

}  // namespace pack
