/*
 * Synthesizes a short mono 16-bit sound from an index. The index selects one of seven kinds of
 * sound, a sample rate, a duration and a base pitch, and seeds the noise source. One loop computes
 * each sample from its kind's formula, clamps it to [-1, 1] and scales it by kPeak.
 */
#include "tools/sample/sounds.h"

#include "tools/sample/noise.h"

#include <algorithm>
#include <cmath>

namespace sample {

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kPeak = 20000.0;
constexpr int kRates[] = {11025, 16000, 22050, 12000, 14000, 18000, 20000};

// Attack and release in seconds; the rest at full level.
double Envelope(double t, double duration, double attack, double release) {
    if (t < attack) return t / attack;
    // The max guards the last samples, where t may pass duration.
    if (t > duration - release) return std::max(0.0, (duration - t) / release);
    return 1.0;
}

enum class Kind { Tone, Sweep, NoiseBurst, Bell, Thud, Chirps, Warble };

}  // namespace

SynthesizedSound SynthesizeSound(int index) {
    const Kind kind = static_cast<Kind>(index % 7);
    // Since 3 and 7 share no factor, seven consecutive indices use all seven rates.
    const int rate = kRates[(index * 3) % 7];
    const double duration = 0.15 + 0.05 * (index % 8);
    const int count = static_cast<int>(duration * rate);
    // Semitone steps above 220 Hz. For example, index 9 gives 220·2^(9/12) ≈ 370 Hz, a NoiseBurst
    // at 20,000 Hz lasting 0.2 s, which is 4,000 samples.
    const double base = 220.0 * std::pow(2.0, (index % 12) / 12.0);
    Noise noise(static_cast<std::uint32_t>(index + 1));

    SynthesizedSound sound{rate, std::vector<std::int16_t>(static_cast<std::size_t>(count))};
    double phase = 0.0;
    double low = 0.0;  // one-pole low-pass state for the noises
    for (int i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double progress = t / duration;
        double value = 0.0;
        switch (kind) {
        case Kind::Tone:
            phase += kTwoPi * base * 2.0 / rate;
            // Dividing by 1.3, the sum of the amplitudes, keeps the peak within 1.
            value = (std::sin(phase) + 0.3 * std::sin(3.0 * phase)) / 1.3 *
                    Envelope(t, duration, 0.01, 0.08);
            break;
        case Kind::Sweep: {
            const bool up = index % 2 == 0;
            const double f = up ? base * (1.0 + 4.0 * progress) : base * (5.0 - 4.0 * progress);
            phase += kTwoPi * f / rate;
            value = std::sin(phase) * Envelope(t, duration, 0.01, 0.05);
            break;
        }
        case Kind::NoiseBurst:
            // Smoothing toward each noise value darkens the noise, and exp(-6·progress) decays it
            // to about 0.25% by the end.
            low += 0.25 * (noise.Next() - low);
            value = low * 2.5 * std::exp(-6.0 * progress);
            break;
        case Kind::Bell:
            // Partials at 2.76 and 5.4 times the fundamental are inharmonic. The tiny attack and
            // release only remove clicks at the edges.
            phase += kTwoPi * base * 3.0 / rate;
            value =
                (std::sin(phase) + 0.5 * std::sin(2.76 * phase) + 0.25 * std::sin(5.4 * phase)) /
                1.75 * std::exp(-5.0 * progress) * Envelope(t, duration, 0.002, 0.02);
            break;
        case Kind::Thud:
            // The pitch falls from 140 Hz toward 60 Hz, and the heavier smoothing (0.05) makes the
            // noise rumble.
            phase += kTwoPi * (60.0 + 80.0 * std::exp(-8.0 * progress)) / rate;
            low += 0.05 * (noise.Next() - low);
            value = (0.8 * std::sin(phase) + 2.0 * low) * std::exp(-7.0 * progress);
            break;
        case Kind::Chirps: {
            // Three short rising chirps.
            const double local = std::fmod(progress * 3.0, 1.0);
            phase += kTwoPi * base * (2.0 + 3.0 * local) / rate;
            // Each third sounds for its first 70% and is silent for the rest.
            value = std::sin(phase) * (local < 0.7 ? std::sin(3.14159 * local / 0.7) : 0.0);
            break;
        }
        case Kind::Warble:
            // Vibrato at 8 Hz around 1.5 times base, and tremolo at 5 Hz between 0.2 and 1.0 of
            // full level.
            phase += kTwoPi * base * (1.5 + 0.1 * std::sin(kTwoPi * 8.0 * t)) / rate;
            value = std::sin(phase) * (0.6 + 0.4 * std::sin(kTwoPi * 5.0 * t)) *
                    Envelope(t, duration, 0.03, 0.1);
            break;
        }
        sound.samples[static_cast<std::size_t>(i)] =
            static_cast<std::int16_t>(std::lround(std::clamp(value, -1.0, 1.0) * kPeak));
    }
    return sound;
}

}  // namespace sample
