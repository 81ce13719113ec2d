/*
 * Picks a patch format from a file name's ending and puts the BPS and IPS makers and appliers
 * behind one error model, where an empty error string means success. MakeVerifiedPatch makes a
 * patch and runs it back through ApplyPatch on the same source. It returns the patch only when the
 * result matches the target in size and in every byte. Any exception from MakeBps is not caught
 * here.
 */
#include "patch/patch.h"

#include "patch/bps.h"
#include "patch/ips.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace patch {

namespace {

bool EndsWithIgnoringCase(std::string_view text, std::string_view ending) {
    if (text.size() < ending.size()) return false;
    return std::equal(ending.begin(), ending.end(),
                      text.end() - static_cast<std::ptrdiff_t>(ending.size()), [](char a, char b) {
                          // Each char is cast to unsigned char before tolower, whose argument must
                          // be representable as unsigned char or be EOF.
                          return std::tolower(static_cast<unsigned char>(a)) ==
                                 std::tolower(static_cast<unsigned char>(b));
                      });
}

}  // namespace

std::optional<PatchFormat> PatchFormatOf(std::string_view fileName) {
    // ".bps" is tested first, so "x.ips.bps" and "X.BPS" both give Bps.
    if (EndsWithIgnoringCase(fileName, ".bps")) return PatchFormat::Bps;
    if (EndsWithIgnoringCase(fileName, ".ips")) return PatchFormat::Ips;
    return std::nullopt;
}

AppliedPatch ApplyPatch(PatchFormat format, ByteView source, ByteView patch) {
    if (format == PatchFormat::Bps) {
        BpsResult applied = ApplyBps(source, patch);
        if (applied.error != BpsError::None) return {{}, BpsErrorText(applied.error)};
        return {std::move(applied.target), {}};
    }
    // Every format other than Bps is handled as IPS.
    IpsResult applied = ApplyIps(source, patch);
    if (applied.error != IpsError::None) return {{}, IpsErrorText(applied.error)};
    return {std::move(applied.target), {}};
}

MadePatch MakeVerifiedPatch(PatchFormat format, ByteView source, ByteView target) {
    MadePatch made;
    if (format == PatchFormat::Bps) {
        made.bytes = MakeBps(source, target);
    } else {
        IpsPatch ips = MakeIps(source, target);
        if (ips.error != IpsError::None) return {{}, IpsErrorText(ips.error)};
        made.bytes = std::move(ips.patch);
    }
    const AppliedPatch applied = ApplyPatch(format, source, made.bytes);
    if (!applied.error.empty()) return {{}, "the patch made does not apply: " + applied.error};
    // Sizes are compared first because std::mismatch with three iterators reads target as far as
    // applied.target goes, and equal sizes keep that read in bounds.
    if (applied.target.size() != target.size())
        return {{},
                "the patch made gives " + std::to_string(applied.target.size()) +
                    " bytes instead of " + std::to_string(target.size())};
    const auto differs =
        std::mismatch(applied.target.begin(), applied.target.end(), target.begin());
    if (differs.first != applied.target.end()) {
        // Example: a first differing byte at 0x1234 is reported as offset 0x001234.
        char offset[16];
        std::snprintf(offset, sizeof offset, "%06zX",
                      static_cast<std::size_t>(differs.first - applied.target.begin()));
        return {{}, std::string("the patch made gives another byte at offset 0x") + offset};
    }
    return made;
}

}  // namespace patch
