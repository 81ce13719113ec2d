/*
 * Makes and applies IPS patches. MakeIps scans the target for stretches of bytes that differ from
 * the source or lie past its end. AddStretch splits each stretch into literal and run Records by
 * byte cost, and PutRecord writes them between "PATCH" and "EOF". ApplyIps copies the source and
 * lets Apply replay every record onto that copy, growing it as needed, then applies an optional
 * 3-byte truncation size. The writer must never emit a record at an offset that reads as "EOF",
 * because Apply stops at the first such three bytes.
 */
#include "patch/ips.h"

#include <algorithm>
#include <array>

namespace patch {

namespace {

constexpr std::array<std::uint8_t, 5> kHeader = {'P', 'A', 'T', 'C', 'H'};
constexpr std::array<std::uint8_t, 3> kEnd = {'E', 'O', 'F'};
// The offset whose three bytes spell "EOF".
constexpr std::size_t kEndOffset = 0x454F46;
// The largest size or run count that two big-endian bytes hold; longer spans are split into
// several records.
constexpr std::size_t kMaxRecord = 0xFFFF;
// Offset and size: what a new record costs before its bytes.
constexpr std::size_t kRecordHeader = 5;
// A run record: header, count and its byte.
constexpr std::size_t kRunRecord = kRecordHeader + 3;

// ---- Writing ----

struct Record {
    // Offsets are target positions, and PutRecord takes the bytes it writes from the target at
    // that offset.
    std::size_t offset;
    std::size_t length;
    bool run;  // target[offset] repeated, else the target's bytes
};

// Writes the low `bytes` bytes of value, most significant first; any higher bits are dropped.
void PutBigEndian(std::vector<std::uint8_t>& out, std::size_t value, int bytes) {
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void PutRecord(std::vector<std::uint8_t>& out, ByteView target, Record record) {
    if (record.offset == kEndOffset) {
        // Start one byte earlier with the target's byte there; a run gives its first byte to a
        // two-byte literal record before it.
        if (record.run) {
            // The literal covers kEndOffset - 1 and kEndOffset, both taken from the target, and
            // the run's first byte is the target's byte at kEndOffset, so the result is unchanged.
            PutRecord(out, target, {kEndOffset - 1, 2, false});
            if (record.length > 1)
                PutRecord(out, target, {kEndOffset + 1, record.length - 1, true});
            return;
        }
        // Example: a 10-byte literal at 0x454F46 becomes an 11-byte one at 0x454F45; rewriting the
        // target's byte there is harmless because the result must hold it anyway.
        record = {kEndOffset - 1, record.length + 1, false};
        // Growing by one can pass 0xFFFF; the second part then starts at 0x464F44, away from
        // kEndOffset.
        if (record.length > kMaxRecord) {
            PutRecord(out, target, {record.offset, kMaxRecord, false});
            PutRecord(out, target, {record.offset + kMaxRecord, record.length - kMaxRecord, false});
            return;
        }
    }
    PutBigEndian(out, record.offset, 3);
    if (record.run) {
        // A size of 0 marks a run record; its count and repeated byte follow.
        PutBigEndian(out, 0, 2);
        PutBigEndian(out, record.length, 2);
        out.push_back(target[record.offset]);
    } else {
        PutBigEndian(out, record.length, 2);
        const auto from = target.begin() + static_cast<std::ptrdiff_t>(record.offset);
        out.insert(out.end(), from, from + static_cast<std::ptrdiff_t>(record.length));
    }
}

// Records of at most kMaxRecord bytes for [start, end).
void AddRecords(std::vector<Record>& records, std::size_t start, std::size_t end, bool run) {
    // Example: 0x10005 bytes from 0 give records of 0xFFFF bytes at 0 and 6 bytes at 0xFFFF.
    for (std::size_t length; start < end; start += length) {
        length = std::min(end - start, kMaxRecord);
        records.push_back({start, length, run});
    }
}

// The records of one stretch of changed bytes: literals, with a long repeat of one byte as a run
// record where that is shorter. A run inside the stretch must also pay for the literal record
// that resumes after it; one covering the whole stretch saves the literal header.
void AddStretch(std::vector<Record>& records, ByteView target, std::size_t start, std::size_t end) {
    std::size_t literalStart = start;
    for (std::size_t at = start; at < end;) {
        std::size_t repeat = at + 1;
        while (repeat < end && target[repeat] == target[at]) ++repeat;
        const std::size_t length = repeat - at;
        const bool first = at == start;
        const bool last = repeat == end;
        // Costs in patch bytes. A run that fills the whole stretch saves the literal header, so it
        // wins from 4 bytes (6 equal bytes: 11 as literal, 8 as run). A run at one end of the
        // stretch wins from 9 bytes. A run in the middle must pay for the resumed literal's header
        // and wins only from 14 bytes.
        const std::size_t literalCost = length + (first && last ? kRecordHeader : 0);
        const std::size_t runCost = kRunRecord + (!first && !last ? kRecordHeader : 0);
        if (runCost < literalCost) {
            AddRecords(records, literalStart, at, false);
            AddRecords(records, at, repeat, true);
            literalStart = repeat;
        }
        at = repeat;
    }
    AddRecords(records, literalStart, end, false);
}

bool Changed(ByteView source, ByteView target, std::size_t at) {
    // Bytes past the source's end always count as changed, so the whole tail of a longer target is
    // written.
    return at >= source.size() || source[at] != target[at];
}

// ---- Reading ----

std::size_t BigEndian(ByteView bytes, std::size_t at, int count) {
    std::size_t value = 0;
    for (int i = 0; i < count; ++i) value = value << 8 | bytes[at + static_cast<std::size_t>(i)];
    return value;
}

// Replays records onto out, which starts as the source; an offset plus length reaches at most
// 0xFFFFFF + 0xFFFF.
IpsError Apply(ByteView patch, std::vector<std::uint8_t>& out) {
    if (patch.size() < kHeader.size() || !std::equal(kHeader.begin(), kHeader.end(), patch.begin()))
        return IpsError::NotIps;
    std::size_t at = kHeader.size();
    const auto remaining = [&] { return patch.size() - at; };
    for (;;) {
        // "EOF" is tested before a record header, so a record at offset 0x454F46 would be read as
        // the end; this is why PutRecord moves such records.
        if (remaining() < kEnd.size()) return IpsError::Cut;
        if (std::equal(kEnd.begin(), kEnd.end(), patch.begin() + static_cast<std::ptrdiff_t>(at))) {
            at += kEnd.size();
            break;
        }
        if (remaining() < kRecordHeader) return IpsError::Cut;
        const std::size_t offset = BigEndian(patch, at, 3);
        std::size_t length = BigEndian(patch, at + 3, 2);
        at += kRecordHeader;
        const bool run = length == 0;
        if (run) {
            // A run needs its 2-byte count and the byte it repeats.
            if (remaining() < 3) return IpsError::Cut;
            length = BigEndian(patch, at, 2);
            if (length == 0) return IpsError::EmptyRun;
        } else if (remaining() < length) {
            return IpsError::Cut;
        }
        // A record past the current end grows out, with zeros in any gap; a later record
        // overwrites an earlier one.
        if (out.size() < offset + length) out.resize(offset + length, 0);
        const auto to = out.begin() + static_cast<std::ptrdiff_t>(offset);
        if (run) {
            std::fill_n(to, length, patch[at + 2]);
            at += 3;
        } else {
            const auto from = patch.begin() + static_cast<std::ptrdiff_t>(at);
            std::copy(from, from + static_cast<std::ptrdiff_t>(length), to);
            at += length;
        }
    }
    // After "EOF" comes either nothing or exactly a 3-byte size no larger than the result, which
    // cuts the result to that size; example: 00 01 00 cuts it to 256 bytes.
    if (remaining() == 0) return IpsError::None;
    if (remaining() != 3) return IpsError::TrailingBytes;
    const std::size_t size = BigEndian(patch, at, 3);
    if (size > out.size()) return IpsError::TrailingBytes;
    out.resize(size);
    return IpsError::None;
}

}  // namespace

const char* IpsErrorText(IpsError error) {
    switch (error) {
    case IpsError::None:
        return "no error";
    case IpsError::TargetTooLarge:
        return "IPS cannot address past 16 MiB: the new image is larger (use a .bps patch)";
    case IpsError::TargetShorter:
        return "IPS cannot make the new image shorter than the original (use a .bps patch)";
    case IpsError::NotIps:
        return "not an IPS patch (it does not begin with \"PATCH\")";
    case IpsError::Cut:
        return "the IPS patch is cut short (a record or \"EOF\" is missing)";
    case IpsError::EmptyRun:
        return "the IPS patch holds a run record of length 0";
    case IpsError::TrailingBytes:
        return "the IPS patch holds unknown bytes after \"EOF\"";
    }
    // Reached only by a value outside the enumerators.
    return "unknown IPS error";
}

IpsPatch MakeIps(ByteView source, ByteView target) {
    // Every offset must fit in three bytes; a target of exactly 1 << 24 bytes still does, since
    // its last offset is 0xFFFFFF.
    if (target.size() > kIpsMaxTarget) return {IpsError::TargetTooLarge, {}};
    if (target.size() < source.size()) return {IpsError::TargetShorter, {}};
    std::vector<Record> records;
    for (std::size_t at = 0; at < target.size();) {
        if (!Changed(source, target, at)) {
            ++at;
            continue;
        }
        // The stretch goes on over unchanged gaps shorter than a record header.
        std::size_t end = at + 1;
        // Example: changes at 10 and 16, with an unchanged gap of five bytes between them, give
        // one stretch from 10 to 17, since a new record would cost five header bytes anyway. A
        // lone change at 17 instead leaves a six-byte gap and starts a separate stretch.
        for (std::size_t next = end; next < target.size() && next - end <= kRecordHeader; ++next)
            if (Changed(source, target, next)) end = next + 1;
        AddStretch(records, target, at, end);
        at = end;
    }
    IpsPatch made;
    made.patch.assign(kHeader.begin(), kHeader.end());
    for (const Record& record : records) PutRecord(made.patch, target, record);
    made.patch.insert(made.patch.end(), kEnd.begin(), kEnd.end());
    return made;
}

IpsResult ApplyIps(ByteView source, ByteView patch) {
    IpsResult result;
    // The result starts as a copy of the source, since records only overwrite and append.
    result.target.assign(source.begin(), source.end());
    result.error = Apply(patch, result.target);
    // A failed apply leaves no partial result.
    if (result.error != IpsError::None) result.target = {};
    return result;
}

}  // namespace patch
