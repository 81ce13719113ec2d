#include "pack/brr_search.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace pack {

namespace {

constexpr int kSamples = kBrrSearchBlockSamples;
constexpr int kFilters = 4;
constexpr int kShifts = 16;
constexpr int kMaxSampleBeam = 16;
// Each path tries the code nearest its target and the one on either side: with the clamp,
// the truncations and the 16-bit wrap the nearest by arithmetic is not always the nearest kept
// value.
constexpr int kCodesTried = 3;
// Shifts and filters per state that get the wider search within the block, after all were tried
// with the nearest codes: more than 4 brought no gain on the sample's sounds.
constexpr std::size_t kRefinedChoices = 4;
constexpr std::int64_t kNoLimit = std::numeric_limits<std::int64_t>::max();

// The sample as the extraction writes it: the low 16 bits of the whole output.
std::int32_t Stored(std::int32_t out) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(out));
}

std::int64_t SquaredError(std::int32_t out, std::int32_t target) {
    const std::int64_t diff = Stored(out) - target;
    return diff * diff;
}

bool SameHistory(const BrrHistory& a, const BrrHistory& b) { return a.p1 == b.p1 && a.p2 == b.p2; }

// One path through a block: its codes so far, the decoder's history after them and their error.
struct SamplePath {
    BrrHistory history;
    std::int64_t error = 0;
    std::array<std::int8_t, kSamples> codes{};
};

// Keeps the `width` paths of least error among those offered, one per decoder history (two paths
// with the same history have the same future, so only the better one matters).
class PathList {
public:
    explicit PathList(int width) : width_(static_cast<std::size_t>(width)) {}

    void Offer(const SamplePath& path) {
        for (std::size_t i = 0; i < count_; ++i)
            if (SameHistory(paths_[i].history, path.history)) {
                if (path.error >= paths_[i].error) return;
                Remove(i);
                break;
            }
        if (count_ > 0 && count_ == width_ && path.error >= paths_[count_ - 1].error) return;
        std::size_t at = std::min(count_, width_ - 1);
        if (count_ < width_) ++count_;
        while (at > 0 && paths_[at - 1].error > path.error) {
            paths_[at] = paths_[at - 1];
            --at;
        }
        paths_[at] = path;
    }
    std::size_t Count() const { return count_; }
    const SamplePath& operator[](std::size_t i) const { return paths_[i]; }

private:
    void Remove(std::size_t i) {
        for (std::size_t k = i; k + 1 < count_; ++k) paths_[k] = paths_[k + 1];
        --count_;
    }

    std::size_t width_;
    std::size_t count_ = 0;
    std::array<SamplePath, kMaxSampleBeam> paths_;
};

// The least-error codes for one block under a shift and filter, starting from a history: keeps
// `width` paths from sample to sample, each trying the codes nearest its target. Gives up, and
// returns false, once every path's error is above limit.
bool BestBlockPath(const std::int16_t* target, const BrrHistory& start, int shift, int filter,
                   int width, std::int64_t limit, SamplePath& best) {
    // A code moves the sample by code * 2^shift / 2; the nearest code follows from that step.
    const double step = shift == 0 ? 0.5 : static_cast<double>(1 << (shift - 1));
    PathList paths(width);
    paths.Offer(SamplePath{start, 0, {}});
    for (int k = 0; k < kSamples; ++k) {
        PathList next(width);
        for (std::size_t i = 0; i < paths.Count(); ++i) {
            const SamplePath& path = paths[i];
            const std::int32_t predicted = BrrPrediction(filter, path.history.p1, path.history.p2);
            const long nearest =
                std::clamp(std::lround((target[k] / 2.0 - predicted) / step), -8L, 7L);
            const long first = std::clamp(nearest - kCodesTried / 2, -8L, 8L - kCodesTried);
            for (long code = first; code < first + kCodesTried; ++code) {
                SamplePath extended = path;
                const std::int32_t out = DecodeBrrSample(static_cast<std::int32_t>(code), shift,
                                                         filter, extended.history);
                extended.error += SquaredError(out, target[k]);
                if (extended.error > limit) continue;
                extended.codes[static_cast<std::size_t>(k)] = static_cast<std::int8_t>(code);
                next.Offer(extended);
            }
        }
        if (next.Count() == 0) return false;
        paths = next;
    }
    best = paths[0];
    return true;
}

