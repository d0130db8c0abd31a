#include "platform/front_ends/window/square_wave.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace morv::platform::window {

namespace {

// Harmonics reach up to this fraction of the sample rate, safely below half of it.
constexpr double HighestHarmonicFraction = 0.45;
// Low notes keep their harmonics up to this one; above it they are too faint to miss.
constexpr int HighestHarmonic = 255;

// A square of unit height as the sum of its odd harmonics up to lastHarmonic:
// nothing above half the sample rate, so nothing folds back as an alias. The
// sines of the harmonics come from one recurrence,
// sin((n + 2)t) = 2 cos(2t) sin(nt) - sin((n - 2)t).
double bandLimitedSquare(double phase, int lastHarmonic) {
    const double angle = 2 * std::numbers::pi * phase;
    const double twiceCosine = 2 * std::cos(2 * angle);
    double sine = std::sin(angle);
    double sineBefore = -sine;
    double sum = 0;
    for (int harmonic = 1; harmonic <= lastHarmonic; harmonic += 2) {
        sum += sine / harmonic;
        const double next = twiceCosine * sine - sineBefore;
        sineBefore = sine;
        sine = next;
    }
    return 4 / std::numbers::pi * sum;
}

}  // namespace

void setTone(SquareWave& wave, std::uint16_t hz) {
    const double increment = hz / wave.sampleRate;
    // A tone without a single harmonic below the limit could only be heard as an alias.
    wave.on = hz > 0 && increment < HighestHarmonicFraction;
    if (wave.on) {
        wave.increment = increment;
        const int harmonics = static_cast<int>(HighestHarmonicFraction / increment);
        wave.lastHarmonic =
            std::min(HighestHarmonic, harmonics % 2 == 0 ? harmonics - 1 : harmonics);
    }
}

void renderSquareWave(SquareWave& wave, std::span<float> samples) {
    const double rampStep = 1000.0 / (wave.rampMs * wave.sampleRate);
    for (float& sample : samples) {
        wave.gain =
            wave.on ? std::min(1.0, wave.gain + rampStep) : std::max(0.0, wave.gain - rampStep);
        if (wave.gain == 0.0) {
            sample = 0.0f;
            continue;
        }
        sample = static_cast<float>(wave.amplitude * wave.gain *
                                    bandLimitedSquare(wave.phase, wave.lastHarmonic));
        wave.phase += wave.increment;
        if (wave.phase >= 1.0) {
            wave.phase -= 1.0;
        }
    }
}

}  // namespace morv::platform::window
