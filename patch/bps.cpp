#include "patch/bps.h"

#include <algorithm>
#include <array>
#include <limits>
#include <stdexcept>

namespace patch {

namespace {

constexpr std::array<std::uint8_t, 4> kMagic = {'B', 'P', 'S', '1'};
constexpr std::size_t kFooterSize = 12;

enum Action : std::uint64_t { kSourceRead = 0, kTargetRead = 1, kSourceCopy = 2, kTargetCopy = 3 };

// ---- Writing ----

void PutNumber(std::vector<std::uint8_t>& out, std::uint64_t n) {
    for (;;) {
        const auto x = static_cast<std::uint8_t>(n & 0x7F);
        n >>= 7;
        if (n == 0) {
            out.push_back(static_cast<std::uint8_t>(0x80 | x));
            break;
        }
        out.push_back(x);
        n -= 1;
    }
}

std::size_t NumberSize(std::uint64_t n) {
    std::size_t size = 1;
    for (n >>= 7; n != 0; n = (n - 1) >> 7) ++size;
    return size;
}

void PutLittleEndian32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

std::uint64_t ActionCode(Action action, std::size_t length) {
    return (static_cast<std::uint64_t>(length - 1) << 2) | action;
}

// A cursor move d as the patch stores it: its size shifted up, the sign in bit 0.
std::uint64_t OffsetCode(std::size_t from, std::size_t cursor) {
    return from >= cursor ? static_cast<std::uint64_t>(from - cursor) << 1
                          : static_cast<std::uint64_t>(cursor - from) << 1 | 1;
}

// Candidate starts of a match: every position of the indexed bytes, chained by the hash of the
// four bytes there, newest first. Chains are walked only so far, so a long fill cannot make the
// search quadratic.
class WindowIndex {
public:
    static constexpr std::size_t kWindow = 4;
    static constexpr int kChainLimit = 32;
    static constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();

    // About one chain per position, so that in varied data a chain holds the real matches and
    // few others: walking chains is the writer's time, and each step is a cache miss.
    explicit WindowIndex(ByteView bytes)
        : bytes_(bytes),
          hashBits_(HashBits(bytes.size())),
          head_(std::size_t{1} << hashBits_, kNone),
          previous_(bytes.size(), kNone) {}

    static bool HasWindow(ByteView bytes, std::size_t at) { return at + kWindow <= bytes.size(); }

    // Indexes positions up to (not including) end.
    void IndexUpTo(std::size_t end) {
        for (; indexed_ < end && HasWindow(bytes_, indexed_); ++indexed_) {
            std::uint32_t& head = head_[Hash(bytes_, indexed_)];
            previous_[indexed_] = head;
            head = static_cast<std::uint32_t>(indexed_);
        }
    }

    template <typename Visit>
    void ForEachCandidate(ByteView bytes, std::size_t at, Visit visit) const {
        if (!HasWindow(bytes, at)) return;
        std::uint32_t candidate = head_[Hash(bytes, at)];
        for (int walked = 0; candidate != kNone && walked < kChainLimit; ++walked) {
            visit(std::size_t{candidate});
            candidate = previous_[candidate];
        }
    }

private:
    static int HashBits(std::size_t size) {
        int bits = 12;
        while (bits < 22 && (std::size_t{1} << bits) < size) ++bits;
        return bits;
    }

    std::size_t Hash(ByteView bytes, std::size_t at) const {
        const std::uint32_t word = bytes[at] | std::uint32_t{bytes[at + 1]} << 8 |
                                   std::uint32_t{bytes[at + 2]} << 16 |
                                   std::uint32_t{bytes[at + 3]} << 24;
        return (word * 2654435761u) >> (32 - hashBits_);
    }