// BestBlockPath for one path: each sample takes its nearest code. The search's inner loop, so
// written without the path lists.
bool NearestBlockPath(const std::int16_t* target, const BrrHistory& start, int shift, int filter,
                      std::int64_t limit, SamplePath& best) {
    const double step = shift == 0 ? 0.5 : static_cast<double>(1 << (shift - 1));
    SamplePath path{start, 0, {}};
    for (int k = 0; k < kSamples; ++k) {
        const std::int32_t predicted = BrrPrediction(filter, path.history.p1, path.history.p2);
        const long nearest = std::clamp(std::lround((target[k] / 2.0 - predicted) / step), -8L, 7L);
        const long first = std::clamp(nearest - kCodesTried / 2, -8L, 8L - kCodesTried);
        std::int64_t bestError = kNoLimit;
        BrrHistory bestHistory;
        long bestCode = 0;
        for (long code = first; code < first + kCodesTried; ++code) {
            BrrHistory history = path.history;
            const std::int64_t error = SquaredError(
                DecodeBrrSample(static_cast<std::int32_t>(code), shift, filter, history),
                target[k]);
            if (error < bestError) {
                bestError = error;
                bestHistory = history;
                bestCode = code;
            }
        }
        path.error += bestError;
        if (path.error > limit) return false;
        path.history = bestHistory;
        path.codes[static_cast<std::size_t>(k)] = static_cast<std::int8_t>(bestCode);
    }
    best = path;
    return true;
}

// Decodes a given block from a history: its error against target, the history moved on.
std::int64_t BlockError(const BrrBlock& block, const std::int16_t* target, BrrHistory& history) {
    std::int64_t error = 0;
    for (int k = 0; k < kSamples; ++k)
        error += SquaredError(DecodeBrrSample(block.codes[static_cast<std::size_t>(k)], block.shift,
                                              block.filter, history),
                              target[k]);
    return error;
}

// A decoder state after some blocks: the path's error, how many of its blocks differ from the
// reference, and the last block with the state it came from.
struct BlockState {
    BrrHistory history;
    std::int64_t error = 0;
    std::int64_t changed = 0;
    int parent = -1;
    BrrBlock block;
};

// Least error first; between equal errors, the path that keeps more of the reference.
bool Better(const BlockState& a, const BlockState& b) {
    return a.error != b.error ? a.error < b.error : a.changed < b.changed;
}

// The `width` best states after one block, one per decoder history.
class StateList {
public:
    explicit StateList(int width) : width_(static_cast<std::size_t>(width)) {}

    void Offer(const BlockState& state) {
        for (std::size_t i = 0; i < states_.size(); ++i)
            if (SameHistory(states_[i].history, state.history)) {
                if (!Better(state, states_[i])) return;
                states_.erase(states_.begin() + static_cast<std::ptrdiff_t>(i));
                break;
            }
        if (states_.size() == width_ && !Better(state, states_.back())) return;
        const auto at = std::upper_bound(states_.begin(), states_.end(), state, Better);
        states_.insert(at, state);
        if (states_.size() > width_) states_.pop_back();
    }
    // The error a block may add to a state of error `base` and still have a chance to be kept.
    std::int64_t Limit(std::int64_t base) const {
        return states_.size() < width_ ? kNoLimit : states_.back().error - base;
    }
    std::vector<BlockState> Take() { return std::move(states_); }

private:
    std::size_t width_;
    std::vector<BlockState> states_;
};

// A shift and filter tried with the nearest codes, and the error they gave.
struct Trial {
    std::int64_t error;
    int shift;
    int filter;
};

BrrBlock MakeBlock(int shift, int filter, const SamplePath& path) {
    BrrBlock block{shift, filter, {}};
    std::copy(path.codes.begin(), path.codes.end(), block.codes.begin());
    return block;
}

