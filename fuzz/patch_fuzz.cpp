// Patch writing followed by applying, and the appliers on hostile patches.
//
// The first byte chooses what the rest is:
//   0: a source, then a target made of it by the edits that follow (source pieces at any place,
//      literal bytes, runs of one byte); both writers' patches must apply back to the target.
//   1: a source and a target given outright, the same check.
//   2: a source and a patch given outright, for both appliers.
//   3: a source and the body of a BPS patch, sealed here with the source's CRC-32, a target CRC
//      from the input and the patch's own CRC-32, so the actions are read and not only refused
//      by the patch's CRC.
#include "fuzz/fuzz_input.h"
#include "patch/bps.h"
#include "patch/ips.h"

#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The source: a 16-bit length of the rest, then that many bytes.
Bytes TakeSource(fuzz::Input& in) {
    const std::size_t length = in.U16();
    const std::uint8_t* from = in.Rest();
    return Bytes(from, from + in.Take(length));
}

Bytes Rest(fuzz::Input& in) {
    const std::uint8_t* from = in.Rest();
    return Bytes(from, from + in.Take(in.RestSize()));
}

// Edits of three kinds, each a kind byte and a 16-bit size.
Bytes EditedTarget(fuzz::Input& in, const Bytes& source) {
    Bytes target;
    while (in.RestSize() > 0 && target.size() < 1 << 16) {
        const std::uint8_t kind = in.Byte();
        const std::size_t size = in.U16() % 1024;
        if (kind % 3 == 0 && !source.empty()) {
            const std::size_t at = in.U16() % source.size();
            const std::size_t end = std::min(source.size(), at + size);
            target.insert(target.end(), source.begin() + static_cast<std::ptrdiff_t>(at),
                          source.begin() + static_cast<std::ptrdiff_t>(end));
        } else if (kind % 3 == 1) {
            const std::uint8_t* from = in.Rest();
            target.insert(target.end(), from, from + in.Take(size % 64));
        } else {
            target.insert(target.end(), size, in.Byte());
        }
    }
    return target;
}

void CheckRoundTrip(const Bytes& source, const Bytes& target) {
    const patch::BpsResult bps = patch::ApplyBps(source, patch::MakeBps(source, target));
    fuzz::Require(bps.error == patch::BpsError::None, "BPS patch applies");
    fuzz::Require(bps.target == target, "BPS patch gives the target");

    const patch::IpsPatch ips = patch::MakeIps(source, target);
    if (target.size() < source.size()) {
        fuzz::Require(ips.error == patch::IpsError::TargetShorter, "shorter target refused");
        return;
    }
    fuzz::Require(ips.error == patch::IpsError::None, "IPS patch made");
    const patch::IpsResult applied = patch::ApplyIps(source, ips.patch);
    fuzz::Require(applied.error == patch::IpsError::None, "IPS patch applies");
    fuzz::Require(applied.target == target, "IPS patch gives the target");
}

void PutLittleEndian32(Bytes& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void CheckHostile(const Bytes& source, const Bytes& patchBytes) {
    const patch::BpsResult bps = patch::ApplyBps(source, patchBytes);
    if (bps.error == patch::BpsError::None)
        fuzz::Require(bps.target.size() <= patch::kBpsMaxTarget, "BPS target within the limit");
    else
        fuzz::Require(bps.target.empty(), "refused BPS patch gives no target");
    const patch::IpsResult ips = patch::ApplyIps(source, patchBytes);
    if (ips.error != patch::IpsError::None)
        fuzz::Require(ips.target.empty(), "refused IPS patch gives no target");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input in(data, size);
    const std::uint8_t mode = in.Byte() % 4;
    const Bytes source = TakeSource(in);
    switch (mode) {
    case 0:
        CheckRoundTrip(source, EditedTarget(in, source));
        break;
    case 1:
        CheckRoundTrip(source, Rest(in));
        break;
    case 2:
        CheckHostile(source, Rest(in));
        break;
    default: {
        const std::uint32_t targetCrc = in.U32();
        Bytes sealed = Rest(in);
        PutLittleEndian32(sealed, patch::Crc32(source));
        PutLittleEndian32(sealed, targetCrc);
        PutLittleEndian32(sealed, patch::Crc32(sealed));
        const patch::BpsResult bps = patch::ApplyBps(source, sealed);
        if (bps.error == patch::BpsError::None)
            fuzz::Require(patch::Crc32(bps.target) == targetCrc, "BPS target has its CRC");
        else
            fuzz::Require(bps.target.empty(), "refused BPS patch gives no target");
    }
    }
    return 0;
}
