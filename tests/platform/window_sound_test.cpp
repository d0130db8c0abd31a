// The speaker's square wave for the sound card: pitch, band limit, ramps.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "platform/front_ends/window/square_wave.hpp"

namespace morv::platform::window {
namespace {

constexpr double Rate = 48000;
// The ripple of a band-limited edge rises this far above the square's level.
constexpr double Overshoot = 1.18;

std::vector<float> render(SquareWave& wave, std::size_t count) {
    std::vector<float> samples(count);
    renderSquareWave(wave, samples);
    return samples;
}

SquareWave soundingWave(std::uint16_t hz) {
    SquareWave wave;
    wave.sampleRate = Rate;
    setTone(wave, hz);
    render(wave, static_cast<std::size_t>(Rate / 10));  // past the ramp
    return wave;
}

int risingZeroCrossings(const std::vector<float>& samples) {
    int crossings = 0;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        if (samples[i - 1] < 0 && samples[i] >= 0) {
            ++crossings;
        }
    }
    return crossings;
}

// Power of one frequency in samples that span whole seconds (Goertzel).
double powerAt(const std::vector<float>& samples, double hz) {
    const double coefficient = 2 * std::cos(2 * std::numbers::pi * hz / Rate);
    double previous = 0;
    double beforePrevious = 0;
    for (float sample : samples) {
        const double current = sample + coefficient * previous - beforePrevious;
        beforePrevious = previous;
        previous = current;
    }
    return previous * previous + beforePrevious * beforePrevious -
           coefficient * previous * beforePrevious;
}

// The power of the harmonics folded back below half the sample rate, as a
// fraction of the fundamental's.
double aliasedPowerRatio(const std::vector<float>& samples, int hz) {
    double aliased = 0;
    const int rate = static_cast<int>(Rate);
    for (int harmonic = 1; harmonic < 200; harmonic += 2) {
        const int frequency = harmonic * hz;
        if (frequency <= rate / 2) {
            continue;  // a true harmonic
        }
        int folded = frequency % rate;
        if (folded > rate / 2) {
            folded = rate - folded;
        }
        if (folded % hz == 0) {
            continue;  // lands on a harmonic, where it cannot be told apart
        }
        aliased += powerAt(samples, folded);
    }
    return aliased / powerAt(samples, hz);
}

TEST(SquareWaveTest, SoundsAtTheFrequencyOfTheTone) {
    for (std::uint16_t hz : {262, 349, 440, 1046, 4186}) {
        SquareWave wave = soundingWave(hz);
        const auto second = render(wave, static_cast<std::size_t>(Rate));
        EXPECT_NEAR(risingZeroCrossings(second), hz, 1) << hz << " Hz";
    }
}

TEST(SquareWaveTest, HighNotesAreBandLimited) {
    // 4700 Hz: its harmonics from the 7th up fold back to frequencies in
    // between, where a plain square puts them at about -20 dB.
    constexpr int Hz = 4700;
    SquareWave wave = soundingWave(Hz);
    const auto second = render(wave, static_cast<std::size_t>(Rate));
    EXPECT_LT(10 * std::log10(aliasedPowerRatio(second, Hz)), -60.0);

    // The same measure on a plain square, to show it finds aliasing.
    std::vector<float> plain(second.size());
    double phase = 0;
    for (float& sample : plain) {
        sample = phase < 0.5 ? 0.25f : -0.25f;
        phase = std::fmod(phase + Hz / Rate, 1.0);
    }
    EXPECT_GT(10 * std::log10(aliasedPowerRatio(plain, Hz)), -25.0);
}

TEST(SquareWaveTest, StartsWithARampInsteadOfAClick) {
    SquareWave wave;
    wave.sampleRate = Rate;
    setTone(wave, 440);
    const auto start = render(wave, 480);
    const double rampSamples = wave.rampMs * Rate / 1000;
    for (std::size_t i = 0; i < start.size(); ++i) {
        const double envelope = std::min(1.0, (static_cast<double>(i) + 1) / rampSamples);
        ASSERT_LE(std::abs(start[i]), Overshoot * wave.amplitude * envelope + 1e-6)
            << "sample " << i;
    }
    // And it does reach the full level.
    const auto later = render(wave, 480);
    const float peak = *std::max_element(later.begin(), later.end());
    EXPECT_GE(peak, wave.amplitude);
    EXPECT_LE(peak, Overshoot * wave.amplitude);
}

TEST(SquareWaveTest, StopsWithARampThenSilence) {
    SquareWave wave = soundingWave(440);
    setTone(wave, 0);
    const auto end = render(wave, 960);
    const double rampSamples = wave.rampMs * Rate / 1000;
    for (std::size_t i = 0; i < end.size(); ++i) {
        const double envelope = std::max(0.0, 1.0 - (static_cast<double>(i) + 1) / rampSamples);
        ASSERT_LE(std::abs(end[i]), Overshoot * wave.amplitude * envelope + 1e-6) << "sample " << i;
    }
    // Not cut off at once: the fade is heard for its first samples.
    EXPECT_GT(std::abs(end[0]) + std::abs(end[1]) + std::abs(end[2]), 0.3 * wave.amplitude);
    const auto silence = render(wave, 480);
    EXPECT_EQ(std::count(silence.begin(), silence.end(), 0.0f), 480);
}

TEST(SquareWaveTest, ChangeOfNoteKeepsTheLevel) {
    // Silence and a new tone set between two buffers, as a tune does from one
    // note to the next: the level never drops to a gap.
    SquareWave wave = soundingWave(440);
    setTone(wave, 0);
    setTone(wave, 523);
    const auto next = render(wave, 4800);
    EXPECT_DOUBLE_EQ(wave.gain, 1.0);
    EXPECT_NEAR(risingZeroCrossings(next), 52, 1);
    double largest = 0;
    for (std::size_t i = 0; i < 200; ++i) {
        largest = std::max(largest, static_cast<double>(std::abs(next[i])));
    }
    EXPECT_GE(largest, wave.amplitude);
    EXPECT_LE(largest, Overshoot * wave.amplitude);
}

TEST(SquareWaveTest, ToneAboveHalfTheSampleRateIsSilent) {
    SquareWave wave = soundingWave(30000);
    const auto samples = render(wave, 4800);
    EXPECT_EQ(std::count(samples.begin(), samples.end(), 0.0f), 4800);
}

}  // namespace
}  // namespace morv::platform::window