    ByteView bytes_;
    int hashBits_;
    std::vector<std::uint32_t> head_;
    std::vector<std::uint32_t> previous_;
    std::size_t indexed_ = 0;
};

// How many bytes from a[from] on equal b[at] on.
std::size_t CommonLength(ByteView a, std::size_t from, ByteView b, std::size_t at) {
    std::size_t length = 0;
    while (from + length < a.size() && at + length < b.size() && a[from + length] == b[at + length])
        ++length;
    return length;
}

struct Match {
    Action action = kTargetRead;
    std::size_t from = 0;  // source or target position the bytes come from
    std::size_t length = 0;
    std::size_t cost = 0;  // bytes of its action in the patch
    // What the match saves over writing its bytes as literals; the best one is taken.
    std::ptrdiff_t Gain() const {
        return static_cast<std::ptrdiff_t>(length) - static_cast<std::ptrdiff_t>(cost);
    }
};

class BpsWriter {
public:
    BpsWriter(ByteView source, ByteView target)
        : source_(source), target_(target), sourceIndex_(source), targetIndex_(target) {
        sourceIndex_.IndexUpTo(source.size());
    }

    std::vector<std::uint8_t> Write() {
        out_.assign(kMagic.begin(), kMagic.end());
        PutNumber(out_, source_.size());
        PutNumber(out_, target_.size());
        PutNumber(out_, 0);  // no metadata
        std::size_t position = 0;
        std::size_t literalStart = 0;
        while (position < target_.size()) {
            targetIndex_.IndexUpTo(position);
            Match match = BestMatch(position);
            // A match taken after literals costs the literal action that ends them, and another
            // after it: a short one does not pay.
            if (match.Gain() < kMinimumGain) {
                ++position;
                continue;
            }
            // Bytes just before the match that match too leave the literals.
            while (position > literalStart && match.from > 0 &&
                   Byte(match.action, match.from - 1) == target_[position - 1]) {
                --position;
                --match.from;
                ++match.length;
            }
            PutLiterals(literalStart, position);
            Put(match);
            position += match.length;
            literalStart = position;
        }
        PutLiterals(literalStart, position);
        PutLittleEndian32(out_, Crc32(source_));
        PutLittleEndian32(out_, Crc32(target_));
        PutLittleEndian32(out_, Crc32(out_));
        return std::move(out_);
    }

private:
    static constexpr std::ptrdiff_t kMinimumGain = 2;
    // A source read this long is taken without looking for copies.
    static constexpr std::size_t kLongSourceRead = 256;

    std::uint8_t Byte(Action action, std::size_t at) const {
        return action == kTargetCopy ? target_[at] : source_[at];
    }

    Match BestMatch(std::size_t position) const {
        Match best;
        const auto consider = [&](Action action, std::size_t from, std::size_t length) {
            if (length == 0) return;
            Match match{action, from, length, NumberSize(ActionCode(action, length))};
            if (action == kSourceCopy) match.cost += NumberSize(OffsetCode(from, sourceCursor_));
            if (action == kTargetCopy) match.cost += NumberSize(OffsetCode(from, targetCursor_));
            if (match.Gain() > best.Gain()) best = match;
        };
        if (position < source_.size()) {
            consider(kSourceRead, position, CommonLength(source_, position, target_, position));
            if (best.length >= kLongSourceRead) return best;
        }
        // The source copy cursor where the last copy left it: the next part of a moved block.
        if (sourceCursor_ < source_.size())
            consider(kSourceCopy, sourceCursor_,
                     CommonLength(source_, sourceCursor_, target_, position));
        sourceIndex_.ForEachCandidate(target_, position, [&](std::size_t from) {
            consider(kSourceCopy, from, CommonLength(source_, from, target_, position));
        });
        // Earlier target bytes; a copy may overlap its own output, which repeats a pattern.
        targetIndex_.ForEachCandidate(target_, position, [&](std::size_t from) {
            consider(kTargetCopy, from, CommonLength(target_, from, target_, position));
        });
        return best;
    }

    void PutLiterals(std::size_t start, std::size_t end) {
        if (start == end) return;
        PutNumber(out_, ActionCode(kTargetRead, end - start));
        out_.insert(out_.end(), target_.begin() + static_cast<std::ptrdiff_t>(start),
                    target_.begin() + static_cast<std::ptrdiff_t>(end));
    }

