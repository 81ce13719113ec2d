// Test signals for the sound encoder, beside the sample's own sounds: tones, sweeps, noise and
// speech-like bursts, the same samples on every call and every platform.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sample {

struct TestSignal {
    std::string name;
    int sampleRate;
    std::vector<std::int16_t> samples;
};

// A quarter of a second or so each, at 16,000 Hz.
std::vector<TestSignal> EncoderTestSignals();

}  // namespace sample
