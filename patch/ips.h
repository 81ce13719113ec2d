// IPS patches: "PATCH", then records of a 3-byte big-endian offset and a 2-byte big-endian size
// followed by that many bytes; a size of 0 makes a run record instead, a 2-byte count and the one
// byte it repeats. "EOF" ends the patch. A record cannot start at 0x454F46, whose offset bytes
// read as "EOF", and nothing past 16 MiB can be addressed.
#pragma once

#include "patch/crc32.h"

#include <cstdint>
#include <vector>

namespace patch {

// The largest target an IPS patch is made for: every offset fits in three bytes.
inline constexpr std::size_t kIpsMaxTarget = std::size_t{1} << 24;

// Why an IPS patch was not made or not applied.
enum class IpsError {
    None,
    TargetTooLarge,  // making: the target is larger than 16 MiB
    TargetShorter,   // making: records only write bytes, so plain IPS cannot shorten the source
    NotIps,          // does not begin with "PATCH"
    Cut,             // ends inside a record or before "EOF"
    EmptyRun,        // a run record of count 0
    TrailingBytes,   // bytes after "EOF" other than a 3-byte size within the result to cut it to
};

// A phrase for the user, without capital or full stop.
const char* IpsErrorText(IpsError error);

struct IpsPatch {
    IpsError error = IpsError::None;
    std::vector<std::uint8_t> patch;  // empty unless error is None
};

struct IpsResult {
    IpsError error = IpsError::None;
    std::vector<std::uint8_t> target;  // empty unless error is None
};

// A patch from source to target: a record for each stretch of changed bytes (stretches closer
// than a record header are joined), a run record for a long repeat of one byte. Bytes past the
// source's end are all written. A target shorter than the source is refused (IpsError::
// TargetShorter) rather than cut with the truncation extension that not every applier knows.
IpsPatch MakeIps(ByteView source, ByteView target);

// Applies a patch to source. A record past the end grows the result, with zeros in any gap; three
// bytes after "EOF" cut the result to that size, as the common extension has it.
IpsResult ApplyIps(ByteView source, ByteView patch);

}  // namespace patch