// Pads the input with silence to whole blocks.
std::vector<std::int16_t> WholeBlocks(std::span<const std::int16_t> samples) {
    std::vector<std::int16_t> padded(samples.begin(), samples.end());
    padded.resize((samples.size() + kSamples - 1) / kSamples * kSamples, 0);
    return padded;
}

std::size_t ReferenceBlocks(std::span<const std::uint8_t> reference) {
    return reference.size() / kBrrSearchBlockBytes;
}

BrrBlock ReferenceBlock(std::span<const std::uint8_t> reference, std::size_t b) {
    return BrrBlock::FromBytes(
        reference.subspan(b * kBrrSearchBlockBytes).first<kBrrSearchBlockBytes>());
}

void CountChanged(BrrEncoding& encoding, std::span<const std::uint8_t> reference) {
    encoding.changedBlocks = 0;
    for (std::size_t b = 0; b < encoding.blocks.size(); ++b)
        if (b >= ReferenceBlocks(reference) ||
            !(encoding.blocks[b] == ReferenceBlock(reference, b)))
            ++encoding.changedBlocks;
}

// Decodes the chosen blocks again, checks the error the search accounted for, and counts the
// blocks that differ from the reference.
BrrEncoding Finish(std::vector<BrrBlock> blocks, const std::vector<std::int16_t>& padded,
                   std::span<const std::uint8_t> reference, std::int64_t expectedError) {
    BrrEncoding encoding;
    encoding.decoded.reserve(padded.size());
    BrrHistory history;
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        const BrrBlock& block = blocks[b];
        for (int k = 0; k < kSamples; ++k) {
            const std::int32_t out = Stored(DecodeBrrSample(
                block.codes[static_cast<std::size_t>(k)], block.shift, block.filter, history));
            const std::int64_t diff = out - padded[b * kSamples + static_cast<std::size_t>(k)];
            encoding.squaredError += diff * diff;
            encoding.decoded.push_back(static_cast<std::int16_t>(out));
        }
    }
    if (encoding.squaredError != expectedError)
        throw std::logic_error("BRR search: the blocks decode to another error than searched");
    encoding.blocks = std::move(blocks);
    CountChanged(encoding, reference);
    return encoding;
}

BrrEncoding Search(std::span<const std::int16_t> samples, int blockBeam, int sampleBeam,
                   int maxShift, std::span<const std::uint8_t> reference) {
    if (blockBeam < 1 || sampleBeam < 1 || sampleBeam > kMaxSampleBeam || maxShift < 0 ||
        maxShift >= kShifts)
        throw std::invalid_argument("BRR search: beam widths or shift out of range");
    const std::vector<std::int16_t> padded = WholeBlocks(samples);
    const std::size_t blockCount = padded.size() / kSamples;

    // layers[b] holds the states after b blocks.
    std::vector<std::vector<BlockState>> layers(1, {BlockState{}});
    layers.reserve(blockCount + 1);
    for (std::size_t b = 0; b < blockCount; ++b) {
        const std::int16_t* target = padded.data() + b * kSamples;
        const std::vector<BlockState>& previous = layers.back();
        const bool hasReference = b < ReferenceBlocks(reference);
        const BrrBlock referenceBlock = hasReference ? ReferenceBlock(reference, b) : BrrBlock{};
        // The first block may not lean on a history: the sound starts from silence.
        const int filters = b == 0 ? 1 : kFilters;
        StateList next(blockBeam);
        for (std::size_t i = 0; i < previous.size(); ++i) {
            const BlockState& from = previous[i];
            auto offer = [&](const BrrBlock& block, const BrrHistory& history, std::int64_t error) {
                const bool kept = hasReference && block == referenceBlock;
                next.Offer(BlockState{history, from.error + error, from.changed + (kept ? 0 : 1),
                                      static_cast<int>(i), block});
            };
            // The original's own first block is taken whatever its filter: the extraction
            // decodes it from silence as before.
            if (hasReference) {
                BrrHistory history = from.history;
                const std::int64_t error = BlockError(referenceBlock, target, history);
                offer(referenceBlock, history, error);
            }
            // Every shift and filter with the nearest codes first; the wider search within the
            // block then only for the few that did best, where it can still change the order.
            std::array<Trial, kFilters * kShifts> trials;
            std::size_t tried = 0;
            for (int filter = 0; filter < filters; ++filter)
                for (int shift = 0; shift <= maxShift; ++shift) {
                    SamplePath path;
                    if (!NearestBlockPath(target, from.history, shift, filter,
                                          next.Limit(from.error), path))
                        continue;
                    offer(MakeBlock(shift, filter, path), path.history, path.error);
                    trials[tried++] = Trial{path.error, shift, filter};
                }
            if (sampleBeam == 1) continue;
            const std::size_t refined = std::min(tried, kRefinedChoices);
            std::partial_sort(trials.begin(), trials.begin() + static_cast<std::ptrdiff_t>(refined),
                              trials.begin() + static_cast<std::ptrdiff_t>(tried),
                              [](const Trial& x, const Trial& y) { return x.error < y.error; });
            for (std::size_t t = 0; t < refined; ++t) {
                SamplePath path;
                if (BestBlockPath(target, from.history, trials[t].shift, trials[t].filter,
                                  sampleBeam, next.Limit(from.error), path))
                    offer(MakeBlock(trials[t].shift, trials[t].filter, path), path.history,
                          path.error);
            }
        }
        layers.push_back(next.Take());
    }

    // Back from the best final state.
    std::vector<BrrBlock> blocks(blockCount);
    int at = 0;
    const std::int64_t error = layers.back().front().error;
    for (std::size_t b = blockCount; b > 0; --b) {
        const BlockState& state = layers[b][static_cast<std::size_t>(at)];
        blocks[b - 1] = state.block;
        at = state.parent;
    }
    return Finish(std::move(blocks), padded, reference, error);
}

}  // namespace