    void Put(const Match& match) {
        PutNumber(out_, ActionCode(match.action, match.length));
        if (match.action == kSourceCopy) {
            PutNumber(out_, OffsetCode(match.from, sourceCursor_));
            sourceCursor_ = match.from + match.length;
        } else if (match.action == kTargetCopy) {
            PutNumber(out_, OffsetCode(match.from, targetCursor_));
            targetCursor_ = match.from + match.length;
        }
    }

    ByteView source_;
    ByteView target_;
    WindowIndex sourceIndex_;
    WindowIndex targetIndex_;
    std::size_t sourceCursor_ = 0;
    std::size_t targetCursor_ = 0;
    std::vector<std::uint8_t> out_;
};

// ---- Reading ----

// Reads the patch's actions area, every step checked against its end.
class PatchReader {
public:
    explicit PatchReader(ByteView bytes) : bytes_(bytes) {}

    bool AtEnd() const { return position_ == bytes_.size(); }

    // The inverse of PutNumber: each byte adds its seven bits at the current weight, and each
    // byte but the last adds the weight of the next one, as the writer took one off.
    BpsError Number(std::uint64_t& value) {
        value = 0;
        std::uint64_t weight = 1;
        for (;;) {
            if (AtEnd()) return BpsError::Cut;
            const std::uint8_t x = bytes_[position_++];
            const std::uint64_t part = (x & 0x7Fu) * weight;
            if (weight > (std::uint64_t{1} << 57) || value > ~std::uint64_t{0} - part)
                return BpsError::BadNumber;
            value += part;
            if (x & 0x80) return BpsError::None;
            weight <<= 7;
            if (value > ~std::uint64_t{0} - weight) return BpsError::BadNumber;
            value += weight;
        }
    }

