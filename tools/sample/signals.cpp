/*
 * Builds the encoder's test signals. Each generator below makes 4,000 floating-point samples at
 * 16,000 Hz, and Quantize scales them by a per-signal peak into 16-bit samples. EncoderTestSignals
 * pairs each result with a name. The speech bursts pass through Normalized first because their
 * resonators have no fixed gain, while the sines and the square wave already peak at 1.
 */
#include "tools/sample/signals.h"

#include "tools/sample/noise.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sample {

namespace {

constexpr int kRate = 16000;
// 4,000 samples at kRate is 0.25 s.
constexpr int kLength = 4000;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Clamping before lround keeps a product beyond the int16 range from overflowing the cast, so a
// value of 1.2 at peak 32000 saturates at 32767.
std::vector<std::int16_t> Quantize(const std::vector<double>& values, double peak) {
    std::vector<std::int16_t> samples(values.size());
    for (std::size_t i = 0; i < values.size(); ++i)
        samples[i] =
            static_cast<std::int16_t>(std::lround(std::clamp(values[i] * peak, -32768.0, 32767.0)));
    return samples;
}

// Scaled so that the loudest sample is 1.
std::vector<double> Normalized(std::vector<double> values) {
    double peak = 0.0;
    for (double value : values) peak = std::max(peak, std::abs(value));
    // An all-zero input is left as it is rather than divided by zero.
    if (peak > 0.0)
        for (double& value : values) value /= peak;
    return values;
}

// A sine gliding from one frequency to another (the same for a steady tone).
std::vector<double> Glide(double fromHz, double toHz) {
    std::vector<double> values(kLength);
    double phase = 0.0;
    for (int i = 0; i < kLength; ++i) {
        // t only reaches 3999/4000, so a sweep ends just short of toHz.
        const double t = static_cast<double>(i) / kLength;
        // The phase accumulates the instantaneous frequency, so the glide stays continuous.
        // Jumping straight to sin(2πft) with a changing f would produce discontinuities.
        phase += kTwoPi * (fromHz + (toHz - fromHz) * t) / kRate;
        values[static_cast<std::size_t>(i)] = std::sin(phase);
    }
    return values;
}

// Noise through a one-pole low-pass: pole 0 is white.
std::vector<double> LowNoise(std::uint32_t seed, double pole) {
    Noise noise(seed);
    std::vector<double> values(kLength);
    double low = 0.0;
    for (double& value : values) {
        low = pole * low + (1.0 - pole) * noise.Next();
        // A one-pole filter on unit-variance noise leaves a variance of (1-p)/(1+p), and this
        // division restores the input level. For pole 0.9 the divisor is sqrt(0.1/1.9) ≈ 0.23, a
        // gain of about 4.4. For pole 0 the divisor is 1.
        value = low / std::sqrt((1.0 - pole) / (1.0 + pole));
    }
    return values;
}

// Syllables: a pulse train at a voice's pitch through two resonances (formants), in bursts of
// 60-120 ms with gaps of silence between them.
std::vector<double> SpeechBursts(std::uint32_t seed, double pitchHz) {
    Noise noise(seed);
    std::vector<double> values(kLength);
    struct Resonator {
        double a1 = 0, a2 = 0, y1 = 0, y2 = 0;
        void Tune(double hz, double bandwidth) {
            // Pole radius from bandwidth: 90 Hz gives r = exp(-π·90/16000) ≈ 0.982. The angle
            // 2πhz/kRate places the peak at hz.
            const double r = std::exp(-std::numbers::pi * bandwidth / kRate);
            a1 = 2.0 * r * std::cos(kTwoPi * hz / kRate);
            a2 = -r * r;
        }
        double Step(double x) {
            const double y = x + a1 * y1 + a2 * y2;
            y2 = y1;
            y1 = y;
            return y;
        }
    } first, second;
    int burstLeft = 0;
    int gapLeft = 0;
    int burstLength = 1;
    double pulsePhase = 0.0;
    for (int i = 0; i < kLength; ++i) {
        if (burstLeft == 0 && gapLeft == 0) {
            // 960 samples is 60 ms at 16,000 Hz. Each new burst also draws its gap and retunes
            // both formants, so every syllable sounds different.
            burstLength = burstLeft = 960 + static_cast<int>((noise.Next() + 1.0) * 480.0);
            gapLeft = 200 + static_cast<int>((noise.Next() + 1.0) * 300.0);
            first.Tune(500.0 + 300.0 * noise.Next(), 90.0);
            second.Tune(1600.0 + 600.0 * noise.Next(), 120.0);
        }
        double excitation = 0.0;
        double envelope = 0.0;
        if (burstLeft > 0) {
            // at runs from 0 to just under 1 across the burst. The sine envelope therefore rises
            // and falls, and the pitch climbs by 10%.
            const double at = 1.0 - static_cast<double>(burstLeft) / burstLength;
            envelope = std::sin(std::numbers::pi * at);
            pulsePhase += pitchHz * (1.0 + 0.1 * at) / kRate;
            // One unit pulse per pitch period: at 110 Hz, about every 145 samples.
            if (pulsePhase >= 1.0) {
                pulsePhase -= 1.0;
                excitation = 1.0;
            }
            excitation += 0.05 * noise.Next();
            --burstLeft;
        } else {
            --gapLeft;
        }
        values[static_cast<std::size_t>(i)] =
            envelope * (first.Step(excitation) + 0.5 * second.Step(excitation));
    }
    return values;
}

std::vector<double> Square(double hz) {
    std::vector<double> values(kLength);
    for (int i = 0; i < kLength; ++i)
        values[static_cast<std::size_t>(i)] = std::fmod(i * hz / kRate, 1.0) < 0.5 ? 1.0 : -1.0;
    return values;
}

}  // namespace

std::vector<TestSignal> EncoderTestSignals() {
    return {
        {"tone 440 Hz", kRate, Quantize(Glide(440, 440), 20000)},
        {"tone 3 kHz", kRate, Quantize(Glide(3000, 3000), 20000)},
        {"tone 220 Hz quiet", kRate, Quantize(Glide(220, 220), 300)},
        {"tone 6 kHz loud", kRate, Quantize(Glide(6000, 6000), 32000)},
        {"sweep 100 Hz-4 kHz", kRate, Quantize(Glide(100, 4000), 20000)},
        {"sweep 7 kHz-200 Hz", kRate, Quantize(Glide(7000, 200), 12000)},
        {"white noise", kRate, Quantize(LowNoise(1, 0.0), 8000)},
        {"low noise", kRate, Quantize(LowNoise(2, 0.9), 8000)},
        {"speech bursts low", kRate, Quantize(Normalized(SpeechBursts(3, 110)), 16000)},
        {"speech bursts high", kRate, Quantize(Normalized(SpeechBursts(4, 220)), 16000)},
        {"square 500 Hz full", kRate, Quantize(Square(500), 32767)},
    };
}

}  // namespace sample
