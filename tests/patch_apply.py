"""Applies a BPS or IPS patch, written from the formats' description alone and sharing no code with
the patch library, so that patches the project writes are checked by a second reader.

usage: patch_apply.py SOURCE PATCH OUT
The format follows PATCH's ending (.bps or .ips). Exits 1 with one line when the patch is refused."""
import struct
import sys
import zlib


class Refused(Exception):
    pass


def apply_bps(source, patch):
    if patch[:4] != b"BPS1" or len(patch) < 4 + 3 + 12:
        raise Refused("not a BPS patch")
    body, footer = patch[:-12], patch[-12:]
    source_crc, target_crc, patch_crc = struct.unpack("<III", footer)
    if zlib.crc32(patch[:-4]) != patch_crc:
        raise Refused("patch CRC-32 differs")
    if zlib.crc32(source) != source_crc:
        raise Refused("source CRC-32 differs")
    at = 4

    def number():
        nonlocal at
        value, shift = 0, 1
        while True:
            if at >= len(body):
                raise Refused("number runs into the footer")
            x = body[at]
            at += 1
            value += (x & 0x7F) * shift
            if x & 0x80:
                return value
            shift <<= 7
            value += shift

    source_size, target_size, metadata_size = number(), number(), number()
    if source_size != len(source):
        raise Refused("source size differs")
    at += metadata_size
    target = bytearray()
    source_cursor = target_cursor = 0
    while at < len(body):
        code = number()
        action, length = code & 3, (code >> 2) + 1
        if action == 0:
            target += source[len(target):len(target) + length]
        elif action == 1:
            target += body[at:at + length]
            at += length
        else:
            offset = number()
            offset = -(offset >> 1) if offset & 1 else offset >> 1
            if action == 2:
                source_cursor += offset
                target += source[source_cursor:source_cursor + length]
                source_cursor += length
            else:
                target_cursor += offset
                for _ in range(length):
                    target.append(target[target_cursor])
                    target_cursor += 1
    if len(target) != target_size or zlib.crc32(target) != target_crc:
        raise Refused("result differs from the patch's size or CRC-32")
    return bytes(target)


def apply_ips(source, patch):
    if patch[:5] != b"PATCH":
        raise Refused("not an IPS patch")
    target = bytearray(source)
    at = 5
    while patch[at:at + 3] != b"EOF":
        if at + 5 > len(patch):
            raise Refused("cut")
        offset = int.from_bytes(patch[at:at + 3], "big")
        size = int.from_bytes(patch[at + 3:at + 5], "big")
        at += 5
        if size:
            data = patch[at:at + size]
            at += size
        else:
            count = int.from_bytes(patch[at:at + 2], "big")
            data = patch[at + 2:at + 3] * count
            at += 3
        if len(target) < offset + len(data):
            target += bytes(offset + len(data) - len(target))
        target[offset:offset + len(data)] = data
    if at + 3 != len(patch):
        raise Refused("bytes after EOF")
    return bytes(target)


def main():
    source_path, patch_path, out_path = sys.argv[1:4]
    source = open(source_path, "rb").read()
    patch = open(patch_path, "rb").read()
    kind = patch_path.lower().rsplit(".", 1)[-1]
    try:
        target = apply_bps(source, patch) if kind == "bps" else apply_ips(source, patch)
    except Refused as why:
        print(f"{patch_path}: {why}")
        return 1
    open(out_path, "wb").write(target)
    return 0


if __name__ == "__main__":
    sys.exit(main())