    // The next count bytes, or an empty view when fewer remain.
    bool Take(std::uint64_t count, ByteView& taken) {
        if (count > bytes_.size() - position_) return false;
        taken = bytes_.subspan(position_, static_cast<std::size_t>(count));
        position_ += static_cast<std::size_t>(count);
        return true;
    }

private:
    ByteView bytes_;
    std::size_t position_ = 0;
};

std::uint32_t LittleEndian32(ByteView bytes, std::size_t at) {
    return bytes[at] | std::uint32_t{bytes[at + 1]} << 8 | std::uint32_t{bytes[at + 2]} << 16 |
           std::uint32_t{bytes[at + 3]} << 24;
}

// Moves a copy cursor by the stored offset; false when it would leave [0, limit].
bool MoveCursor(std::uint64_t code, std::size_t limit, std::size_t& cursor) {
    const std::uint64_t distance = code >> 1;
    if (code & 1) {
        if (distance > cursor) return false;
        cursor -= static_cast<std::size_t>(distance);
    } else {
        if (distance > limit - cursor) return false;
        cursor += static_cast<std::size_t>(distance);
    }
    return true;
}

BpsError Apply(ByteView source, ByteView patch, std::vector<std::uint8_t>& out) {
    if (patch.size() < kMagic.size() || !std::equal(kMagic.begin(), kMagic.end(), patch.begin()))
        return BpsError::NotBps;
    // The magic, three one-byte numbers and the footer.
    if (patch.size() < kMagic.size() + 3 + kFooterSize) return BpsError::Cut;
    const std::size_t footer = patch.size() - kFooterSize;
    if (Crc32(patch.first(patch.size() - 4)) != LittleEndian32(patch, footer + 8))
        return BpsError::PatchCrc;

    PatchReader reader(patch.subspan(kMagic.size(), footer - kMagic.size()));
    std::uint64_t sourceSize = 0, targetSize = 0, metadataSize = 0;
    for (std::uint64_t* field : {&sourceSize, &targetSize, &metadataSize})
        if (const BpsError error = reader.Number(*field); error != BpsError::None) return error;
    if (sourceSize != source.size()) return BpsError::SourceSize;
    if (Crc32(source) != LittleEndian32(patch, footer)) return BpsError::SourceCrc;
    if (targetSize > kBpsMaxTarget) return BpsError::TargetTooLarge;
    ByteView metadata;
    if (!reader.Take(metadataSize, metadata)) return BpsError::Cut;

    out.reserve(static_cast<std::size_t>(
        std::min<std::uint64_t>(targetSize, source.size() + patch.size())));
    std::size_t sourceCursor = 0;
    std::size_t targetCursor = 0;
    while (!reader.AtEnd()) {
        std::uint64_t code = 0;
        if (const BpsError error = reader.Number(code); error != BpsError::None) return error;
        const std::uint64_t length = (code >> 2) + 1;
        if (length > targetSize - out.size()) return BpsError::PastTarget;
        const auto count = static_cast<std::size_t>(length);
        switch (static_cast<Action>(code & 3)) {
        case kSourceRead:
            if (count > source.size() || out.size() > source.size() - count)
                return BpsError::PastSource;
            out.insert(out.end(), source.begin() + static_cast<std::ptrdiff_t>(out.size()),
                       source.begin() + static_cast<std::ptrdiff_t>(out.size() + count));
            break;
        case kTargetRead: {
            ByteView literals;
            if (!reader.Take(length, literals)) return BpsError::Cut;
            out.insert(out.end(), literals.begin(), literals.end());
            break;
        }
        case kSourceCopy: {
            std::uint64_t offset = 0;
            if (const BpsError error = reader.Number(offset); error != BpsError::None) return error;
            if (!MoveCursor(offset, source.size(), sourceCursor) ||
                count > source.size() - sourceCursor)
                return BpsError::PastSource;
            const auto from = source.begin() + static_cast<std::ptrdiff_t>(sourceCursor);
            out.insert(out.end(), from, from + static_cast<std::ptrdiff_t>(count));
            sourceCursor += count;
            break;
        }
        case kTargetCopy: {
            std::uint64_t offset = 0;
            if (const BpsError error = reader.Number(offset); error != BpsError::None) return error;
            if (!MoveCursor(offset, out.size(), targetCursor) || targetCursor >= out.size())
                return BpsError::TargetCopyAhead;
            // Byte by byte: the copy may read what it has just written.
            for (std::size_t i = 0; i < count; ++i) {
                const std::uint8_t byte = out[targetCursor++];
                out.push_back(byte);
            }
            break;
        }
        }
    }
    if (out.size() != targetSize) return BpsError::TargetShort;
    if (Crc32(out) != LittleEndian32(patch, footer + 4)) return BpsError::TargetCrc;
    return BpsError::None;
}

}  // namespace

const char* BpsErrorText(BpsError error) {
    switch (error) {
    case BpsError::None:
        return "no error";
    case BpsError::NotBps:
        return "not a BPS patch (it does not begin with \"BPS1\")";
    case BpsError::Cut:
        return "the BPS patch is cut short";
    case BpsError::PatchCrc:
        return "the BPS patch is damaged (its own CRC-32 does not match)";
    case BpsError::SourceSize:
        return "the BPS patch was made for an image of another size";
    case BpsError::SourceCrc:
        return "the BPS patch was made for another image (CRC-32 differs)";
    case BpsError::TargetTooLarge:
        return "the BPS patch announces a target above 256 MiB";
    case BpsError::BadNumber:
        return "the BPS patch holds a number longer than 64 bits";
    case BpsError::PastTarget:
        return "a BPS action writes past the announced target size";
    case BpsError::PastSource:
        return "a BPS action reads outside the source image";
    case BpsError::TargetCopyAhead:
        return "a BPS target copy starts where nothing is written yet";
    case BpsError::TargetShort:
        return "the BPS actions end before the target is whole";
    case BpsError::TargetCrc:
        return "the BPS patch gives a result whose CRC-32 does not match";
    }
    return "unknown BPS error";
}

std::vector<std::uint8_t> MakeBps(ByteView source, ByteView target) {
    constexpr std::uint64_t kLimit = WindowIndex::kNone;
    if (source.size() >= kLimit || target.size() >= kLimit)
        throw std::length_error("BPS patches are made for inputs below 4 GiB");
    return BpsWriter(source, target).Write();
}

BpsResult ApplyBps(ByteView source, ByteView patch) {
    BpsResult result;
    result.error = Apply(source, patch, result.target);
    if (result.error != BpsError::None) result.target = {};
    return result;
}

}  // namespace patch
