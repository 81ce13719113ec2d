// One BRR sample, as the sound stage decodes it; the sample encoder (pack/) follows the same steps
// so that what it encodes decodes back exactly.
#pragma once

#include <algorithm>
#include <cstdint>

// The last two outputs, whole (the file keeps only their low 16 bits).
struct BrrHistory {
    std::int32_t p1 = 0;
    std::int32_t p2 = 0;
};

// The filter's prediction from the two previous outputs. The history holds doubled samples, so
// in terms of the previous clamped samples q1 and q2 the filters add
//   1: q1 * 15/16
//   2: q1 * 61/32 - q2 * 15/16
//   3: q1 * 7/4   - q2 * 7/8
// Every '/' is C++ integer division and so truncates toward zero; the decoded sounds depend on
// it, because an arithmetic shift would round negative history values down instead.
inline std::int32_t BrrPrediction(std::int32_t filter, std::int32_t p1, std::int32_t p2) {
    switch (filter) {
    case 1:
        return p1 / 2 - p1 / 32;
    case 2:
        return p1 - (p1 + p1 / 2) / 32 + p2 / 32 - p2 / 2;
    case 3:
        return p1 - (16 * p1) / 128 + p2 / 16 - p2 / 2;
    default:
        return 0;
    }
}

// A signed 4-bit code (-8..7) under a block's shift (0..15) and filter (0..3): s = code * 2^shift
// / 2 plus the prediction, clamped to 16 bits. Returns the output 2 * s and moves the history.
inline std::int32_t DecodeBrrSample(std::int32_t code, std::int32_t shift, std::int32_t filter,
                                    BrrHistory& history) {
    std::int32_t s = code * (1 << shift) / 2 + BrrPrediction(filter, history.p1, history.p2);
    s = std::clamp<std::int32_t>(s, -32768, 32767);
    const std::int32_t out = 2 * s;
    history.p2 = history.p1;
    history.p1 = out;
    return out;
}
