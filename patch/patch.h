// A patch in the format its file name asks for, made from one image to another and proven: it is
// applied to the source by this library's applier and must give the target byte for byte.
#pragma once

#include "patch/crc32.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace patch {

enum class PatchFormat { Bps, Ips };

// The format a file name's ending asks for (".bps" or ".ips", any case); none for another ending.
std::optional<PatchFormat> PatchFormatOf(std::string_view fileName);

struct MadePatch {
    std::vector<std::uint8_t> bytes;  // empty when error is set
    std::string error;                // why none was made, as a phrase; empty on success
};

// Makes the patch, applies it to source and compares the result with target.
MadePatch MakeVerifiedPatch(PatchFormat format, ByteView source, ByteView target);

// The result of applying a patch of either format: the target, or why there is none.
struct AppliedPatch {
    std::vector<std::uint8_t> target;
    std::string error;  // empty on success
};
AppliedPatch ApplyPatch(PatchFormat format, ByteView source, ByteView patch);

}  // namespace patch