std::array<std::uint8_t, kBrrSearchBlockBytes> BrrBlock::Bytes(std::uint8_t flags) const {
    std::array<std::uint8_t, kBrrSearchBlockBytes> bytes{};
    bytes[0] = static_cast<std::uint8_t>((shift << 4) | (filter << 2) | (flags & 3));
    for (std::size_t k = 0; k < kSamples; k += 2)
        bytes[1 + k / 2] =
            static_cast<std::uint8_t>(((codes[k] & 0x0F) << 4) | (codes[k + 1] & 0x0F));
    return bytes;
}

BrrBlock BrrBlock::FromBytes(std::span<const std::uint8_t, kBrrSearchBlockBytes> bytes) {
    BrrBlock block{bytes[0] >> 4, (bytes[0] >> 2) & 3, {}};
    for (std::size_t k = 0; k < kSamples; ++k) {
        const int packed = bytes[1 + k / 2];
        const int code = k % 2 == 0 ? packed >> 4 : packed & 0x0F;
        block.codes[k] = code >= 8 ? code - 16 : code;
    }
    return block;
}

BrrEncoding EncodeBrrGreedy(std::span<const std::int16_t> samples, int maxShift) {
    return Search(samples, 1, 1, maxShift, {});
}

BrrEncoding EncodeBrrSearch(std::span<const std::int16_t> samples,
                            const BrrSearchOptions& options) {
    BrrEncoding searched =
        Search(samples, options.blockBeam, options.sampleBeam, options.maxShift, options.reference);
    // Pruning may lose the baseline's path; then the baseline is the better answer.
    BrrEncoding greedy = EncodeBrrGreedy(samples, options.maxShift);
    if (greedy.squaredError >= searched.squaredError) return searched;
    CountChanged(greedy, options.reference);
    return greedy;
}

double SnrDb(std::span<const std::int16_t> input, std::span<const std::int16_t> decoded) {
    double signal = 0.0;
    double noise = 0.0;
    for (std::size_t i = 0; i < input.size(); ++i) {
        const double value = input[i];
        const double diff = (i < decoded.size() ? decoded[i] : 0) - value;
        signal += value * value;
        noise += diff * diff;
    }
    if (noise == 0.0) return std::numeric_limits<double>::infinity();
    if (signal == 0.0) return -std::numeric_limits<double>::infinity();
    return 10.0 * std::log10(signal / noise);
}

}  // namespace pack
